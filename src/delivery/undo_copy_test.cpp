#include "delivery/undo_copy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tarnwick::delivery {
namespace {

// A write that failed part-way over a file whose old state an UndoCopy kept.
struct UndoCase {
  const char* what;
  std::string old;
  // The whole file when the write stopped.
  std::string damaged;
  // Whether the old bytes could be read and kept; otherwise only the old length returns.
  bool readable;
  std::string putBack;
};

std::vector<UndoCase> UndoCases() {
  const std::string old = "old report";
  return {
      {"growth written, old bytes untouched", old, old + "new bytes!", true, old},
      {"longer new, half overwritten", old, "new re" + old.substr(6) + "new bytes!", true, old},
      {"shorter new, half written", "a longer old report", "new nger old report", true,
       "a longer old report"},
      {"shorter new, cut already", "a longer old report", "new repo", true, "a longer old report"},
      {"same length, all written", old, "new report", true, old},
      {"new file, half written", "", "new rep", true, ""},
      {"beyond one read, half written", std::string(200000, 'o'),
       std::string(150000, 'n') + std::string(150000, 'o'), true, std::string(200000, 'o')},
      {"not readable: only the length returns", old, "new report and more", false, "new report"},
  };
}

TEST(UndoCopyTest, PuttingBackRestoresTheOldFileWhereverTheWriteStopped) {
  for (const UndoCase& c : UndoCases()) {
    const test::TempDir dir;
    const std::string path = dir.Write("report.html", c.old);
    std::optional<HeldSignals> held;
    const OpenedFile opened = OpenForWriting(path, held);
    ASSERT_TRUE(opened.file.IsOpen()) << c.what;
    UndoCopy undo;
    ASSERT_TRUE(undo.Keep(opened.file.Get(), c.old.size(), c.readable)) << c.what;
    EXPECT_EQ(undo.KeepsBytes(), c.readable) << c.what;
    ASSERT_TRUE(WriteAt(opened.file.Get(), 0, c.damaged)) << c.what;
    ASSERT_TRUE(SetLength(opened.file.Get(), c.damaged.size())) << c.what;
    EXPECT_TRUE(undo.PutBack(opened.file.Get())) << c.what;
    EXPECT_EQ(test::ReadFile(path), c.putBack) << c.what;
  }
}

TEST(UndoCopyTest, FileThatEndsBeforeItsLengthIsNotTakenAsKept) {
  const test::TempDir dir;
  const std::string path = dir.Write("report.html", "old report");
  std::optional<HeldSignals> held;
  const OpenedFile opened = OpenForWriting(path, held);
  ASSERT_TRUE(opened.file.IsOpen());
  UndoCopy undo;
  EXPECT_FALSE(undo.Keep(opened.file.Get(), 20, true));
}

}  // namespace
}  // namespace tarnwick::delivery
