// The part number as the program finds it in the header named by --swnr.
#include <gtest/gtest.h>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

// What the run prints for a header holding `content`.
std::string RunWithHeader(const std::string& content) {
  const TempDir dir;
  const RunResult run = RunTarnwick({"--swnr", dir.Write("cfg.h", content)});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  return run.out;
}

std::string ReportWithPartNumber(const std::string& partNumber) {
  if (partNumber.empty()) return Banner() + kReportHead + kChecksumsSection;
  return Banner() + kReportHead +
         "\nSoftware TTNR&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;" +
         "&nbsp;&nbsp;&nbsp;<b>" + partNumber + "</b><br />(Software Part Number)<br /><br />\n" +
         kChecksumsSection;
}

TEST(PartNumberTest, DefinitionLinesThatCountAndThoseThatDoNot) {
  const std::string longLine(5000, 'x');
  const struct {
    std::string header;
    std::string partNumber;
  } cases[] = {
      {"#define _CFGID_TTNR 0815\n", "0815"},
      {"  \t#  define\t_CFGID_TTNR \t 42 \t\n", "42"},
      {"#define _CFGID_TTNR 42 \r\n", "42"},
      {"#define _CFGID_TTNR \"1234\"\n", "1234"},
      {"#define _CFGID_TTNR 12#34\n", "1234"},
      {"define _CFGID_TTNR 42\n", "42"},
      {"#define _CFGID_TTNR 42 // number\n", ""},
      {"#define _CFGID_TTNR 0x2A\n", ""},
      {"#define _CFGID_TTNR 42UL\n", ""},
      {"#define _CFGID_TTNR (42)\n", ""},
      {"#define _CFGID_TTNR_OLD 42\n", ""},
      {"#DEFINE _CFGID_TTNR 42\n", ""},
      {"#define_CFGID_TTNR 42\n", ""},
      {"#define _CFGID_TTNR 4 2\n", ""},
      {"#define _CFGID_TTNR 111\n#define _CFGID_TTNR 222\n", "111"},
      {"/* no definition here */\n#define OTHER 1\n", ""},
      {"", ""},
      {"\n", ""},
      // How the lines are read.
      {"#define A 1\r\n#define _CFGID_TTNR 77\r\n", "77"},
      {"#define A 1\n\n   \n#define _CFGID_TTNR 78", "78"},
      {longLine + "\n#define _CFGID_TTNR 79\n", "79"},
      {"#define _CFGID_TTNR 80" + std::string(1, '\0') + "9\n", "80"},
      {std::string(1023 - 22, ' ') + "#define _CFGID_TTNR 81\n", "81"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunWithHeader(c.header), ReportWithPartNumber(c.partNumber)) << c.header;
  }
}

TEST(PartNumberTest, HeaderThatCannotBeReadGivesNoSection) {
  const TempDir dir;
  for (const std::string& header : {dir / "missing.h", dir.path()}) {
    const RunResult run = RunTarnwick({"--swnr", header});
    EXPECT_EQ(run.out, ReportWithPartNumber("")) << header;
    EXPECT_EQ(run.exitStatus, 0);
  }
}

}  // namespace
}  // namespace tarnwick::e2e
