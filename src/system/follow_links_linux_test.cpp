/*
 * Checks FollowLinks on real links in a temporary directory: relative targets taken from each
 * link's own directory, absolute targets, dangling and missing names, a self-loop, and chains at
 * and past the link limit.
 */
#include "system/follow_links.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(FollowLinksTest, FollowsEachLinkFromItsOwnDirectory) {
  const test::TempDir dir;
  // link -> sub/inner (relative to the link's directory) -> ../real (relative to sub).
  std::filesystem::create_directory(dir / "sub");
  const std::string real = dir.Write("real", "");
  ASSERT_EQ(::symlink("sub/inner", (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink("../real", (dir / "sub/inner").c_str()), 0);
  ASSERT_EQ(::symlink(real.c_str(), (dir / "absolute").c_str()), 0);
  ASSERT_EQ(::symlink("new", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
  // A chain one link longer than the kernel follows.
  for (int i = 0; i < 41; ++i) {
    // chain0 through chain40 make 41 links ending at real. From chain1, 40 links are followed and
    // real is reached; from chain0, the 41st link is one too many and gives nothing.
    const std::string next = i == 40 ? "real" : "chain" + std::to_string(i + 1);
    ASSERT_EQ(::symlink(next.c_str(), (dir / ("chain" + std::to_string(i))).c_str()), 0);
  }

  struct Case {
    std::string path;
    std::optional<std::string> reached;
  };
  // Targets are joined, not normalized, so link reaches sub/../real.
  for (const Case& c : std::vector<Case>{
           {real, real},
           {dir / "link", dir / "sub/../real"},
           {dir / "absolute", real},
           {dir / "dangling", dir / "new"},
           {dir / "missing", dir / "missing"},
           {dir / "chain1", dir / "real"},
           {dir / "loop", std::nullopt},
           {dir / "chain0", std::nullopt},
       }) {
    EXPECT_EQ(FollowLinks(c.path), c.reached) << c.path;
  }
}

TEST(FollowLinksTest, NameInTheWorkingDirectoryStaysRelative) {
  const test::TempDir dir;
  dir.Write("real", "");
  ASSERT_EQ(::symlink("real", (dir / "link").c_str()), 0);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // With no slash in "link", no directory is put before its target, so the result stays "real".
  const std::optional<std::string> reached = FollowLinks("link");
  std::filesystem::current_path(previous);
  EXPECT_EQ(reached, "real");
}

}  // namespace
}  // namespace tarnwick::system
