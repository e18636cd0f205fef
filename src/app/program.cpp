#include "app/program.h"

#include <new>
#include <optional>
#include <ostream>

#include "app/deliver_report.h"
#include "app/gather_report.h"
#include "app/options.h"
#include "app/out_of_memory.h"

namespace tarnwick {

namespace {

// The whole run after the banner: the command line, the report gathered, the report delivered.
int ParseGatherAndDeliver(int argc, const char* const argv[], std::ostream& console) {
  const std::optional<Options> options = ParseCommandLine(argc, argv);
  if (!options) {
    console << "Error: Wrong Arguments " << std::endl;
    PrintUsage(console);
    return -1;
  }

  bool delivered = true;
  if (options->help) {
    PrintUsage(console);
  } else {
    const std::optional<ReportInfo> report = GatherReport(*options, console);
    delivered = report && DeliverReport(*report, *options, console);
  }
  // Standard output failing anywhere in the run (say, redirected to a full disk) also means the
  // user did not get what was asked for.
  return delivered && console.flush() ? 0 : 1;
}

}  // namespace

int RunProgram(int argc, const char* const argv[], std::ostream& console) {
  try {
    return ParseGatherAndDeliver(argc, argv, console);
  } catch (const std::bad_alloc&) {
    // Nothing was delivered: the report is written only once it is whole in memory, and its file
    // is left as it was when it cannot be.
    PrintOutOfMemory(console);
    return 1;
  }
}

}  // namespace tarnwick
