// The part number as the program finds it in the header named by --swnr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "system/file_descriptor.h"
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
  if (partNumber.empty()) return Banner() + kEmptyReport;
  return Banner() + kReportHead +
         "\nSoftware TTNR&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;" +
         "&nbsp;&nbsp;&nbsp;<b>" + partNumber + "</b><br />(Software Part Number)<br /><br />\n" +
         kChecksumsSection;
}

// A few rows of the unit tables of the matcher and the line reader, to show that the program
// reads its header through them; the tables themselves are unit tests.
TEST(PartNumberTest, DefinitionLinesThatCountAndThoseThatDoNot) {
  const struct {
    std::string header;
    std::string partNumber;
  } cases[] = {
      {"#define _CFGID_TTNR \"1234\"\n", "1234"},
      {"#define _CFGID_TTNR 0x2A\n", ""},
      {"#define _CFGID_TTNR 111\n#define _CFGID_TTNR 222\n", "111"},
      {"#define A 1\r\n#define _CFGID_TTNR 77\r\n", "77"},
      {std::string(5000, 'x') + "\n#define _CFGID_TTNR 79\n", "79"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunWithHeader(c.header), ReportWithPartNumber(c.partNumber)) << c.header;
  }
}

// Devices are never read: /dev/zero and /dev/urandom would not end. A run that hangs is ended
// by the runner and fails on its exit status.
TEST(PartNumberTest, HeaderThatCannotBeReadGivesNoSection) {
  const TempDir dir;
  for (const std::string& header :
       {dir / "missing.h", dir.path(), std::string("/dev/zero"), std::string("/dev/urandom")}) {
    const RunResult run = RunTarnwick({"--swnr", header});
    EXPECT_EQ(run.out, ReportWithPartNumber("")) << header;
    EXPECT_EQ(run.exitStatus, 0) << header;
  }
}

// A named pipe is read as the stream it is, piece by piece as its writer hands the header over.
// The writer's end is open before the program starts; a reader end held by the test keeps the
// pipe from losing what is written before the program opens it.
TEST(PartNumberTest, HeaderFromANamedPipeIsReadAsItComes) {
  const TempDir dir;
  const std::string path = dir / "cfg.h";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  system::FileDescriptor keepOpen(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(keepOpen.IsOpen());
  system::FileDescriptor writeEnd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(writeEnd.IsOpen());
  std::thread writer([&writeEnd] {
    for (const std::string piece : {"/* generated */\n#def", "ine _CFGID_TTNR 4", "711\n"}) {
      if (::write(writeEnd.Get(), piece.data(), piece.size()) !=
          static_cast<ssize_t>(piece.size())) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(writeEnd.Close());
  });
  const RunResult run = RunTarnwick({"--swnr", path});
  writer.join();
  EXPECT_TRUE(keepOpen.Close());
  EXPECT_EQ(run.out, ReportWithPartNumber("4711"));
  EXPECT_EQ(run.exitStatus, 0);
}

// Memory does not grow with the header: 50 MB of empty lines, the definition after them, read
// with far less address space than the file's size. AddressSanitizer reserves more address space
// than that for itself, so there the run goes without the limit.
TEST(PartNumberTest, HeaderOfFiftyMillionLinesIsReadInLittleMemory) {
  const TempDir dir;
  const std::string path = dir / "cfg.h";
  {
    std::ofstream header(path, std::ios::binary);
    const std::string emptyLines(1 << 20, '\n');
    for (int i = 0; i < 50; ++i) header << emptyLines;
    header << "#define _CFGID_TTNR 50000000\n";
  }
  RunOptions options;
#if !defined(__SANITIZE_ADDRESS__)
  options.limits = {{RLIMIT_AS, rlim_t{256} << 20}};
#endif
  const RunResult run = RunTarnwick({"--swnr", path}, options);
  EXPECT_EQ(run.out, ReportWithPartNumber("50000000"));
  EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
}  // namespace tarnwick::e2e
