// Loaded into the program with LD_PRELOAD: every allocation from the N-th call on fails, as when
// memory runs out at that very moment and stays out. N is read from the environment variable
// TARNWICK_FAIL_ALLOCATIONS_FROM (1: the first call fails); where it is unset, none fails. Where
// TARNWICK_COUNT_ALLOCATIONS_TO names a file, the number of calls is written there when the
// program ends normally, so that a test knows how many N a run has.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <limits>

// glibc's own allocator under the names it exports for those who replace the public ones: the
// names are glibc's, hence reserved.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

// Allocation calls so far, this one included once it is counted.
std::atomic<unsigned long> calls{0};

// The number of the first call that fails; the largest number where none does. Read from the
// environment at the first call: getenv and strtoul allocate nothing.
unsigned long FirstFailingCall() {
  static const unsigned long first = [] {
    const char* text = std::getenv("TARNWICK_FAIL_ALLOCATIONS_FROM");
    const unsigned long number = text == nullptr ? 0 : std::strtoul(text, nullptr, 10);
    return number == 0 ? std::numeric_limits<unsigned long>::max() : number;
  }();
  return first;
}

// Counts one allocation call; true when it is to fail, with errno set as the allocator sets it.
bool FailThisCall() {
  if (calls.fetch_add(1) + 1 < FirstFailingCall()) return false;
  errno = ENOMEM;
  return true;
}

// Writes the number of calls to the file the environment names, without allocating, when the
// program ends normally.
[[gnu::destructor]] void WriteCount() {
  const char* path = std::getenv("TARNWICK_COUNT_ALLOCATIONS_TO");
  if (path == nullptr) return;
  char digits[std::numeric_limits<unsigned long>::digits10 + 2];
  char* begin = digits + sizeof digits;
  *--begin = '\n';
  unsigned long rest = calls.load();
  do {
    *--begin = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written =
      ::write(fd, begin, static_cast<std::size_t>(digits + sizeof digits - begin));
  ::close(fd);
}

}  // namespace

// The allocator's public functions, each counted and passed on to glibc's unless it is to fail.
extern "C" {

void* malloc(std::size_t size) { return FailThisCall() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) {
  return FailThisCall() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
  return FailThisCall() ? nullptr : __libc_realloc(memory, size);
}

void* reallocarray(void* memory, std::size_t count, std::size_t size) {
  if (FailThisCall()) return nullptr;
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(memory, count * size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return FailThisCall() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return FailThisCall() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
  if (FailThisCall()) return ENOMEM;
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* const allocated = __libc_memalign(alignment, size);
  if (allocated == nullptr) return ENOMEM;
  *memory = allocated;
  return 0;
}

void* valloc(std::size_t size) { return FailThisCall() ? nullptr : __libc_valloc(size); }

void* pvalloc(std::size_t size) { return FailThisCall() ? nullptr : __libc_pvalloc(size); }
}
