# Writes the header that holds the program's build date, run at every build:
#   cmake -DOUTPUT=<header> -P WriteBuildDate.cmake
# The date is today's in UTC, or the one SOURCE_DATE_EPOCH names when a reproducible build sets
# it. The header is rewritten only when its text changes, so that a build on the same day as the
# last one recompiles nothing.

cmake_minimum_required(VERSION 3.18)

if(NOT OUTPUT)
  message(FATAL_ERROR "WriteBuildDate.cmake: set OUTPUT to the header to write")
endif()

# One time stamp for all three fields, so a build at midnight cannot mix two days. The month is
# taken as a number and named here: the name "%b" gives would follow the build machine's locale.
string(TIMESTAMP stamp "%Y %m %d" UTC)
string(REGEX MATCH "^([0-9][0-9][0-9][0-9]) ([0-9][0-9]) ([0-9][0-9])$" matched "${stamp}")
if(NOT matched)
  message(FATAL_ERROR "WriteBuildDate.cmake: unexpected time stamp \"${stamp}\"")
endif()
set(year "${CMAKE_MATCH_1}")
set(month_number "${CMAKE_MATCH_2}")
set(day "${CMAKE_MATCH_3}")

set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${month_number} - 1")
list(GET month_names ${month_index} month)
# The day is two characters wide with a space, not a zero, in front of a single digit.
string(REGEX REPLACE "^0" " " day "${day}")

set(content
    "// Generated at every build by cmake/WriteBuildDate.cmake; edits are overwritten.
#pragma once

namespace tarnwick {

// The day the program was built: month name, day padded to two characters with a space, year,
// e.g. \"Dec  4 2026\".
inline constexpr char kBuildDate[] = \"${month} ${day} ${year}\";

}  // namespace tarnwick
")

set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
