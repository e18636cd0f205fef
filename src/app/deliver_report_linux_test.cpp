#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "app/deliver_report.h"
#include "system/file_descriptor.h"
#include "system_call_seam_linux.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

// --out naming a file the caller opened for writing (standard output, standard error, another
// descriptor as /dev/fd/N): the report goes through that descriptor, after what the caller
// wrote there, and is on the storage before the run says it was delivered. Standard output and
// error are the test's own, pointed at the log for the while.
TEST(DeliverReportLinuxTest, FileTheCallerOpenedIsWrittenThroughItsDescriptorAndSynchronised) {
  const test::TempDir dir;
  const std::string log = dir / "build.log";
  ReportInfo report;
  report.softwareLabel = "APP_V2";
  struct Case {
    // The descriptor the caller points at the log: 1, 2 or another one.
    int stream;
    // How --out names the log; empty: by its path.
    std::string name;
  };
  for (const Case& c : {Case{STDOUT_FILENO, "/dev/stdout"}, Case{STDOUT_FILENO, ""},
                        Case{STDERR_FILENO, "/dev/stderr"}, Case{STDERR_FILENO, ""},
                        Case{-1, "/dev/fd/"}, Case{-1, "/proc/self/fd/"}}) {
    for (const int error : {0, EIO}) {
      const system::FileDescriptor file(
          ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600));
      ASSERT_TRUE(file.IsOpen());
      ASSERT_EQ(::write(file.Get(), "build started\n", 14), 14);
      Options options;
      options.outputFileName = c.name.empty() ? log : c.name;
      if (c.stream < 0) options.outputFileName += std::to_string(file.Get());
      const std::string what = options.outputFileName + " " + std::to_string(error);
      std::cout.flush();
      // The standard stream the log takes the place of, kept (another descriptor: the log's own).
      const int stream = c.stream < 0 ? file.Get() : c.stream;
      const system::FileDescriptor saved(::dup(stream));
      ASSERT_TRUE(saved.IsOpen());
      ASSERT_EQ(::dup2(file.Get(), stream), stream);
      bool delivered = false;
      std::ostringstream messages;
      std::ostream& console = c.stream == STDOUT_FILENO ? std::cout : messages;
      const std::map<long, int> counts = test::RunWithSystemCallRules(
          {test::FailCall(SYS_fdatasync, 1, error)},
          [&] { delivered = DeliverReport(report, options, console); });
      std::cout.clear();
      ASSERT_EQ(::dup2(saved.Get(), stream), stream);
      EXPECT_EQ(delivered, error == 0) << what;
      EXPECT_EQ(counts.at(SYS_fdatasync), 1) << what;
      const std::string written = test::ReadFile(log);
      EXPECT_EQ(written.rfind("build started\n<", 0), 0u) << what << ": " << written;
      EXPECT_NE(written.find("APP_V2"), std::string::npos) << what;
      if (c.stream != STDOUT_FILENO) {
        EXPECT_EQ(messages.str(), error == 0 ? "" : "Could not write output file!\n") << what;
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick
