#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// Where every value of the report starts, in character positions of the monospaced page.
constexpr std::size_t kValueColumn = 24;

// Appends `label` to `text`, followed by as many "&nbsp;" entities (one position each) as it
// takes to reach kValueColumn, so that the value appended next lines up with the values of every
// other line.
void AppendToValueColumn(std::string& text, std::string_view label);

}  // namespace tarnwick
