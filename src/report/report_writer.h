#pragma once

#include <ostream>
#include <string>

#include "report/report_info.h"

namespace tarnwick {

// The HTML report of `report`, whole. Sections whose value is absent are left out.
std::string RenderReport(const ReportInfo& report);

// Writes the report of `report` to `out`. Write failures are not checked here; they stay in the
// state of the returned stream.
std::ostream& WriteReport(const ReportInfo& report, std::ostream& out);

}  // namespace tarnwick
