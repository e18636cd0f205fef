#pragma once

#include <chrono>

namespace tarnwick {

// How long a run waits for another run writing the same report file before it gives up, and how
// often it tries the lock again meanwhile; the same on every platform.
constexpr auto kLockTimeout = std::chrono::seconds(10);
constexpr auto kLockRetryInterval = std::chrono::milliseconds(10);

}  // namespace tarnwick
