#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// True when `first` and `second` both exist and are one file (the same device and inode; on
// Windows the same volume and file index), whatever names, symbolic links or hard links lead to it.
bool IsSameFile(const std::string& first, const std::string& second);

// True when `name` is the file that standard output already writes to (/dev/stdout, or the file
// the shell redirected it to): opening it anew would cut off what the run has printed there. On
// Windows only a file on disk is recognised; the console and pipes are never named files.
bool IsStandardOutput(const std::string& name);

// What became of writing a file.
enum class WriteResult {
  written,
  // Neither the file nor a temporary file beside it could be created or opened.
  notOpened,
  // Opened, but the text could not be written whole (full disk, file-size limit, I/O error).
  notWritten,
};

// Makes `text` the whole content of the file `name`, or leaves that file as it was (absent, if it
// was). A regular file, or a new one, is written as a temporary file in its directory and renamed
// over it once complete: it keeps its permission bits and, where allowed, its owner, and a new one
// gets the bits a plain create would give. A symbolic link is followed and the file at its end is
// the one replaced. Anything else (a FIFO, a device) is opened and written in place.
// On Windows every line feed is written as a carriage return and a line feed, as in a file
// written in text mode; the temporary file is moved over the old one, whose attributes and
// access rights are not carried over, and a symbolic link is replaced rather than followed.
WriteResult WriteWholeFile(const std::string& name, std::string_view text);

}  // namespace tarnwick
