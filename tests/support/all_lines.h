#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "textfile/line_reader.h"

namespace tarnwick::test {

using Lines = std::vector<std::string>;

// Every line that ForEachLine hands on for `path`, in order.
inline Lines AllLines(const std::string& path) {
  Lines lines;
  ForEachLine(path, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

}  // namespace tarnwick::test
