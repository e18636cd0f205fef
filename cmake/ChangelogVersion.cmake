# The version has two homes: project() in the top CMakeLists.txt, which the program reports, and
# the newest entry of debian/changelog, which names the Debian package. Configuring fails when
# they differ, so a version bump cannot ship a package whose changelog describes another release.

set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} changelog_heading LIMIT_COUNT 1)
if(NOT changelog_heading MATCHES "^tarnwick \\(([^)]+)\\) ")
  message(FATAL_ERROR "${changelog} does not begin with a \"tarnwick (VERSION)\" entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of ${changelog} is ${CMAKE_MATCH_1}, "
                      "the project's version is ${PROJECT_VERSION}: make them the same")
endif()
