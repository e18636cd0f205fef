#pragma once

#include <ostream>

#include "app/options.h"
#include "report/report_info.h"

namespace tarnwick {

// Gathers what the report shows: the label and HEX file name as given, the part number from the
// header, the HEX file's size (printing the two size lines to `console` when it has one) and one
// record per checksum description that parses, in command-line order; the others are dropped
// silently.
ReportInfo GatherReport(const Options& options, std::ostream& console);

}  // namespace tarnwick
