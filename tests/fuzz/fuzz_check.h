#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run when a property of the code under test does not hold. The abort is what
// libFuzzer reports as a crash (and saves the input for), and what fails the corpus replay.
#define FUZZ_CHECK(condition)                                                                     \
  do {                                                                                            \
    if (!(condition)) {                                                                           \
      (void)std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                               \
    }                                                                                             \
  } while (false)
