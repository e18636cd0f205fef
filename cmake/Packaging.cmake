# Installation and the Debian package.
#   cmake --install <build> [--prefix P]   puts Tarnwick into P/bin and the README into
#                                          P/share/doc/tarnwick
#   cpack -G DEB  (in the build tree)      wraps the same into tarnwick_<version>_<arch>.deb,
#                                          installed under /usr
# The program's own install rule stands next to its target in src/app/CMakeLists.txt.

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)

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

# The run-time dependencies are read off the program by dpkg-shlibdeps (from dpkg-dev). A
# statically linked program needs none, and then the package declares none.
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
