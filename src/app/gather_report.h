#pragma once

#include <optional>
#include <ostream>

#include "app/options.h"
#include "report/report_info.h"

namespace tarnwick {

// Gathers what the report shows: the label and HEX file name as given, the part number from the
// header, the HEX file's size (printing the two size lines to `console` when it has one) and one
// record per checksum description that parses, in command-line order; the others are dropped
// silently. An input that is missing or cannot be read leaves its section out without a word;
// one that cannot be opened because no descriptor is left ends the gathering with "Could not
// open input file!" (nothing), and one that cannot be opened for want of memory throws
// std::bad_alloc, as any allocation would: neither says whether the file is there.
std::optional<ReportInfo> GatherReport(const Options& options, std::ostream& console);

}  // namespace tarnwick
