#pragma once

#include <cstddef>
#include <string>

#include "system/open_file.h"

namespace tarnwick {

// A file opened to be read as a stream of text, front to back; closed when the object goes away.
// Only kinds of file that hold text and end are opened: regular files and pipes. Anything else
// (missing, a directory, a device) stays unopened and is never read.
class TextSource {
 public:
  // Opens `fileName`; never waits for a device. Where a named pipe can be opened before its
  // writer has come (Linux), that writer is waited for, as a plain open of the pipe would.
  explicit TextSource(const std::string& fileName);

  // Whether the file was opened and may be read.
  bool IsOpen() const { return file.IsOpen(); }

  // Reads up to `size` bytes into `buffer`; 0 at the end of the file and after a read error,
  // which ends the reading just the same.
  std::size_t Read(char* buffer, std::size_t size);

 private:
  // The open file; owns nothing when the file was not opened or is not read as text.
  system::OwnedFile file;
};

}  // namespace tarnwick
