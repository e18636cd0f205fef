#pragma once

#include <ostream>
#include <string>

#include "report/report_info.h"

namespace tarnwick {

// Wraps a value of the report in bold tags.
std::string BoldText(const std::string& text);

// Writes the HTML report of `report` to `out`. Sections whose value is absent are left out.
// Write failures are not checked here; they stay in the state of the returned stream.
std::ostream& WriteReport(const ReportInfo& report, std::ostream& out);

}  // namespace tarnwick
