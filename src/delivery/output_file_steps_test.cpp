// The steps of writing a report, run on the stand-in of the system's files
// (file_primitives_stand_in.h): each step failing in turn, on every kind of old report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "delivery/file_primitives_stand_in.h"
#include "delivery/lock_wait.h"
#include "delivery/output_file.h"
#include "delivery/undo_copy.h"

namespace tarnwick {
namespace {

using delivery::stand_in::Call;
using delivery::stand_in::Files;
using delivery::stand_in::NameOf;
using delivery::stand_in::Rule;
using delivery::stand_in::Step;
using delivery::stand_in::TheFiles;

const std::string kName = "dir/report.html";
const std::string kText = "<html>\nthe new report, of a length between the old ones\n";
const std::string kSameLength(kText.size(), 's');
const std::string kLonger = "<html>\nan earlier report, longer than the new one by far, by far\n";

// How much of the old report a failed write must leave.
enum class Kept {
  // Every byte.
  all,
  // Its length, and its bytes only where they were never overwritten: the file could not be read.
  length,
  // Every byte, or, once the tail that a shorter report cuts off is cut, the new report: the
  // tail was too long to keep where no file could be made for it.
  allButTheTail,
};

struct OldReport {
  OldReport(const char* name, std::optional<std::string> bytes, std::vector<Rule> conditions,
            bool readable = true, Kept kept = Kept::all, std::vector<std::size_t> holes = {})
      : name(name),
        bytes(std::move(bytes)),
        conditions(std::move(conditions)),
        readable(readable),
        kept(kept),
        holes(std::move(holes)) {}
  const char* name;
  // Nothing: no file at the name.
  std::optional<std::string> bytes;
  // What the system does differently, as rules that act on every call.
  std::vector<Rule> conditions;
  bool readable;
  Kept kept;
  // Blocks of the old report that are holes.
  std::vector<std::size_t> holes;
};

void PrintTo(const OldReport& old, std::ostream* stream) { *stream << old.name; }

const Rule kNoNamelessFiles = {Step::createNameless, 0};
const Rule kNoCopyInTheKernel = {Step::copyRange, 0, true, 1};

std::vector<OldReport> OldReports() {
  const std::string beyondTheBound =
      kText + std::string(static_cast<std::size_t>(delivery::kTailInMemoryLimit) + 1, 't');
  return {
      {"New", std::nullopt, {}},
      {"NewWithoutNamelessFiles", std::nullopt, {kNoNamelessFiles}},
      {"Empty", "", {}},
      {"Shorter", "old", {}},
      {"SameLength", kSameLength, {}},
      {"LongerTailInANamelessFile", kLonger, {}},
      {"LongerSparseTail", kLonger + std::string(64, 'z'), {}, true, Kept::all, {16, 17, 18, 25}},
      {"LongerCopiedWithoutTheKernel", kLonger, {kNoCopyInTheKernel}},
      {"LongerTailInMemory", kLonger, {kNoNamelessFiles}},
      {"LongerTailBeyondTheBound", beyondTheBound, {kNoNamelessFiles}, true, Kept::allButTheTail},
      {"WriteOnlyShorter", "old", {}, false, Kept::length},
      {"WriteOnlyLonger", kLonger, {}, false, Kept::length},
  };
}

// Readies the stand-in with the old report and the rules; returns the names there before.
std::set<std::string> Ready(const OldReport& old, const std::vector<Rule>& rules) {
  delivery::stand_in::Reset();
  Files& files = TheFiles();
  if (old.bytes) {
    delivery::stand_in::File& file =
        files.files.at(static_cast<std::size_t>(files.Put(kName, *old.bytes)));
    file.readable = old.readable;
    for (const std::size_t hole : old.holes) {
      file.data.at(hole) = false;
      std::fill_n(
          file.bytes.begin() + static_cast<std::ptrdiff_t>(hole * delivery::stand_in::kBlock),
          delivery::stand_in::kBlock, '\0');
    }
    file.stored = file.bytes;
  }
  files.rules = old.conditions;
  files.rules.insert(files.rules.end(), rules.begin(), rules.end());
  std::set<std::string> names;
  for (const auto& entry : files.names) names.insert(entry.first);
  return names;
}

std::string OldBytes(const OldReport& old) { return Ready(old, {}), *TheFiles().At(kName); }

std::set<std::string> Names() {
  std::set<std::string> names;
  for (const auto& entry : TheFiles().names) names.insert(entry.first);
  return names;
}

// The promise, whatever failed: written means the whole report at the name, on the storage with
// its name; anything else leaves the old report (as `old.kept` says) and nothing beside it.
void ExpectThePromise(const OldReport& old, const std::string& oldBytes,
                      const std::set<std::string>& before, WriteResult result) {
  const Files& files = TheFiles();
  if (result == WriteResult::written) {
    EXPECT_EQ(files.At(kName), kText);
    EXPECT_EQ(files.StoredAt(kName), kText) << "on the storage, name and all";
    std::set<std::string> expected = before;
    expected.insert(kName);
    EXPECT_EQ(Names(), expected);
    return;
  }
  EXPECT_EQ(Names(), before) << "nothing left at a free name, nothing beside the report";
  if (!old.bytes) return;
  const std::string now = files.At(kName).value_or("<none>");
  if (old.kept != Kept::allButTheTail) {
    ASSERT_EQ(now.size(), oldBytes.size());
  }
  if (old.kept == Kept::all) {
    EXPECT_EQ(now, oldBytes);
    const delivery::stand_in::File& file =
        files.files.at(static_cast<std::size_t>(files.names.at(kName)));
    for (const std::size_t hole : old.holes) {
      EXPECT_FALSE(file.data.at(hole)) << "a hole stays one";
    }
  } else if (old.kept == Kept::allButTheTail) {
    EXPECT_TRUE(now == oldBytes || now == kText);
  }
}

bool Changes(const Call& call) {
  return (call.named && (call.step == Step::write || call.step == Step::setLength)) ||
         call.step == Step::giveName || call.step == Step::synchroniseFolder ||
         call.step == Step::removeName || call.step == Step::remove;
}

class OutputFileStepsTest : public testing::TestWithParam<OldReport> {};

TEST_P(OutputFileStepsTest, WrittenWholeOnTheStorageWithSignalsHeldOnlyAcrossTheChanges) {
  const OldReport& old = GetParam();
  const std::set<std::string> before = Ready(old, {});
  const std::string oldBytes = old.bytes ? *TheFiles().At(kName) : std::string();
  ASSERT_EQ(WriteWholeFile(kName, kText), WriteResult::written);
  ExpectThePromise(old, oldBytes, before, WriteResult::written);
  const std::vector<Call>& calls = TheFiles().calls;
  const bool createdAtTheName =
      !old.bytes && std::any_of(calls.begin(), calls.end(),
                                [](const Call& call) { return call.step == Step::open; });
  for (const Call& call : calls) {
    if (Changes(call)) {
      EXPECT_TRUE(call.held) << NameOf(call.step);
    }
    // A file created at its name is held from its create, as it may be left empty.
    const bool waits = call.step == Step::lock || call.step == Step::read ||
                       call.step == Step::copyRange || call.step == Step::nextData;
    if (waits && !createdAtTheName) {
      EXPECT_FALSE(call.held) << NameOf(call.step);
    }
  }
  if (!old.bytes && !createdAtTheName) {
    // Named only once whole and on the storage, and synchronised once.
    const auto named = std::find_if(calls.begin(), calls.end(),
                                    [](const Call& call) { return call.step == Step::giveName; });
    ASSERT_NE(named, calls.end());
    EXPECT_TRUE(std::none_of(named, calls.end(), [](const Call& call) {
      return call.step == Step::write || call.step == Step::synchronise;
    }));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const Call& call) { return call.step == Step::synchronise; }),
              1);
  }
  for (const std::size_t hole : old.holes) {
    if (hole * delivery::stand_in::kBlock >= kText.size()) {
      EXPECT_LT(TheFiles().bytesCopied, oldBytes.size() - kText.size()) << "holes not copied";
    }
  }
}

