#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// What became of writing a file.
enum class WriteResult {
  written,
  // The file could not be opened for writing (no permission, a folder, a program being run), or
  // it is this program's own executable, or the name came to lead to another file each time the
  // run locked the one it had opened (another process kept replacing it). It is as it was.
  notOpened,
  // Opened, but the text could not be written whole and synchronised: no room for it (full
  // disk, thin volume, quota, file-size limit), another run's lock held too long or a signal
  // during the wait for it, a failed write. The file is as it was (absent, if this run created
  // it and no other run has written to it), unless putting the old bytes back failed too, the
  // file could not be read, or its cut-off tail was too long to keep in memory where no file
  // could be made for it: then it has its old length, not all of its old bytes.
  notWritten,
};

// Makes `text` the whole content of the file `name`, written into that very file as a plain open
// for writing finds it (symbolic links followed by the system's open), so that it keeps its
// identity, owner, group, permissions, access control lists and hard links; the system's refusal
// of a create (a file or FIFO another user planted in a shared sticky folder) is respected.
// Where nothing is at the name, the report is made as a file without a name in the name's folder
// where the system allows it (Linux), written, synchronised and only then named, the folder
// synchronised after; otherwise it is created at the name as a plain create creates it. A
// regular file is locked against other runs (waiting at most 10 seconds) and must still be the
// file the name leads to once locked. Written means every byte in the file and synchronised to
// its storage, with its name: where the text is longer than the old file, the part beyond the
// old end is written and synchronised first, so that storage without room fails before an old
// byte is touched; then the old bytes are overwritten and synchronised, and the file cut to the
// new length. When anything fails, the old bytes are put back and the file given its old length.
// Only the overwritten bytes are kept in memory; a tail that a shorter text cuts off is kept in
// a nameless file beside it (or in memory up to a bound). Only a file this run created, holds and
// finds still empty at its name is ever removed. The signals that end a run from outside (Ctrl-C
// and Ctrl-Break on Windows) are held from the first change of the file (or from the create) until
// the report is whole or the run gave up; one that comes while the run waits for another run's
// lock or reads the old report ends the run there. Anything else (a FIFO, a device) is written as
// it is. On Windows every line feed is written as a carriage return and a line feed, as in a file
// written in text mode.
WriteResult WriteWholeFile(const std::string& name, std::string_view text);

}  // namespace tarnwick
