#include "app/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string_view>

namespace tarnwick {
namespace {

constexpr std::string_view kOutOfMemory = "Out of memory!\n";

// Enough for the exception object and what printing the message needs.
constexpr std::size_t kReserveSize = std::size_t{64} * 1024;

// The memory set aside; null once spent or when it could not be had.
void* reserve = nullptr;

void OnAllocationFailure() {
  if (reserve != nullptr) {
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
  }
  // Nothing left to throw with: what was printed so far goes out first, then the message, written
  // without allocating.
  std::fflush(stdout);
  [[maybe_unused]] const ssize_t written =
      ::write(STDOUT_FILENO, kOutOfMemory.data(), kOutOfMemory.size());
  ::_exit(1);
}

}  // namespace

void ReserveMemoryForFailures() {
  reserve = std::malloc(kReserveSize);
  std::set_new_handler(OnAllocationFailure);
}

void PrintOutOfMemory(std::ostream& console) { console << kOutOfMemory << std::flush; }

}  // namespace tarnwick
