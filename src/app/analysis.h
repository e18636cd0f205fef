#pragma once

#include <boost/program_options/variables_map.hpp>

#include "report/report_info.h"

namespace tarnwick {

// Fills `report` from the parsed options and writes the report to the file named by --out, or to
// standard output without one. With --help it prints the usage text and does nothing else.
// The file gets the whole report or keeps what it held. Returns false when the report could not be
// delivered (the file could not be opened or written, or is one of the run's input files) or
// standard output failed.
bool RunAnalysis(const boost::program_options::variables_map& options, ReportInfo& report);

}  // namespace tarnwick
