// Reports written onto thin storage: a file system whose image is a sparse file in a pool that has
// run full, as on a thinly provisioned volume. The file system itself still has room, so
// reserving space succeeds, but every block of the image not written before fails when the page
// cache writes it back, after the write that filled it has long returned. A run that ends with
// status 0 must have its whole report in the file for good; one that fails must leave the old
// report byte for byte.
//
// The pool is a tmpfs under a loop device, which takes a write that the tmpfs ends short as if it
// were whole. A write that starts on a block the pool holds and runs on into blocks it cannot
// give would be lost without an error, where no program could tell: so the file systems use
// blocks of a page (4,096 bytes), and the old report fills whole blocks, so that its growth starts
// on a block of its own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

using test::Entries;

// A file system on thin storage, and how to make and repair it.
struct ThinRow {
  const char* name;
  std::vector<Platform> platforms;
  // Commands that make the file system in the image "$img", a file in the pool.
  std::string make;
  // Mount options besides "loop".
  std::string mountOptions;
  // Commands that put "$img" in order after failed writes, before it is mounted again.
  std::string repair;
};

void PrintTo(const ThinRow& row, std::ostream* os) { *os << row.name; }

// A journal abandoned after a failed write is replayed by e2fsck, which then mends what it finds;
// status 1 says it did.
const std::string kExt4Repair = "e2fsck -fy \"$img\" >/dev/null 2>&1 || [ $? -le 1 ]\n";

// Where the image is written whole before mkfs, and mkfs and the mount leave the journal and the
// inode tables as they are (lazy init, no discard), only the blocks fstrim gives back are thin:
// those of new data.
const std::string kWholeImage = "dd if=/dev/zero of=\"$img\" bs=1M count=64 status=none\n";
const std::string kKeepExt4Tables =
    " -E nodiscard,lazy_itable_init=1,lazy_journal_init=1 \"$img\"\n";

const std::vector<ThinRow> kThinRows = {
    // Reserving space marks the blocks as not yet written, and those are lost: the reservation
    // proves nothing on thin storage.
    {"Ext4",
     {kLinux, kWindows},
     kWholeImage + "mkfs.ext4 -q -F -b 4096" + kKeepExt4Tables,
     "noinit_itable",
     kExt4Repair},
    // The journal is thin too: the first commit after the pool ran full fails, and ext4 abandons
    // the journal.
    {"Ext4WithThinJournal",
     {kLinux},
     "truncate -s 64M \"$img\"\nmkfs.ext4 -q -F -b 4096 \"$img\"\n",
     "",
     kExt4Repair},
    // Files mapped block by block, as ext3 keeps them: the block map's own blocks are thin as
    // well.
    {"Ext4WithoutExtents",
     {kLinux},
     kWholeImage + "mkfs.ext4 -q -F -b 4096 -O ^extent,^64bit" + kKeepExt4Tables,
     "noinit_itable",
     kExt4Repair},
    // mkfs.xfs writes its log and headers; 300 MB is the least it makes. XFS replays its log when
    // mounted, and xfs_repair would refuse a log that needs it.
    {"Xfs", {kLinux}, "truncate -s 320M \"$img\"\nmkfs.xfs -q -f -K \"$img\"\n", "", ""},
};

// Runs `script` with `sh -e`, "$@" being `args`.
RunResult RunScript(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"-e", "-c", script, "sh"};
  words.insert(words.end(), args.begin(), args.end());
  RunOptions options;
  options.executable = "/bin/sh";
  return RunTarnwick(words, options);
}

// The row's file system mounted at folder/fs for the life of the object, its image in a 96 MB
// tmpfs, the pool, at folder/pool. It holds reports/report.html, the `previous` report, written
// while the pool had room and mounted again, which writes back all the file system holds and
// gives up the blocks it kept in store for the next files; then fstrim gives all free blocks back
// to the pool, and a filler takes all of the pool. The mounts are made where wine's server sees
// them, and undone when the object goes.
class ThinStorage {
 public:
  ThinStorage(const TempDir& folder, const ThinRow& row, const std::string& previous)
      : dir(folder), image("img=\"$1/pool/image\"\n"), mount(row.mountOptions) {
    const RunResult made = RunScript(
        image +
            "mkdir \"$1/pool\" \"$1/fs\"\n"
            "mount -t tmpfs -o size=96m tarnwick-pool \"$1/pool\"\n" +
            row.make + MountCommand() +
            "mkdir \"$1/fs/reports\"\n"
            "cp \"$2\" \"$1/fs/reports/report.html\"\n"
            "umount \"$1/fs\"\n" +
            MountCommand() +
            "fstrim \"$1/fs\"\n"
            "dd if=/dev/zero of=\"$1/pool/filler\" bs=64k status=none 2>/dev/null || true\n"
            "[ \"$(df --output=avail \"$1/pool\" | tail -n 1)\" -eq 0 ]\n",
        {dir.path(), dir.Write("previous.html", previous)});
    error = made.exitStatus == 0 ? "" : made.err;
  }
  ~ThinStorage() {
    RunScript(
        "for m in \"$1/fs\" \"$1/pool\"; do\n"
        "  if mountpoint -q \"$m\"; then umount \"$m\" || umount --lazy \"$m\"; fi\n"
        "done\n",
        {dir.path()});
  }
  ThinStorage(const ThinStorage&) = delete;
  ThinStorage& operator=(const ThinStorage&) = delete;

