#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarnwick {

// The most characters of one line that are handed on; the rest of a longer line is skipped.
constexpr std::size_t kMaxLineLength = 1023;

// Where ForEachLine sends each line: any callable that takes the line (valid only during the
// call) and returns whether reading should go on. It refers to the callable, which must outlive
// the reading (a lambda written in the call of ForEachLine does); unlike std::function it keeps
// no copy, so handing on a line costs one plain indirect call, however many lines there are.
class LineHandler {
 public:
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, LineHandler>>>
  // Implicit, so that a lambda can be passed where a handler is asked for.
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): copies are excluded above
  LineHandler(Callable&& callable)
      : callable(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call([](void* target, std::string_view line) -> bool {
          return (*static_cast<std::remove_reference_t<Callable>*>(target))(line);
        }) {}

  bool operator()(std::string_view line) const { return call(callable, line); }

 private:
  // The callable, and how to call it.
  void* callable;
  bool (*call)(void* target, std::string_view line);
};

// Reads the text file `fileName` front to back and hands each line to `onLine` as soon as it is
// complete, in file order, until `onLine` returns false or the file ends. A line is handed on
// without its ending (a line feed, or a carriage return and a line feed), cut at its first NUL
// byte and at kMaxLineLength characters; a last line without a line feed counts too.
// Regular files and pipes are read; anything else (missing, a directory, a device, an empty
// name) gives no lines and is never read. A pipe that has no writer yet is waited for, as a
// plain open of it would (on Windows a named pipe opens only while its server is there). A read
// error ends the reading; the lines before it were handed on. The file is open only during the
// call; memory stays the same whatever the file's size. Prints nothing and throws nothing of its
// own.
void ForEachLine(const std::string& fileName, const LineHandler& onLine);

}  // namespace tarnwick
