#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "system/open_input.h"

namespace tarnwick {

// The most characters of one line that are handed on; the rest of a longer line is skipped.
constexpr std::size_t kMaxLineLength = 1023;

// How much of the file one read takes: large enough that the system calls cost little per line.
constexpr std::size_t kReadBlockSize = std::size_t{64} * 1024;

// Reads the text file `fileName` front to back and hands each line to `onLine` as soon as it is
// complete, in file order, until `onLine` returns false or the file ends; the line is valid only
// during the call. A line is handed on without its ending (a line feed, or a carriage return and
// a line feed), cut at its first NUL byte and at kMaxLineLength characters; a last line without a
// line feed counts too.
// Regular files and pipes are read; anything else (missing, a directory, a device, an empty
// name) gives no lines and is never read. A pipe that has no writer yet is waited for, as a
// plain open of it would (on Windows a named pipe opens only while its server is there). A read
// error ends the reading; the lines before it were handed on. The file is open only during the
// call; memory stays the same whatever the file's size. Prints nothing and throws nothing of its
// own. Returns why the file could not be opened where the cause is not the file itself (no
// descriptor left), which a missing file never gives.
system::InputFailure ForEachLine(const std::string& fileName,
                                 const std::function<bool(std::string_view line)>& onLine);

}  // namespace tarnwick
