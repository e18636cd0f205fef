#pragma once

#include <chrono>

namespace tarnwick {

// How long a run waits for another run writing the same report file before it gives up, and how
// often it tries the lock again meanwhile; the same on every platform.
constexpr auto kLockTimeout = std::chrono::seconds(10);
constexpr auto kLockRetryInterval = std::chrono::milliseconds(10);

// How many times a run opens the report's name again when the file it has locked is no longer
// the one the name leads to (another run removed or replaced it meanwhile) before it gives up.
// The re-opens share the one lock wait above.
constexpr int kReopenLimit = 3;

}  // namespace tarnwick
