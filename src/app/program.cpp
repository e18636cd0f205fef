#include "app/program.h"

#include <iostream>

#include "app/analysis.h"
#include "app/options.h"

namespace tarnwick {

int RunProgram(int argc, const char* const argv[]) {
  boost::program_options::variables_map options;
  if (!ParseCommandLine(argc, argv, options)) {
    std::cout << "Error: Wrong Arguments " << std::endl;
    PrintUsage();
    return -1;
  }

  ReportInfo report;
  const bool delivered = RunAnalysis(options, report);
  // Standard output failing anywhere in the run (say, redirected to a full disk) also means the
  // user did not get what was asked for.
  return delivered && std::cout.flush() ? 0 : 1;
}

}  // namespace tarnwick