TEST_P(OutputFileStepsTest, EveryStepFailingInTurnKeepsThePromise) {
  const OldReport& old = GetParam();
  const std::string oldBytes = old.bytes ? OldBytes(old) : std::string();
  Ready(old, {});
  ASSERT_EQ(WriteWholeFile(kName, kText), WriteResult::written);
  const std::vector<Call> steps = TheFiles().calls;
  std::vector<Rule> failures;
  for (std::size_t index = 0; index < steps.size(); ++index) {
    const Step step = steps[index].step;
    // Steps that cannot fail, and the look whose "no" means another process moved the file
    // (the re-opens' own test).
    if (step == Step::program || step == Step::nextData || step == Step::nextHole ||
        step == Step::nameLeadsTo) {
      continue;
    }
    const auto nth =
        std::count_if(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                      [step](const Call& call) { return call.step == step; });
    failures.push_back({step, static_cast<int>(nth)});
  }
  // A copy inside the kernel that the file system refuses is done through a buffer.
  failures.push_back({Step::copyRange, 1, true, 1});
  for (const Rule& failure : failures) {
    const std::set<std::string> before = Ready(old, {failure});
    const WriteResult result = WriteWholeFile(kName, kText);
    SCOPED_TRACE(std::string(NameOf(failure.step)) + " #" + std::to_string(failure.nth) + " fails");
    ExpectThePromise(old, oldBytes, before, result);
    for (const Call& call : TheFiles().calls) {
      if (Changes(call)) {
        EXPECT_TRUE(call.held) << NameOf(call.step);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OldReports, OutputFileStepsTest, testing::ValuesIn(OldReports()),
                         [](const auto& info) { return std::string(info.param.name); });

// The failures after which the old report cannot be put back whole, as the manual names them.
TEST(OutputFileStepsTest, PuttingBackThatFailsStillReturnsTheOldLength) {
  for (const OldReport& old : OldReports()) {
    if (!old.bytes || old.bytes->empty()) continue;
    // The last synchronisation fails, and so does the put-back's write.
    const std::string oldBytes = OldBytes(old);
    Ready(old, {{Step::synchronise, 0}, {Step::write, 2}, {Step::write, 3}});
    EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::notWritten) << old.name;
    EXPECT_EQ(TheFiles().At(kName)->size(), oldBytes.size()) << old.name;
  }
}

TEST(OutputFileStepsTest, TheRunningProgramIsNeverWritten) {
  const OldReport old = {"Program",
                         std::string("\x7f"
                                     "ELF the program"),
                         {}};
  const std::set<std::string> before = Ready(old, {});
  TheFiles().files.at(0).isTheProgram = true;
  EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::notOpened);
  EXPECT_EQ(TheFiles().At(kName), *old.bytes);
  for (const Call& call : TheFiles().calls) EXPECT_FALSE(Changes(call)) << NameOf(call.step);
}

TEST(OutputFileStepsTest, NameThatKeepsLeadingElsewhereEndsTheReopensUnwritten) {
  // After each lock, another process has put another file at the name.
  const OldReport old = {"Moving", std::string("old report"), {{Step::nameLeadsTo, 0}}};
  const std::set<std::string> before = Ready(old, {});
  EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::notOpened);
  ExpectThePromise(old, "old report", before, WriteResult::notOpened);
  const auto opens = std::count_if(TheFiles().calls.begin(), TheFiles().calls.end(),
                                   [](const Call& call) { return call.step == Step::open; });
  EXPECT_EQ(opens, kReopenLimit + 1);
}

