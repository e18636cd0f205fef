// The banner that opens every run, under the names the program may be installed as.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

// Runs a copy of the built program made under `name`, without arguments.
RunResult RunCopyNamed(const TempDir& dir, const std::string& name) {
  const std::string copy = dir / name;
  std::filesystem::copy_file(TarnwickExecutable(), copy);
  RunOptions options;
  options.executable = copy;
  return RunTarnwick({}, options);
}

TEST(BannerTest, AcceptedNamesInAnyLetterCaseShowTheVersion) {
  for (const char* name : {"Tarnwick", "tarnwick", "Tarnwick_Debug", "TARNWICK_RELEASE"}) {
    const TempDir dir;
    const RunResult run = RunCopyNamed(dir, name);
    EXPECT_EQ(run.out, Banner() + kEmptyReport) << name;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
  }
}

TEST(BannerTest, CopyUnderAnotherNameShowsTheFallbackLine) {
  for (const char* name : {"report-tool", "Tarnwick.exe", "Tarnwick_Test"}) {
    const TempDir dir;
    const RunResult run = RunCopyNamed(dir, name);
    EXPECT_EQ(run.out, "Tarnwick: Unknown version\n" + kEmptyReport) << name;
    EXPECT_EQ(run.exitStatus, 0);
  }
}

TEST(BannerTest, SymbolicLinkCountsByTheNameOfTheFileItReaches) {
  const TempDir dir;
  const std::string link = dir / "report-tool";
  ASSERT_EQ(::symlink(TarnwickExecutable().c_str(), link.c_str()), 0);
  RunOptions options;
  options.executable = link;
  EXPECT_EQ(RunTarnwick({}, options).out, Banner() + kEmptyReport);
}

TEST(BannerTest, DeepInstallLocationStillShowsTheVersion) {
  const TempDir dir;
  std::string deep = dir.path();
  for (int level = 0; level < 30; ++level) deep += "/install-location-" + std::to_string(level);
  std::filesystem::create_directories(deep);
  ASSERT_GT(deep.size(), 260u);
  std::filesystem::copy_file(TarnwickExecutable(), deep + "/Tarnwick");
  RunOptions options;
  options.executable = deep + "/Tarnwick";
  EXPECT_EQ(RunTarnwick({"--help=1"}, options).out.substr(0, Banner().size()), Banner());
}

}  // namespace
}  // namespace tarnwick::e2e
