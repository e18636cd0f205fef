#include "app/program.h"

#include <iostream>
#include <optional>

#include "app/deliver_report.h"
#include "app/gather_report.h"
#include "app/options.h"

namespace tarnwick {

int RunProgram(int argc, const char* const argv[]) {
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

}  // namespace tarnwick
