#include "app/program.h"

#include <iostream>
#include <new>
#include <optional>

#include "app/deliver_report.h"
#include "app/gather_report.h"
#include "app/options.h"
#include "app/out_of_memory.h"

namespace tarnwick {

namespace {

// The whole run after the banner: the command line, the report gathered, the report delivered.
int ParseGatherAndDeliver(int argc, const char* const argv[]) {
  const std::optional<Options> options = ParseCommandLine(argc, argv);
  if (!options) {
    std::cout << "Error: Wrong Arguments " << std::endl;
    PrintUsage();
    return -1;
  }

  bool delivered = true;
  if (options->help) {
    PrintUsage();
  } else {
    delivered = DeliverReport(GatherReport(*options), *options);
  }
  // Standard output failing anywhere in the run (say, redirected to a full disk) also means the
  // user did not get what was asked for.
  return delivered && std::cout.flush() ? 0 : 1;
}

}  // namespace

int RunProgram(int argc, const char* const argv[]) {
  try {
    return ParseGatherAndDeliver(argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing was delivered: the report is written only once it is whole in memory, and its file
    // is left as it was when it cannot be.
    PrintOutOfMemory();
    return 1;
  }
}

}  // namespace tarnwick
