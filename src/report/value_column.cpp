#include "report/value_column.h"

namespace tarnwick {

std::string PadToValueColumn(std::string_view label) {
  constexpr std::string_view kNonBreakingSpace = "&nbsp;";
  const std::size_t count = label.size() < kValueColumn ? kValueColumn - label.size() : 0;
  std::string padded;
  padded.reserve(label.size() + count * kNonBreakingSpace.size());
  padded.append(label);
  for (std::size_t i = 0; i < count; ++i) padded.append(kNonBreakingSpace);
  return padded;
}

}  // namespace tarnwick
