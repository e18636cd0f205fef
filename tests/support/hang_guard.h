#pragma once

#include <chrono>

namespace tarnwick::test {

// How long a test waits for something it expects (a run's end, a file, another process's lock)
// before it takes it for hung. No test depends on this time: it waits for the event itself and
// only gives up when the event never comes. It is generous for a loaded machine, and more so
// where every program runs slower: the sanitizers' checks, and an emulator that translates every
// instruction.
#if defined(TARNWICK_EMULATED)
inline constexpr int kHangGuardFactor = 10;
#elif defined(TARNWICK_SANITIZED)
inline constexpr int kHangGuardFactor = 5;
#else
inline constexpr int kHangGuardFactor = 1;
#endif
inline constexpr std::chrono::seconds kHangGuard = std::chrono::seconds(60) * kHangGuardFactor;

}  // namespace tarnwick::test
