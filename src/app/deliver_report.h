#pragma once

#include <ostream>

#include "app/options.h"
#include "report/report_info.h"

namespace tarnwick {

// Writes the report to the file that --out names, whole or not at all, or to `console`, the
// program's standard output, without one (and when --out names the file standard output already
// writes to). A file the caller opened for writing and handed to the run (standard error,
// /dev/fd/N) gets it through that descriptor. A file that is one of the run's inputs (--swnr,
// --hpn) is never written. Prints what went wrong to `console` and returns false when the report
// could not be delivered.
bool DeliverReport(const ReportInfo& report, const Options& options, std::ostream& console);

}  // namespace tarnwick
