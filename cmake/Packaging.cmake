# Installation and the Debian package.
#   cmake --install <build> [--prefix P]   puts Tarnwick into P/bin, its manual page into
#                                          P/share/man/man1, and the README, the copyright file
#                                          and the changelog into P/share/doc/tarnwick
#   cpack -G DEB  (in the build tree)      wraps the same into tarnwick_<version>_<arch>.deb,
#                                          installed under /usr
# The program's own install rule stands next to its target in src/app/CMakeLists.txt.

set(TARNWICK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)
set(TARNWICK_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)

# The newest changelog entry must be the version being built: a version bump without an entry
# would ship a package whose changelog describes another release.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNWICK_CHANGELOG})
file(STRINGS ${TARNWICK_CHANGELOG} changelog_heading LIMIT_COUNT 1)
if(NOT changelog_heading MATCHES "^tarnwick \\(([^)]+)\\) ")
  message(FATAL_ERROR "${TARNWICK_CHANGELOG} does not begin with a \"tarnwick (VERSION)\" entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of ${TARNWICK_CHANGELOG} is ${CMAKE_MATCH_1}, "
                      "the project's version is ${PROJECT_VERSION}: add an entry for it")
endif()

# Debian installs manual pages and changelogs compressed with gzip -9n: the most compression,
# and no file name or time stamp in the header, so that equal sources give equal bytes.
find_program(TARNWICK_GZIP gzip REQUIRED)
mark_as_advanced(TARNWICK_GZIP)
set(compressed_dir ${PROJECT_BINARY_DIR}/compressed)
# tarnwick_gzip(SOURCE NAME): compresses SOURCE into ${compressed_dir}/NAME.gz at build time.
function(tarnwick_gzip source name)
  add_custom_command(
    OUTPUT ${compressed_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${compressed_dir}/${name}
    COMMAND ${TARNWICK_GZIP} -9nf ${compressed_dir}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
endfunction()
# A version without a Debian revision makes this a native package, whose changelog is
# changelog.gz (changelog.Debian.gz is for packages of another project's release).
tarnwick_gzip(${TARNWICK_CHANGELOG} changelog)
tarnwick_gzip(${PROJECT_SOURCE_DIR}/docs/Tarnwick.1 Tarnwick.1)
add_custom_target(tarnwick_compressed_docs ALL DEPENDS ${compressed_dir}/changelog.gz
                                                       ${compressed_dir}/Tarnwick.1.gz)

install(FILES ${compressed_dir}/Tarnwick.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${compressed_dir}/changelog.gz DESTINATION ${TARNWICK_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnwick developers")
set(CPACK_PACKAGE_CONTACT "Tarnwick developers <maintainers@tarnwick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

# tarnwick_1.5.0.0_amd64.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description, after the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarnwick takes an image's software label, the name and path of its HEX file,
the C header that defines the software part number and the image's checksums
from the command line, and writes a short HTML page for production: the part
number, the label, every checksum byte with its address, the HEX file's name
and its size on disk.")

# The run-time dependencies (the C and C++ libraries, Boost.Program_options) are read off the
# program by dpkg-shlibdeps (from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian's name for the architecture: dpkg's own answer, else the usual names of the processor.
find_program(TARNWICK_DPKG dpkg)
mark_as_advanced(TARNWICK_DPKG)
if(TARNWICK_DPKG)
  execute_process(COMMAND ${TARNWICK_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
  if(processor MATCHES "^(x86_64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  elseif(processor MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(processor MATCHES "^i[3-6]86$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${processor}")
  endif()
endif()

include(CPack)
