#pragma once

#include <string>

#include "report/report_info.h"

namespace tarnwick {

// The HTML report of `report`, whole. Sections whose value is absent are left out.
std::string RenderReport(const ReportInfo& report);

}  // namespace tarnwick
