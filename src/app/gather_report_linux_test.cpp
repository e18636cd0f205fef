#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cerrno>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "app/gather_report.h"
#include "system_call_seam_linux.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

// An input that cannot be opened for want of descriptors ends the gathering with a message, as a
// report without its section would pass for one of a missing file; for want of memory it is a
// memory failure like any other. A missing file stays silent.
TEST(GatherReportLinuxTest, InputsThatCannotBeOpenedForWantOfResourcesEndTheRun) {
  const test::TempDir dir;
  Options header;
  header.headerFileName = dir.Write("cfg.h", "#define _CFGID_TTNR 4711\n");
  Options hexFile;
  hexFile.hexFilePath = dir.Write("app.hex", "12345");
  struct Case {
    const char* what;
    const Options& options;
    // Which openat fails: 1 the look, 2 the open of the header.
    int open;
    int error;
    bool gathered;
    std::string console;
  };
  const std::string message = "Could not open input file!\n";
  const Case cases[] = {
      {"header, no descriptor for the look", header, 1, EMFILE, false, message},
      {"header, no descriptor for the open", header, 2, EMFILE, false, message},
      {"header, none left in the system", header, 2, ENFILE, false, message},
      {"header refused", header, 2, EACCES, true, ""},
      {"HEX file, no descriptor for the look", hexFile, 1, EMFILE, false, message},
      {"HEX file missing", hexFile, 1, ENOENT, true, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream console;
    std::optional<ReportInfo> report;
    test::RunWithSystemCallRules({test::FailCall(SYS_openat, c.open, c.error)},
                                 [&] { report = GatherReport(c.options, console); });
    EXPECT_EQ(report.has_value(), c.gathered) << c.what;
    EXPECT_EQ(console.str(), c.console) << c.what;
  }
  for (const Options* options : {&header, &hexFile}) {
    std::ostringstream console;
    EXPECT_THROW(test::RunWithSystemCallRules({test::FailCall(SYS_openat, 1, ENOMEM)},
                                              [&] { GatherReport(*options, console); }),
                 std::bad_alloc);
  }
}

}  // namespace
}  // namespace tarnwick
