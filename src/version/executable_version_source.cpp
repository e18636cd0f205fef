/*
 * Serves version information for the running process, whose executable path comes from the
 * /proc/self/exe link. ModulePath answers only when that file's last path component matches the
 * requested module name. ReadVersionBlock hands back the block compiled into the executable, and
 * only for that same path. Names are compared with a trailing ".exe" dropped from the wanted name
 * and with ASCII letter case folded.
 */
#include "version/executable_version_source.h"

#include <unistd.h>

#include <cstddef>

#include "version/embedded_version_block.h"

namespace tarnwick {
namespace {

constexpr char kExecutableSuffix[] = ".exe";

// Only 'A' to 'Z' are folded; every other byte, including non-ASCII ones, passes unchanged, so the
// result does not depend on the locale.
char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string ExecutableVersionSource::ModulePath(const std::string& moduleFileName) const {
  std::string path = ExecutablePath();
  // An unreadable executable path yields an empty result here instead of being tested against the
  // name.
  return !path.empty() && IsModuleNamed(path, moduleFileName) ? path : std::string();
}

std::vector<std::uint8_t> ExecutableVersionSource::ReadVersionBlock(const std::string& path) const {
  // The executable path is read again on each call, so only its exact resolved text gets the
  // block; "/proc/self/exe" itself is refused because it differs from its target.
  if (path.empty() || path != ExecutablePath()) {
    return {};
  }
  return std::vector<std::uint8_t>(kEmbeddedVersionBlock,
                                   kEmbeddedVersionBlock + kEmbeddedVersionBlockSize);
}

bool IsModuleNamed(const std::string& path, const std::string& moduleFileName) {
  const std::size_t slash = path.rfind('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string wanted = moduleFileName;
  // sizeof counts the terminating NUL, so the suffix is 4 characters long.
  const std::size_t suffixLength = sizeof(kExecutableSuffix) - 1;
  // The name must be longer than the suffix, so a bare ".exe" is kept whole and never shrinks to
  // an empty name.
  if (wanted.size() > suffixLength &&
      EqualIgnoringAsciiCase(wanted.substr(wanted.size() - suffixLength), kExecutableSuffix)) {
    wanted.resize(wanted.size() - suffixLength);
  }
  // A path ending in '/' leaves an empty last component, which never matches.
  return !fileName.empty() && EqualIgnoringAsciiCase(fileName, wanted);
}

std::string ExecutablePath() { return ReadLinkTarget("/proc/self/exe"); }

std::string ReadLinkTarget(const std::string& path) {
  // readlink neither reports the target's length nor ends the text, and a target that fills the
  // buffer may have been cut short: grow the buffer until the target fits with room to spare.
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      return std::string();
    }
    // A length equal to the buffer size may mean the target was cut off. For example, a
    // 256-character target fills the first 256-byte buffer, so the loop runs again with 512 bytes
    // and returns at length 256.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tarnwick
