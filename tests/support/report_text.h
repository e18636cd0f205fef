#pragma once

#include <string>

namespace tarnwick::test {

// The opening lines of every report, and its "Software Checksums" section without blocks.
inline const std::string kReportHead = "<html>\n<font face=\"courier\">\n";
inline const std::string kChecksumsSection = "\nSoftware Checksums<br /><br />\n";
// The report of a run that has nothing to show.
inline const std::string kEmptyReport = kReportHead + kChecksumsSection;

}  // namespace tarnwick::test
