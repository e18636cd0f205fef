/*
 * Linux's part of finding the caller's file: the standard streams as descriptors 1 and 2, a
 * numbered descriptor named under /dev/fd/ or /proc/self/fd/, and whether a descriptor allows
 * writing.
 */
#include <fcntl.h>
#include <unistd.h>

#include <charconv>

#include "delivery/callers_file.h"

namespace tarnwick::delivery {

std::optional<int> HandleOf(StandardStream stream) {
  return stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
}

std::optional<int> DescriptorNamedBy(const std::string& name) {
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (name.compare(0, folder.size(), folder) != 0) continue;
    const char* const first = name.data() + folder.size();
    const char* const last = name.data() + name.size();
    int fd = -1;
    const auto [end, error] = std::from_chars(first, last, fd);
    // Only a whole nonnegative number counts: "/dev/fd/7x" leaves end short of last, and
    // "/dev/fd/" leaves first equal to last.
    if (error == std::errc() && end == last && first != last && fd >= 0) return fd;
  }
  return std::nullopt;
}

bool IsOpenForWriting(int file) {
  const int flags = ::fcntl(file, F_GETFL);
  // A closed descriptor makes fcntl fail with -1; write-only and read-write both pass.
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

}  // namespace tarnwick::delivery