  // Why the storage could not be made or settled; empty while all went well.
  const std::string& Error() const { return error; }

  // The folder on the thin file system that holds report.html.
  std::string Reports() const { return dir / "fs/reports"; }

  // Unmounts the file system, which writes back all it still holds; gives the pool room again,
  // repairs the image and mounts it again, to show what reached the storage.
  void Settle(const std::string& repair) {
    const RunResult settled =
        RunScript(image + "umount \"$1/fs\"\nrm \"$1/pool/filler\"\n" + repair + MountCommand(),
                  {dir.path()});
    error = settled.exitStatus == 0 ? "" : settled.err;
  }

 private:
  std::string MountCommand() const {
    return "mount -o loop" + (mount.empty() ? "" : "," + mount) + " \"$img\" \"$1/fs\"\n";
  }

  const TempDir& dir;
  const std::string image;
  const std::string mount;
  std::string error;
};

// Where `actual` parts from `expected`, briefly; empty when they are the same.
std::string Difference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return std::to_string(actual.size()) + " bytes instead of " + std::to_string(expected.size()) +
         ", the first difference at byte " + std::to_string(at);
}

// The mounts are the whole machine's, and a test beside these that made a mount namespace of its
// own would hold a copy of them: the file system would outlive its unmount there, unsettled, and
// be mounted again as that copy still holds it. They run alone.
class ThinStorageDeliveryAsRootAlone : public testing::TestWithParam<std::pair<Platform, ThinRow>> {
};

TEST_P(ThinStorageDeliveryAsRootAlone, ReportIsWholeOrTheOldOneStays) {
  const auto& [platform, row] = GetParam();
  // A report of some 30 KB (under Windows' 32,767 characters of a command line) over one of a
  // block: it grows by blocks that the pool cannot give.
  const std::vector<std::string> args = {"--hbn", std::string(30000, 'L')};
  const std::string previous(4096, 'o');
  RunOptions options;
  options.platform = platform;
  const TempDir dir;
  std::vector<std::string> toFile = args;
  toFile.insert(toFile.end(), {"--out", dir / "expected.html"});
  ASSERT_EQ(RunTarnwick(toFile, options).exitStatus, 0);
  const std::string report = ReadFile(dir / "expected.html");

  ThinStorage storage(dir, row, previous);
  ASSERT_EQ(storage.Error(), "") << "the thin storage could not be made";
  std::vector<std::string> words = args;
  words.insert(words.end(), {"--out", storage.Reports() + "/report.html"});
  const RunResult run = RunTarnwick(words, options);
  storage.Settle(row.repair);
  ASSERT_EQ(storage.Error(), "") << "the thin storage could not be mounted again";

  EXPECT_EQ(run.err, "");
  if (run.exitStatus == 0) {
    EXPECT_EQ(run.out, WithLineEnds(platform, Banner()));
    EXPECT_EQ(Difference(ReadFile(storage.Reports() + "/report.html"), report), "")
        << "the file after exit status 0, against the new report";
  } else {
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, WithLineEnds(platform, Banner() + "Could not write output file!\n"));
    EXPECT_EQ(Difference(ReadFile(storage.Reports() + "/report.html"), previous), "")
        << "the file after exit status " << run.exitStatus << ", against the old report";
  }
  EXPECT_EQ(Entries(storage.Reports()), std::vector<std::string>{"report.html"});
}

INSTANTIATE_TEST_SUITE_P(Linux, ThinStorageDeliveryAsRootAlone,
                         testing::ValuesIn(RowsOn(kLinux, kThinRows)), RowName<ThinRow>);
INSTANTIATE_TEST_SUITE_P(Windows, ThinStorageDeliveryAsRootAlone,
                         testing::ValuesIn(RowsOn(kWindows, kThinRows)), RowName<ThinRow>);

}  // namespace
}  // namespace tarnwick::e2e
