/*
 * Tests UndoCopy on the files that TheFiles() holds. Each test puts a report there, opens it with
 * OpenForWriting, has Keep record its old state, then damages or cuts the file as a stopped write
 * would and checks what PutBack leaves. The rules set in TheFiles().rules before opening steer
 * Keep onto its other paths, as the case names tell: the tail in memory, the copy through the
 * buffer, or no tail kept.
 */
#include "delivery/undo_copy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "delivery/file_primitives_stand_in.h"

namespace tarnwick::delivery {
namespace {

using stand_in::Rule;
using stand_in::Step;
using stand_in::TheFiles;

// A write that stopped part-way over a file whose old state an UndoCopy kept.
struct UndoCase {
  const char* what;
  std::string old;
  // The length of the new content, and the whole file when the write stopped.
  std::size_t newLength;
  std::string damaged;
  // Whether the old bytes could be read and kept; otherwise only the old length returns.
  bool readable;
  // Put into TheFiles().rules before the file is opened, so Keep meets them.
  std::vector<Rule> conditions;
  // What PutBack must leave, both read back and in the stored bytes.
  std::string putBack;
};

std::vector<UndoCase> UndoCases() {
  const std::string old = "old report";
  const std::string longer = "a longer old report, with a tail";
  const Rule noNamelessFiles = {Step::createNameless, 0};
  // Used by the case whose name says the tail is copied through the buffer rather than inside the
  // kernel.
  const Rule noCopyInTheKernel = {Step::copyRange, 0, true, 1};
  // In the unreadable case Keep records only the length 10, so PutBack cuts "new report and more"
  // back to 10 bytes and writes no head, leaving "new report".
  return {
      {"growth written, old bytes untouched", old, 20, old + "new bytes!", true, {}, old},
      {"longer new, half overwritten",
       old,
       20,
       "new re" + old.substr(6) + "new bytes!",
       true,
       {},
       old},
      {"same length, all written", old, 10, "new report", true, {}, old},
      {"new file, half written", "", 7, "new rep", true, {}, ""},
      {"shorter new, cut already: tail in a nameless file",
       longer,
       8,
       "new repo",
       true,
       {},
       longer},
      {"shorter new, cut already: copied through the buffer",
       longer,
       8,
       "new repo",
       true,
       {noCopyInTheKernel},
       longer},
      {"shorter new, cut already: tail in memory",
       longer,
       8,
       "new repo",
       true,
       {noNamelessFiles},
       longer},
      {"shorter new, half written, not cut",
       longer,
       8,
       "new repold report, with a tail",
       true,
       {},
       longer},
      {"not readable: only the length returns",
       old,
       19,
       "new report and more",
       false,
       {},
       "new report"},
  };
}

TEST(UndoCopyTest, PuttingBackRestoresTheOldFileWhereverTheWriteStopped) {
  for (const UndoCase& c : UndoCases()) {
    stand_in::Reset();
    TheFiles().Put("report.html", c.old);
    TheFiles().rules = c.conditions;
    std::optional<HeldSignals> held;
    const OpenedFile opened = OpenForWriting("report.html", held);
    ASSERT_TRUE(opened.file.IsOpen()) << c.what;
    UndoCopy undo;
    ASSERT_TRUE(undo.Keep(opened.file.Get(), "", c.old.size(), c.newLength, c.readable)) << c.what;
    ASSERT_TRUE(WriteAt(opened.file.Get(), 0, c.damaged)) << c.what;
    // Sets the length the write stopped at, so the shorter cases are already cut when PutBack
    // runs.
    ASSERT_TRUE(SetLength(opened.file.Get(), c.damaged.size())) << c.what;
    EXPECT_TRUE(undo.PutBack(opened.file.Get())) << c.what;
    EXPECT_EQ(TheFiles().At("report.html"), c.putBack) << c.what;
    // stored shows what Synchronise carried through, not only what a read of the file returns.
    EXPECT_EQ(TheFiles().files.at(0).stored, c.putBack) << c.what << ": synchronised";
  }
}

TEST(UndoCopyTest, TailBeyondTheBoundIsNotKeptAndOnceCutTheNewContentStays) {
  // The tail past newLength 4 is one byte over kTailInMemoryLimit, and with no nameless file Keep
  // sets tailKept false yet still returns true.
  const std::string old =
      "head" + std::string(static_cast<std::size_t>(kTailInMemoryLimit) + 1, 't');
  for (const bool cut : {false, true}) {
    stand_in::Reset();
    TheFiles().Put("report.html", old);
    TheFiles().rules = {{Step::createNameless, 0}};
    std::optional<HeldSignals> held;
    const OpenedFile opened = OpenForWriting("report.html", held);
    UndoCopy undo;
    ASSERT_TRUE(undo.Keep(opened.file.Get(), "", old.size(), 4, true));
    ASSERT_TRUE(WriteAt(opened.file.Get(), 0, "new!"));
    if (cut) {
      ASSERT_TRUE(SetLength(opened.file.Get(), 4));
    }
    // Uncut, the length still equals oldSize, so PutBack restores the length and writes "head"
    // back. Cut to 4, the length differs and PutBack refuses, leaving "new!".
    EXPECT_EQ(undo.PutBack(opened.file.Get()), !cut);
    EXPECT_EQ(TheFiles().At("report.html"), cut ? std::string("new!") : old) << cut;
  }
}

TEST(UndoCopyTest, FileThatEndsBeforeItsLengthIsNotTakenAsKept) {
  for (const std::size_t newLength : {std::size_t{20}, std::size_t{4}}) {
    stand_in::Reset();
    TheFiles().Put("report.html", "old report");
    TheFiles().rules = {{Step::createNameless, 0}};
    std::optional<HeldSignals> held;
    const OpenedFile opened = OpenForWriting("report.html", held);
    UndoCopy undo;
    // The file has 10 bytes but Keep is told 20. With newLength 20 the 20-byte head read fails.
    // With 4 the head reads, but the 16-byte tail read from offset 4 runs past the end.
    EXPECT_FALSE(undo.Keep(opened.file.Get(), "", 20, newLength, true)) << newLength;
  }
}

TEST(UndoCopyTest, HolesOfTheTailAreNeitherCopiedNorFilledIn) {
  stand_in::Reset();
  const std::string old(64, 'o');
  TheFiles().Put("report.html", old);
  stand_in::File& file = TheFiles().files.at(0);
  // Blocks 4 to 11 a hole, read as zeros.
  for (std::size_t block = 4; block < 12; ++block) {
    file.data.at(block) = false;
    for (std::size_t at = 0; at < stand_in::kBlock; ++at)
      file.bytes.at(block * stand_in::kBlock + at) = '\0';
  }
  const std::string sparse = file.bytes;
  std::optional<HeldSignals> held;
  const OpenedFile opened = OpenForWriting("report.html", held);
  UndoCopy undo;
  ASSERT_TRUE(undo.Keep(opened.file.Get(), "", old.size(), 6, true));
  EXPECT_EQ(TheFiles().bytesCopied, old.size() - 4 - 8 * stand_in::kBlock)
      << "from the start of the cut's block, the holes left out";
  // Cutting to zero drops the head too. PutBack's SetLength restores the length, and only the data
  // blocks are copied back, so the holes stay holes.
  ASSERT_TRUE(SetLength(opened.file.Get(), 0));
  ASSERT_TRUE(undo.PutBack(opened.file.Get()));
  EXPECT_EQ(TheFiles().At("report.html"), sparse);
  for (std::size_t block = 0; block < 16; ++block) {
    EXPECT_EQ(TheFiles().files.at(0).data.at(block), block < 4 || block >= 12) << block;
  }
}

}  // namespace
}  // namespace tarnwick::delivery
