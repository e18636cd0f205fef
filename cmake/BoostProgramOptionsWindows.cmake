# Boost.Program_options for the Windows build, compiled by this build like any of its libraries:
# Debian ships the library built for Linux only. It provides Boost::program_options, as
# find_package(Boost) does for the Linux build.
#   TARNWICK_BOOST_SOURCE_DIR   the unpacked source of Debian's Boost package whose headers are
#                               installed (scripts/steps/boost-source fetches it); its
#                               libs/program_options/src is compiled
#   TARNWICK_BOOST_HEADERS_DIR  those headers, Debian's own (libboost-dev)

set(TARNWICK_BOOST_SOURCE_DIR "" CACHE PATH "Unpacked Boost source holding libs/program_options/src")
set(TARNWICK_BOOST_HEADERS_DIR /usr/include/boost CACHE PATH "Boost's headers")
set(boost_program_options_src ${TARNWICK_BOOST_SOURCE_DIR}/libs/program_options/src)
if(NOT IS_DIRECTORY "${boost_program_options_src}")
  message(FATAL_ERROR "No Boost.Program_options source in \"${boost_program_options_src}\": set "
                      "TARNWICK_BOOST_SOURCE_DIR to the unpacked Boost source (scripts/windows does)")
endif()
if(NOT EXISTS "${TARNWICK_BOOST_HEADERS_DIR}/version.hpp")
  message(FATAL_ERROR "No Boost headers in \"${TARNWICK_BOOST_HEADERS_DIR}\"")
endif()

# Boost's release decides which files its library has.
file(GLOB boost_program_options_sources CONFIGURE_DEPENDS ${boost_program_options_src}/*.cpp)
add_library(boost_program_options STATIC ${boost_program_options_sources})
add_library(Boost::program_options ALIAS boost_program_options)

# The headers are reached through a folder of their own: adding their parent, /usr/include, to the
# search path would bring the Linux C library's headers along.
set(boost_include_dir ${CMAKE_CURRENT_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${boost_include_dir})
file(CREATE_LINK ${TARNWICK_BOOST_HEADERS_DIR} ${boost_include_dir}/boost SYMBOLIC)
target_include_directories(boost_program_options SYSTEM PUBLIC ${boost_include_dir})
# BOOST_ALL_NO_LIB: no automatic linking by #pragma, which only Microsoft's linker reads.
# BOOST_BIND_GLOBAL_PLACEHOLDERS keeps Boost's default and silences its deprecation note.
target_compile_definitions(boost_program_options PUBLIC BOOST_ALL_NO_LIB
                                                        BOOST_BIND_GLOBAL_PLACEHOLDERS)
