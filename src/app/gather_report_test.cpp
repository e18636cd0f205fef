/*
 * Checks GatherReport against a fixture of temporary files: a header that defines a part number, a
 * 300-byte HEX file, an empty HEX file and a subfolder. Each case passes Options positionally
 * (help, label, HEX file name, HEX path, header, descriptions, output). It compares the gathered
 * report, flattened by Describe, and the text written to the console. The console gets the two
 * size lines only when the HEX path names a file that has a size.
 */
#include "app/gather_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tarnwick {
namespace {

// What a gathered report holds, in a comparable form; a checksum as kind, address, value, endian
// and resolved.
std::string Describe(const std::optional<ReportInfo>& gathered) {
  // Differs from the text of every gathered report, so GatherReport returning nothing fails every
  // case.
  if (!gathered) return "<not gathered>";
  const ReportInfo& report = *gathered;
  std::ostringstream text;
  text << "label=" << report.softwareLabel << " hex=" << report.hexFileName
       << " size=" << report.fileSize << " part=" << report.partNumber;
  for (const ChecksumInfo& checksum : report.checksums) {
    // The kind is printed as its number, and address and value in hex; std::dec afterwards makes
    // the next checksum's kind print in decimal again. For example, "cb16 at 0x00000100 value
    // 0x0000BEEF endian BIG resolved NO" prints as [3 0x100 0xbeef big unresolved].
    text << " [" << static_cast<int>(checksum.kind) << std::hex << " 0x" << checksum.address
         << " 0x" << checksum.value << std::dec
         << (checksum.endian == Endian::little ? " little" : " big")
         << (checksum.resolved ? " resolved" : " unresolved") << "]";
  }
  return text.str();
}

class GatherReportTest : public testing::Test {
 protected:
  void SetUp() override {
    // The expected part=4711 comes from this define.
    header = dir.Write("cfg.h", "/* generated */\n#define _CFGID_TTNR 4711\n");
    // 300 bytes: the size expected both in the report and on the console.
    hexFile = dir.Write("app.hex", std::string(300, ':'));
    // Size 0 is still a size, so this file gets the console lines too.
    emptyHexFile = dir.Write("empty.hex", "");
    // A folder that exists at the given path, which must still give no size.
    std::filesystem::create_directory(dir / "sub");
  }

  test::TempDir dir;
  std::string header;
  std::string hexFile;
  std::string emptyHexFile;
};

TEST_F(GatherReportTest, TakesEachValueFromItsOptionAndPrintsTheSizeLines) {
  const std::string crc32 = "crc32 at 0x0000FFFC value 0x8A1B2C3D endian LITTLE resolved YES";
  const std::string cb16 = "cb16 at 0x00000100 value 0x0000BEEF endian BIG resolved NO";
  // Built in the test body, not at namespace scope, because the fixture's paths exist only after
  // SetUp.
  const struct {
    const char* what;
    Options options;
    std::string report;
    std::string console;
  } cases[] = {
      {"nothing given", {}, "label= hex= size=0 part=", ""},
      {"label and HEX file name as given, without a file to measure",
       {false, "APP_V2", "no/such/file.hex", "", "", {}, ""},
       "label=APP_V2 hex=no/such/file.hex size=0 part=",
       ""},
      {"a HEX file with a size: the two lines, with the path as given",
       {false, "", "", hexFile, "", {}, ""},
       "label= hex= size=300 part=",
       "Tarnwick: hexfile_in_length\n  " + hexFile + ": 300 byte\n"},
      {"an empty HEX file has a size too",
       {false, "", "", emptyHexFile, "", {}, ""},
       "label= hex= size=0 part=",
       "Tarnwick: hexfile_in_length\n  " + emptyHexFile + ": 0 byte\n"},
      {"a missing HEX file has none",
       {false, "", "", dir / "missing.hex", "", {}, ""},
       "label= hex= size=0 part=",
       ""},
      {"nor has a folder",
       {false, "", "", dir / "sub", "", {}, ""},
       "label= hex= size=0 part=",
       ""},
      {"the part number from the header",
       {false, "", "", "", header, {}, ""},
       "label= hex= size=0 part=4711",
       ""},
      {"a missing header gives none",
       {false, "", "", "", dir / "missing.h", {}, ""},
       "label= hex= size=0 part=",
       ""},
      {"the descriptions that parse, in their order; the others dropped",
       {false, "", "", "", "", {cb16, "crc32 at 1", crc32, ""}, ""},
       "label= hex= size=0 part= [3 0x100 0xbeef big unresolved]"
       " [2 0xfffc 0x8a1b2c3d little resolved]",
       ""},
  };
  // A fresh stream for each case, so console text from one case cannot satisfy the next.
  for (const auto& c : cases) {
    std::ostringstream console;
    EXPECT_EQ(Describe(GatherReport(c.options, console)), c.report) << c.what;
    EXPECT_EQ(console.str(), c.console) << c.what;
  }
}

}  // namespace
}  // namespace tarnwick
