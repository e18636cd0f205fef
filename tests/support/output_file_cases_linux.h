#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "delivery/output_file.h"
#include "folder_entries_linux.h"
#include "system/file_descriptor.h"

namespace tarnwick {

// Shows a write's result by its name in a test's messages.
inline void PrintTo(WriteResult result, std::ostream* stream) {
  *stream << (result == WriteResult::written     ? "written"
              : result == WriteResult::notOpened ? "notOpened"
                                                 : "notWritten");
}

}  // namespace tarnwick

namespace tarnwick::test {

// Stands for the report in a case's folder: each layer writes a report of its own.
inline const std::string kTheReport = "<the report>";

// The one thing a case's write does differently from a plain write by its full path, under the
// file-creation mask 022.
enum class WriteCondition {
  kPlain,
  kNoMask,
  kPrivateMask,  // 077
  // Started in the folder, naming the file by its name there.
  kFromTheFolder,
  // By an ordinary user (the test's own user, or another one where the test runs as root), so
  // that the rights on files and folders count.
  kAsOrdinaryUser,
  // Another process holds the file's lock for the first 300 ms.
  kLockedAtFirst,
  // Under a file-size limit one byte below the report's length, or at that length.
  kSizeLimitBelowTheReport,
  kSizeLimitAtTheReport,
};

// A report written to a name in a fresh folder: what the folder holds before, how the write is
// made, what it gives and what the folder holds after, the report standing as kTheReport. The
// unit tests make the write with WriteWholeFile, the end-to-end tests with a run of the program
// that names the file with --out; a file that was there before must keep its inode.
struct OutputFileCase {
  const char* name;
  std::vector<FolderEntry> before;
  // The name written to, inside the folder.
  std::string out;
  WriteCondition condition;
  WriteResult result;
  std::vector<FolderEntry> after;
};

inline std::vector<OutputFileCase> OutputFileCases() {
  using C = WriteCondition;
  using R = WriteResult;
  const std::string longer = "an earlier report, longer than the new one";
  // Longer than any report of the tests, and so than the file-size limit.
  const std::string longest(8192, 'o');
  return {
      // A new file gets the permission bits a plain create gives.
      {"NewFile", {}, "report.html", C::kPlain, R::written, {File("report.html", kTheReport)}},
      {"NewFileWithoutMask",
       {},
       "report.html",
       C::kNoMask,
       R::written,
       {File("report.html", kTheReport, 0666)}},
      {"NewFileUnderAPrivateMask",
       {},
       "report.html",
       C::kPrivateMask,
       R::written,
       {File("report.html", kTheReport, 0600)}},
      // A file that is there is written in place: its bits, its inode, its second name kept.
      {"LongerFileWithASecondName",
       {File("report.html", std::string(4096, 'x'), 0640), HardLink("second", "report.html")},
       "report.html",
       C::kPlain,
       R::written,
       {File("report.html", kTheReport, 0640), File("second", kTheReport, 0640)}},
      {"EmptyFile",
       {File("report.html", "", 0604)},
       "report.html",
       C::kPlain,
       R::written,
       {File("report.html", kTheReport, 0604)}},
      {"ShorterExecutableFile",
       {File("report.html", "short", 0755)},
       "report.html",
       C::kPlain,
       R::written,
       {File("report.html", kTheReport, 0755)}},
      // Symbolic links are followed, each from its own folder, and kept.
      {"ChainOfRelativeLinks",
       {Folder("sub"), File("real.html", longer), SymbolicLink("link", "sub/inner"),
        SymbolicLink("sub/inner", "../real.html")},
       "link",
       C::kPlain,
       R::written,
       {SymbolicLink("link", "sub/inner"), File("real.html", kTheReport), Folder("sub"),
        SymbolicLink("sub/inner", "../real.html")}},
      {"AbsoluteLink",
       {File("real.html", longer), SymbolicLink("link", "/real.html")},
       "link",
       C::kPlain,
       R::written,
       {SymbolicLink("link", "/real.html"), File("real.html", kTheReport)}},
      {"LinkNamedFromItsFolder",
       {File("real.html", longer), SymbolicLink("link", "real.html")},
       "link",
       C::kFromTheFolder,
       R::written,
       {SymbolicLink("link", "real.html"), File("real.html", kTheReport)}},
      {"DanglingLink",
       {SymbolicLink("link", "new.html")},
       "link",
       C::kPlain,
       R::written,
       {SymbolicLink("link", "new.html"), File("new.html", kTheReport)}},
      // Names that lead to no file that could be written.
      {"LinkLoop",
       {SymbolicLink("loop", "loop")},
       "loop",
       C::kPlain,
       R::notOpened,
       {SymbolicLink("loop", "loop")}},
      {"MissingFolder", {}, "missing/report.html", C::kPlain, R::notOpened, {}},
      {"TheFolderItself", {Folder("sub")}, "sub", C::kPlain, R::notOpened, {Folder("sub")}},
      {"FileTakenForAFolder",
       {File("plain", "kept")},
       "plain/report.html",
       C::kPlain,
       R::notOpened,
       {File("plain", "kept")}},
      // Exactly where a plain open could write: the rights on the file and its folder decide,
      // and a file that may be written but not read is written too (without the undo).
      {"ReadOnlyFileInASharedFolder",
       {Folder("shared", 0777), File("shared/report.html", "kept", 0444)},
       "shared/report.html",
       C::kAsOrdinaryUser,
       R::notOpened,
       {Folder("shared", 0777), File("shared/report.html", "kept", 0444)}},
      {"WriteOnlyFile",
       {Folder("shared", 0777), File("shared/report.html", longer, 0222)},
       "shared/report.html",
       C::kAsOrdinaryUser,
       R::written,
       {Folder("shared", 0777), File("shared/report.html", kTheReport, 0222)}},
      {"WritableFileInALockedFolder",
       {Folder("locked", 0555), File("locked/report.html", "kept", 0666)},
       "locked/report.html",
       C::kAsOrdinaryUser,
       R::written,
       {Folder("locked", 0555), File("locked/report.html", kTheReport, 0666)}},
      {"WritableFileInAStickyFolder",
       {Folder("sticky", 01777), File("sticky/report.html", "kept", 0666)},
       "sticky/report.html",
       C::kAsOrdinaryUser,
       R::written,
       {Folder("sticky", 01777), File("sticky/report.html", kTheReport, 0666)}},
      // The write waits for another run's lock, and does not go ahead before it is released.
      {"FileLockedByAnotherRun",
       {File("report.html", "another run's report")},
       "report.html",
       C::kLockedAtFirst,
       R::written,
       {File("report.html", kTheReport)}},
      // A report beyond the file-size limit leaves everything as it was, and only its own length
      // decides.
      {"NewFileBeyondTheSizeLimit", {}, "new.html", C::kSizeLimitBelowTheReport, R::notWritten, {}},
      {"DanglingLinkBeyondTheSizeLimit",
       {SymbolicLink("link", "new.html")},
       "link",
       C::kSizeLimitBelowTheReport,
       R::notWritten,
       {SymbolicLink("link", "new.html")}},
      {"ShorterFileBeyondTheSizeLimit",
       {File("report.html", "previous")},
       "report.html",
       C::kSizeLimitBelowTheReport,
       R::notWritten,
       {File("report.html", "previous")}},
      {"LongerFileBeyondTheSizeLimit",
       {File("report.html", longest)},
       "report.html",
       C::kSizeLimitBelowTheReport,
       R::notWritten,
       {File("report.html", longest)}},
      {"LongerFileAtTheSizeLimit",
       {File("report.html", longest)},
       "report.html",
       C::kSizeLimitAtTheReport,
       R::written,
       {File("report.html", kTheReport)}},
  };
}

// Shows a case by its name in a test's messages.
inline void PrintTo(const OutputFileCase& c, std::ostream* stream) { *stream << c.name; }

// `entries` with kTheReport put in as `report`.
inline std::vector<FolderEntry> WithReport(std::vector<FolderEntry> entries,
                                           const std::string& report) {
  for (FolderEntry& entry : entries) {
    if (entry.kind == FolderEntry::Kind::kFile && entry.text == kTheReport) entry.text = report;
  }
  return entries;
}

// How a layer makes a case's write.
struct CaseWrite {
  // The name to write to, and the folder to start in (empty: the test's own).
  std::string name;
  std::string workingDirectory;
  // The file-size limit (RLIM_INFINITY: none).
  rlim_t sizeLimit;
  bool asOrdinaryUser;
};

// The inodes of the files in `dir` by name.
inline std::map<std::string, ino_t> FileInodes(const TempDir& dir) {
  std::map<std::string, ino_t> inodes;
  for (const FolderEntry& entry : ReadFolder(dir)) {
    struct stat status = {};
    if (entry.kind == FolderEntry::Kind::kFile &&
        ::stat((dir / entry.name).c_str(), &status) == 0) {
      inodes[entry.name] = status.st_ino;
    }
  }
  return inodes;
}

// Runs case `c` through a layer: plants its folder, makes the write by calling `write` with a
// CaseWrite (which returns what became of it) while the case's mask and lock hold, and checks
// the result and the folder, `report` standing for kTheReport.
template <typename Write>
void RunOutputFileCase(const OutputFileCase& c, const std::string& report, const Write& write) {
  const TempDir dir;
  PlantFolder(dir, c.before);
  CaseWrite how = {dir / c.out, "", RLIM_INFINITY, c.condition == WriteCondition::kAsOrdinaryUser};
  if (how.asOrdinaryUser) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  }
  if (c.condition == WriteCondition::kFromTheFolder) {
    how = {c.out, dir.path(), RLIM_INFINITY, false};
  }
  if (c.condition == WriteCondition::kSizeLimitBelowTheReport) how.sizeLimit = report.size() - 1;
  if (c.condition == WriteCondition::kSizeLimitAtTheReport) how.sizeLimit = report.size();
  const std::map<std::string, ino_t> inodesBefore = FileInodes(dir);

  // Released once the write has surely started waiting; the file must still be as it was then.
  system::FileDescriptor lockHolder;
  std::thread release;
  if (c.condition == WriteCondition::kLockedAtFirst) {
    lockHolder = system::FileDescriptor(::open(how.name.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(lockHolder.Get(), LOCK_EX), 0);
    const std::vector<FolderEntry> untouched = ReadFolder(dir);
    release = std::thread([&dir, &lockHolder, untouched] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(ReadFolder(dir), untouched) << "changed before the lock was released";
      EXPECT_TRUE(lockHolder.Close());
    });
  }
  const mode_t mask = c.condition == WriteCondition::kNoMask        ? 0
                      : c.condition == WriteCondition::kPrivateMask ? 077
                                                                    : 022;
  const mode_t previousMask = ::umask(mask);
  const WriteResult result = write(how);
  ::umask(previousMask);
  if (release.joinable()) release.join();

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(ReadFolder(dir), WithReport(c.after, report));
  for (const auto& [name, inode] : FileInodes(dir)) {
    const auto before = inodesBefore.find(name);
    if (before != inodesBefore.end()) {
      EXPECT_EQ(inode, before->second) << name << " was replaced";
    }
  }
}

}  // namespace tarnwick::test
