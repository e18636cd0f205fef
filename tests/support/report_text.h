#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::test {

// The opening lines of every report, and its "Software Checksums" section without blocks.
inline const std::string kReportHead = "<html>\n<font face=\"courier\">\n";
inline const std::string kChecksumsSection = "\nSoftware Checksums<br /><br />\n";
// The report of a run that has nothing to show.
inline const std::string kEmptyReport = kReportHead + kChecksumsSection;

// The lines of an unresolved checksum's block, showing `value`.
inline std::string UnresolvedBlock(const std::string& value) {
  return "Byte Checksum &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>" + value +
         "</b><br />\n";
}

// The lines of a resolved checksum's block, from its (address, byte) pairs in report order.
inline std::string ResolvedBlock(const std::vector<std::pair<std::string, std::string>>& bytes) {
  const std::string firstLabel =
      "<b><u>For Production</u></b><br />CRC Checksum&nbsp;&nbsp;&nbsp;&nbsp;"
      "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
  const std::string nextLabel =
      "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
      "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
  std::string block;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    block += (i == 0 ? firstLabel : nextLabel) + "Value at Address <b>" + bytes[i].first +
             "</b> is <b>" + bytes[i].second + "</b><br />\n";
  }
  return block;
}

}  // namespace tarnwick::test
