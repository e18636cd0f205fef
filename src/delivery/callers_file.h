#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/open_file.h"

namespace tarnwick {

// A file the caller opened for the run and named as the report file: opening it anew would cut
// off what the caller, or the run itself, wrote there before.
struct CallersFile {
  system::OpenFile file;
  // It is standard output, which the run prints its console lines to: the report goes after
  // them, through the same stream.
  bool standardOutput;
};

// The caller's file that `name` is, written through the descriptor (handle) the caller opened
// for writing: standard output first, then standard error, each recognised by its file (so that
// /dev/stderr and `--out build.log 2>>build.log` count alike), then the descriptor that /dev/fd/N
// or /proc/self/fd/N names, when it is open for writing and is that file. Windows knows the two
// standard streams, and only where they lead to a file on disk. A descriptor open only for
// reading (`3<file`) is no such file: the name is then opened anew.
std::optional<CallersFile> FindCallersFile(const std::string& name);

// Writes `text` through the caller's descriptor, at its place in the file (its end, where the
// caller opened it to append); on Windows each line feed as a carriage return and a line feed.
[[nodiscard]] bool WriteToCallersFile(system::OpenFile file, std::string_view text);

// Waits until what the run wrote to the caller's file is on the storage, where it is a regular
// file; true at once for anything else (a terminal, a pipe, a device).
[[nodiscard]] bool SynchroniseCallersFile(system::OpenFile file);

namespace delivery {

// Each platform's part of finding the caller's file.
enum class StandardStream { output, error };
// The descriptor or handle of the standard stream; nothing where it has none.
std::optional<system::OpenFile> HandleOf(StandardStream stream);
// The descriptor that `name` names as /dev/fd/N or /proc/self/fd/N (Linux), whether or not it
// is open; nothing for any other name, and on Windows.
std::optional<system::OpenFile> DescriptorNamedBy(const std::string& name);
// Whether `file` is open for writing (Windows: whether it is open).
bool IsOpenForWriting(system::OpenFile file);

}  // namespace delivery
}  // namespace tarnwick
