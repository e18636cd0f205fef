#include "report/value_column.h"

namespace tarnwick {

void AppendToValueColumn(std::string& text, std::string_view label) {
  constexpr std::string_view kNonBreakingSpace = "&nbsp;";
  text.append(label);
  for (std::size_t position = label.size(); position < kValueColumn; ++position) {
    text.append(kNonBreakingSpace);
  }
}

}  // namespace tarnwick
