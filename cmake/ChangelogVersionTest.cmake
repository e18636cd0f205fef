# Checks that ChangelogVersion.cmake lets configuring pass only when the newest entry of
# debian/changelog names the project's version:
#   cmake -DSCRIPT=<ChangelogVersion.cmake> -DWORK_DIR=<scratch directory> -DGENERATOR=<generator>
#         -P ChangelogVersionTest.cmake
# Each case configures a project of its own, version 1.2.3.4, without a compiler, with the
# generator of the build that runs the test (whose build tool is sure to be installed).

cmake_minimum_required(VERSION 3.18)

if(NOT SCRIPT OR NOT WORK_DIR OR NOT GENERATOR)
  message(FATAL_ERROR "ChangelogVersionTest.cmake: set SCRIPT, WORK_DIR and GENERATOR")
endif()

# expect_configure(RESULT HEADING): configuring with HEADING as the changelog's first line passes
# (RESULT "passes") or fails (RESULT "fails").
function(expect_configure result heading)
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(WRITE "${WORK_DIR}/source/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.18)\nproject(T VERSION 1.2.3.4 LANGUAGES NONE)\n"
       "include(${SCRIPT})\n")
  file(WRITE "${WORK_DIR}/source/debian/changelog"
       "${heading}\n\n  * An entry.\n\n -- A B <a@b.invalid>  Mon, 14 Dec 2026 12:00:00 +0000\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -G "${GENERATOR}" -S ${WORK_DIR}/source -B ${WORK_DIR}/build
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(result STREQUAL "passes" AND NOT status EQUAL 0)
    message(FATAL_ERROR "Configuring failed for \"${heading}\":\n${errors}")
  elseif(result STREQUAL "fails" AND status EQUAL 0)
    message(FATAL_ERROR "Configuring passed for \"${heading}\"")
  endif()
endfunction()

expect_configure(passes "tarnwick (1.2.3.4) unstable; urgency=medium")
expect_configure(fails "tarnwick (1.2.3.5) unstable; urgency=medium")
expect_configure(fails "tarnwick (1.2.3.40) unstable; urgency=medium")
expect_configure(fails "tarnwick (1.2.3) unstable; urgency=medium")
expect_configure(fails "other (1.2.3.4) unstable; urgency=medium")
expect_configure(fails "")

file(REMOVE_RECURSE "${WORK_DIR}")
