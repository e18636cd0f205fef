#include <iostream>

#include "app/analysis.h"
#include "app/options.h"
#include "version/banner.h"

int main(int argc, char* argv[]) {
  tarnwick::PrintBanner();

  boost::program_options::variables_map options;
  if (!tarnwick::ParseCommandLine(argc, argv, options)) {
    std::cout << "Error: Wrong Arguments " << std::endl;
    tarnwick::PrintUsage();
    return -1;
  }

  tarnwick::ReportInfo report;
  const bool delivered = tarnwick::RunAnalysis(options, report);
  // Standard output failing anywhere in the run (say, redirected to a full disk) also means the
  // user did not get what was asked for.
  return delivered && std::cout.flush() ? 0 : 1;
}
