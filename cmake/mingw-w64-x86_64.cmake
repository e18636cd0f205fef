# Cross-compiles for Windows x64 with Debian's mingw-w64 (packages g++-mingw-w64-x86-64-posix and
# binutils-mingw-w64-x86-64); scripts/windows uses it.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix flavour of the compiler is the one whose libstdc++ has std::thread and std::call_once.
# Libraries for Windows are looked up only in the mingw-w64 system root and in the prefix of
# TARNWICK_WINDOWS_PREFIX, where scripts/windows installs GoogleTest built for Windows, never among
# the Linux ones; Boost.Program_options is built by the project itself
# (cmake/BoostProgramOptionsWindows.cmake). Test programs run under wine (cmake/wine-run).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNWICK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNWICK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWICK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNWICK_MINGW_TRIPLET}-windres)
# CMake finds ar, ranlib, strip and objdump of the same triplet beside the compiler.

# Windows programs are shipped as one file: the C and C++ run-time libraries and winpthread are
# linked in instead of being DLLs that would have to travel beside the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The toolchain file is read again for every try_compile; the prefix has to reach those too.
get_filename_component(tarnwick_default_windows_prefix
                       "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix" ABSOLUTE)
set(TARNWICK_WINDOWS_PREFIX "${tarnwick_default_windows_prefix}"
    CACHE PATH "Prefix of the libraries built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNWICK_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNWICK_MINGW_TRIPLET} ${TARNWICK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# add_test and gtest_discover_tests start the Windows test programs through wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
