#include "report/value_column.h"

namespace tarnwick {
namespace {

constexpr std::string_view kNonBreakingSpace = "&nbsp;";
// Enough entities for a whole column: the padding of any label is the start of it, appended at
// once rather than one entity at a time.
constexpr std::string_view kFullPadding =
    "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
    "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
static_assert(kFullPadding.size() == kValueColumn * kNonBreakingSpace.size());

}  // namespace

void AppendToValueColumn(std::string& text, std::string_view label) {
  const std::size_t entities = label.size() < kValueColumn ? kValueColumn - label.size() : 0;
  text.append(label).append(kFullPadding.substr(0, entities * kNonBreakingSpace.size()));
}

}  // namespace tarnwick
