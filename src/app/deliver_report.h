#pragma once

#include "app/options.h"
#include "report/report_info.h"

namespace tarnwick {

// Writes the report to the file that --out names, whole or not at all, or to standard output
// without one. A file that is one of the run's inputs (--swnr, --hpn) is never written. Prints
// what went wrong and returns false when the report could not be delivered.
bool DeliverReport(const ReportInfo& report, const Options& options);

}  // namespace tarnwick
