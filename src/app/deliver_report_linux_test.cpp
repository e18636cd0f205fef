#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <string>

#include "app/deliver_report.h"
#include "system/file_descriptor.h"
#include "system_call_seam_linux.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

// --out naming the file standard output goes to: the report goes through standard output, and
// is on the storage before the run says it was delivered.
TEST(DeliverReportLinuxTest, StandardOutputNamedAsTheOutputFileIsSynchronised) {
  const test::TempDir dir;
  const std::string console = dir / "console.txt";
  Options options;
  options.outputFileName = console;
  ReportInfo report;
  report.softwareLabel = "APP_V2";
  for (const int error : {0, EIO}) {
    const system::FileDescriptor file(::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    ASSERT_TRUE(file.IsOpen());
    std::cout.flush();
    const system::FileDescriptor saved(::dup(STDOUT_FILENO));
    ASSERT_TRUE(saved.IsOpen());
    ASSERT_EQ(::dup2(file.Get(), STDOUT_FILENO), STDOUT_FILENO);
    bool delivered = false;
    const std::map<long, int> counts = test::RunWithSystemCallRules(
        {test::FailCall(SYS_fdatasync, 1, error)},
        [&] { delivered = DeliverReport(report, options, std::cout); });
    std::cout.clear();
    ASSERT_EQ(::dup2(saved.Get(), STDOUT_FILENO), STDOUT_FILENO);
    EXPECT_EQ(delivered, error == 0) << error;
    EXPECT_EQ(counts.at(SYS_fdatasync), 1) << error;
    EXPECT_NE(test::ReadFile(console).find("APP_V2"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tarnwick
