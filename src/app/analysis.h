#pragma once

#include "app/options.h"
#include "app/report_info.h"

namespace tarnwick {

// Fills `report` from the options and writes the report to the output file, or to standard output
// without one. Returns false when the output could not be delivered (the file could not be opened
// or written, or standard output failed).
bool RunAnalysis(const Options& options, ReportInfo& report);

}  // namespace tarnwick