TEST(OutputFileStepsTest, NameTakenByAnotherRunBeforeTheNamingIsWrittenAsFound) {
  const OldReport old = {"New", std::nullopt, {}};
  Ready(old,
        {{Step::giveName, 1, false, 0, [] { TheFiles().Put(kName, "another run's report"); }}});
  EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::written);
  EXPECT_EQ(TheFiles().At(kName), kText);
  EXPECT_EQ(TheFiles().files.at(static_cast<std::size_t>(TheFiles().names.at(kName))).stored,
            kText);
  for (const Call& call : TheFiles().calls) {
    EXPECT_NE(call.step, Step::removeName);
    EXPECT_NE(call.step, Step::remove);
  }
}

TEST(OutputFileStepsTest, LockWaitEndsWhenAnEndingSignalIsPending) {
  const OldReport old = {"Locked", std::string("another run's report"), {}};
  Ready(old, {});
  TheFiles().files.at(0).lockedFor = 1000000;
  TheFiles().signalPending = true;
  EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::notWritten);
  EXPECT_EQ(TheFiles().At(kName), *old.bytes);
}

TEST(OutputFileStepsTest, LockHeldAWhileIsWaitedForWithoutHoldingSignals) {
  const OldReport old = {"Locked", std::string("another run's report"), {}};
  Ready(old, {});
  TheFiles().files.at(0).lockedFor = 3;
  EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::written);
  EXPECT_EQ(TheFiles().At(kName), kText);
  for (const Call& call : TheFiles().calls) {
    if (call.step == Step::lock) {
      EXPECT_FALSE(call.held);
    }
  }
}

TEST(OutputFileStepsTest, StreamIsWrittenAsItComes) {
  const OldReport old = {"Fifo", std::string(), {}};
  Ready(old, {});
  TheFiles().files.at(0).regular = false;
  EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::written);
  EXPECT_EQ(TheFiles().At(kName), kText);
  Ready(old, {{Step::writeToStream, 1}});
  TheFiles().files.at(0).regular = false;
  EXPECT_EQ(WriteWholeFile(kName, kText), WriteResult::notWritten);
}

}  // namespace
}  // namespace tarnwick
