# Checks WriteBuildDate.cmake against known days:
#   cmake -DSCRIPT=<WriteBuildDate.cmake> -DWORK_DIR=<scratch directory> -P WriteBuildDateTest.cmake
# Each day is handed in through SOURCE_DATE_EPOCH, as a reproducible build does.

cmake_minimum_required(VERSION 3.18)

if(NOT SCRIPT OR NOT WORK_DIR)
  message(FATAL_ERROR "WriteBuildDateTest.cmake: set SCRIPT and WORK_DIR")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
# A directory that does not exist yet, as in a fresh build tree.
set(header "${WORK_DIR}/version/build_date.h")

function(write_build_date epoch)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${ARGN}
                          ${CMAKE_COMMAND} -DOUTPUT=${header} -P ${SCRIPT}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "WriteBuildDate.cmake failed for ${epoch}: ${result}")
  endif()
endfunction()

function(expect_build_date expected)
  file(READ "${header}" content)
  string(FIND "${content}" "kBuildDate[] = \"${expected}\";" at)
  if(at EQUAL -1)
    # Shown unformatted: an error message would fold the two spaces of a padded day into one.
    message(NOTICE "Expected \"${expected}\" in:\n${content}")
    message(FATAL_ERROR "Wrong build date")
  endif()
endfunction()

function(modification_time out_var)
  execute_process(COMMAND stat -c %y "${header}" OUTPUT_VARIABLE time)
  set(${out_var} "${time}" PARENT_SCOPE)
endfunction()

# epoch, expected date; the second is the last second of its day in UTC, while local time in
# the time zone handed in below is already the next day.
set(cases
    946684800 "Jan  1 2000"
    1796428799 "Dec  4 2026"
    1811723400 "May 31 2027"
    1835438400 "Feb 29 2028"
    1917820801 "Oct 10 2030")
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
  math(EXPR expected_index "${index} + 1")
  list(GET cases ${index} epoch)
  list(GET cases ${expected_index} expected)
  write_build_date(${epoch} TZ=Pacific/Kiritimati LC_ALL=de_DE.UTF-8)
  expect_build_date("${expected}")
endforeach()

# The same day again leaves the header untouched, so nothing that includes it is rebuilt.
modification_time(before)
write_build_date(1917820801)
modification_time(after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "The header was rewritten although the date stayed the same")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
