#pragma once

namespace tarnwick::test {

// White space of the classic locale, the only white space both grammars know; nothing beyond
// ASCII.
inline bool IsClassicSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace tarnwick::test
