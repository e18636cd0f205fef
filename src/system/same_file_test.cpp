/*
 * Checks that IsSameRegularFile finds one regular file through its own name, a hard link or a dot
 * in the path, and rejects other files, missing names and folders.
 */
#include "system/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(SameFileTest, SameRegularFileIsFoundWhateverNameLeadsToIt) {
  const test::TempDir dir;
  const std::string file = dir.Write("header.h", "815");
  // Holds the same bytes as header.h, so a match must come from identity, not content.
  const std::string other = dir.Write("other.h", "815");
  // The hard link shares header.h's inode or file index, so both names count as one file.
  std::filesystem::create_hard_link(file, dir / "hard");
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  for (const Case& c : std::vector<Case>{
           {file, file, true},
           {dir / "hard", file, true},
           {dir / "./header.h", file, true},
           {other, file, false},
           {dir / "missing", file, false},
           {dir / "missing", dir / "missing", false},
           {"", file, false},
           // Writing into a folder harms no other name of it.
           {dir.path(), dir / ".", false},
       }) {
    EXPECT_EQ(IsSameRegularFile(c.first, c.second), c.same) << c.first << " " << c.second;
  }
}

}  // namespace
}  // namespace tarnwick::system
