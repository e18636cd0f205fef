#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::system {

// A write that failed part-way over a file whose bytes an UndoCopy kept: the cases the tests of
// both platforms put back.
struct UndoCopyCase {
  const char* what;
  std::string old;
  // The new content's length, and what of it was written (from the start) before it failed.
  std::size_t newLength;
  std::string written;
  // Whether the file had been extended to the new length first.
  bool extended;
};

inline std::vector<UndoCopyCase> UndoCopyCases() {
  return {
      {"failed at the extension", "old report", 20, "", false},
      {"longer new, extended, half written", "old report", 20, "new re", true},
      {"shorter new, half written", "a longer old report", 8, "new ", false},
      {"same length, all written", "old report", 10, "new report", false},
      {"new file, extended, half written", "", 20, "new rep", true},
      {"beyond one read, half written", std::string(200000, 'o'), 300000, std::string(150000, 'n'),
       true},
  };
}

}  // namespace tarnwick::system
