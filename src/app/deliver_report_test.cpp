#include "app/deliver_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "report/report_writer.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

#ifdef _WIN32
// The device that takes every write and is no file on disk.
const std::string kNullDevice = "NUL";
#else
const std::string kNullDevice = "/dev/null";
#endif

// What a report file holds of `text`: on Windows every line feed becomes CR LF, as in a file
// written in text mode.
std::string AsWritten(const std::string& text) {
#ifdef _WIN32
  std::string written;
  for (const char c : text) written += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return written;
#else
  return text;
#endif
}

class DeliverReportTest : public testing::Test {
 protected:
  void SetUp() override {
    report.softwareLabel = "APP_V2";
    report.fileSize = 2888;
    report.checksums.emplace_back(ChecksumKind::cb16);
    rendered = RenderReport(report);
    header = dir.Write("cfg.h", kHeader);
    hexFile = dir.Write("app.hex", kHexFile);
    std::filesystem::create_directory(dir / "sub");
  }

  const std::string kHeader = "#define _CFGID_TTNR 4711\n";
  const std::string kHexFile = ":00000001FF\n";
  test::TempDir dir;
  ReportInfo report;
  std::string rendered;
  std::string header;
  std::string hexFile;
};

TEST_F(DeliverReportTest, SendsTheReportWhereOutSaysOrTellsWhyNot) {
  const std::string old = dir.Write("old.html", std::string(5000, 'x'));
  const struct {
    const char* what;
    std::string out;
    bool delivered;
    std::string console;
    // The file that --out names afterwards, "<missing>" when there is none; nothing for a folder
    // or a device, which are not read back.
    std::optional<std::string> file;
  } cases[] = {
      {"a new file gets the report", dir / "new.html", true, "", AsWritten(rendered)},
      {"a longer file is replaced whole", old, true, "", AsWritten(rendered)},
      {"the header is an input", header, false, "Output file is an input file!\n", kHeader},
      {"so is the HEX file", hexFile, false, "Output file is an input file!\n", kHexFile},
      {"under any of its names", dir.path() + "/sub/../cfg.h", false,
       "Output file is an input file!\n", kHeader},
      {"a folder cannot be opened", dir / "sub", false, "Could not open output file!\n",
       std::nullopt},
      {"nor a file in a missing folder", dir / "missing/new.html", false,
       "Could not open output file!\n", "<missing>"},
#ifndef _WIN32
      {"a device without room", "/dev/full", false, "Could not write output file!\n", std::nullopt},
#endif
  };
  for (const auto& c : cases) {
    Options options;
    options.headerFileName = header;
    options.hexFilePath = hexFile;
    options.outputFileName = c.out;
    std::ostringstream console;
    EXPECT_EQ(DeliverReport(report, options, console), c.delivered) << c.what;
    EXPECT_EQ(console.str(), c.console) << c.what;
    if (c.file) {
      EXPECT_EQ(test::ReadFile(c.out), *c.file) << c.what;
    }
  }
}

// Without --out the report goes to the console, and so it does when --out names a device that is
// also an input: only a regular file can be lost by being both.
TEST_F(DeliverReportTest, ConsoleAndDevicesTakeTheReport) {
  Options options;
  std::ostringstream console;
  EXPECT_TRUE(DeliverReport(report, options, console));
  EXPECT_EQ(console.str(), rendered);

  options.headerFileName = kNullDevice;
  options.outputFileName = kNullDevice;
  std::ostringstream quiet;
  EXPECT_TRUE(DeliverReport(report, options, quiet));
  EXPECT_EQ(quiet.str(), "");
}

TEST_F(DeliverReportTest, ConsoleThatFailsIsNoDelivery) {
  std::ostream broken(nullptr);
  EXPECT_FALSE(DeliverReport(report, Options(), broken));
}

}  // namespace
}  // namespace tarnwick
