#pragma once

namespace tarnwick::system {

// White space as the C library's classic locale knows it (blank, tab, line feed, vertical tab,
// form feed, carriage return), whatever locale the process runs in: the description grammar and
// the header's definition line both separate their words by it.
constexpr bool IsClassicSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace tarnwick::system
