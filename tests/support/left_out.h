#pragma once

#include <gtest/gtest.h>

// TARNWICK_LEFT_OUT_WHEN_SANITIZED(reason): ends the test at once, as skipped, in the build under
// AddressSanitizer and UndefinedBehaviorSanitizer, for a reason the sanitizers' runtime gives; in
// every other build it does nothing. TARNWICK_LEFT_OUT_WHEN_EMULATED(reason) does the same in a
// cross build whose tests run under an emulator (arm64 under qemu), for a reason the emulator
// gives. scripts/test lists each test so left out with its reason, found by the words "Left out
// of the sanitized build:" or "Left out under emulation:", and fails on any other skip.
// TARNWICK_LEFT_OUT_FOR_STATIC_PROGRAM(isStatic, reason) ends an end-to-end test when the program
// under test is linked statically: the portable program, which scripts/steps/check-portable
// tests; it lists those by the words "Left out for a statically linked program:".
#ifdef TARNWICK_SANITIZED
#define TARNWICK_LEFT_OUT_WHEN_SANITIZED(reason) \
  GTEST_SKIP() << "Left out of the sanitized build: " << (reason)
#else
#define TARNWICK_LEFT_OUT_WHEN_SANITIZED(reason) static_cast<void>(0)
#endif

#ifdef TARNWICK_EMULATED
#define TARNWICK_LEFT_OUT_WHEN_EMULATED(reason) \
  GTEST_SKIP() << "Left out under emulation: " << (reason)
#else
#define TARNWICK_LEFT_OUT_WHEN_EMULATED(reason) static_cast<void>(0)
#endif

#define TARNWICK_LEFT_OUT_FOR_STATIC_PROGRAM(isStatic, reason) \
  if (isStatic) GTEST_SKIP() << "Left out for a statically linked program: " << (reason)
