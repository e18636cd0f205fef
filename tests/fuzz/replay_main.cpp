// Runs a fuzz target once over each file of its corpus, for builds without libFuzzer: the normal
// test build replays every seed and every saved reproducer this way, sanitizers included when the
// build has them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Arguments: corpus directories or single input files.
int main(int argc, char* argv[]) {
  // Every input is read before the first run, as a target may change the working directory.
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) paths.push_back(entry.path());
      }
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> inputs;
  inputs.reserve(paths.size());
  for (const auto& path : paths) inputs.push_back(tarnwick::test::ReadFile(path.string()));

  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Standard error: a target may have sent standard output elsewhere.
    (void)std::fprintf(stderr, "running %s\n", paths[i].c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(inputs[i].data()),
                           inputs[i].size());
  }
  (void)std::fprintf(stderr, "%zu inputs ran\n", inputs.size());
  // No input at all is a wrong path, not a pass.
  return inputs.empty() ? 1 : 0;
}
