#pragma once

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include "system/open_file.h"

namespace tarnwick::system {

// Why an input the run needs could not be opened, where the cause is not the file: a missing,
// unreadable or unwanted file gives no failure, and the run goes on without it.
enum class InputFailure {
  none,
  // The process or the system has no descriptor (handle) left: EMFILE, ENFILE.
  noDescriptor,
  // The system had no memory for the open: ENOMEM.
  noMemory,
};

// An input as the run opened or looked at it; `file` owns nothing when it was not opened.
struct Input {
  OwnedFile file;
  InputFailure failure = InputFailure::none;
};

#ifdef _WIN32
// What an input is opened for.
enum class InputUse {
  // Its size alone: a file on disk, opened only for its attributes.
  size,
  // Its text: a file on disk or a named pipe, opened for reading.
  text,
};

// Opens `path` for `use`, sharing the file with every other reader, writer and deleter. A device
// is never opened, not even to learn what it is: the open alone can move one (a serial line) or
// connect to a pipe's server in place of its real client. A named pipe is connected to only for
// text; anything else is kept only when it is a file on disk, and read through the handle that
// looked at it: the very file looked at.
Input OpenInput(const std::string& path, InputUse use);
#else
// `path` looked at without opening it: an O_PATH descriptor in `file`, which neither a device's
// driver, a FIFO's writer nor a lease holder sees, and the status of what it names.
struct LookedAtInput {
  Input input;
  struct stat status = {};
};
LookedAtInput LookAtInput(const std::string& path);

// Whether this user (its effective ids) may read the file `named`, an O_PATH descriptor of
// `path`, without opening it; where the system cannot be asked by descriptor, through /proc, and
// without /proc by `path` when it still leads to that file. `failure` is set when the question
// failed for want of memory.
bool MayRead(const FileDescriptor& named, const std::string& path, InputFailure& failure);

// Opens the file `path` leads to for reading, only when its kind (the st_mode that stat gives)
// is one `isWanted` accepts. The kind is looked at without opening the file, so that anything
// else is never opened: opening has effects of its own on a device (a serial line, a tape that
// rewinds on close) and on a FIFO (a writer waiting for a reader is let go, and loses what it
// writes once the reader has closed again). A FIFO is opened without waiting for a writer; a
// regular file as any reader opens it, waiting while another program holds a write lease on it
// until that program gives it up (or the kernel breaks it). What is opened is the file looked
// at, even when the path has been changed to lead elsewhere meanwhile; only where /proc is
// missing is something else opened then, and closed again at once.
Input OpenInput(const std::string& path, bool (*isWanted)(mode_t mode));
#endif

}  // namespace tarnwick::system
