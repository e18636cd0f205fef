# Cross-compiles for arm64 Linux with Debian's cross compiler (package g++-aarch64-linux-gnu)
# against the arm64 libraries that dpkg installs beside the machine's own (multiarch: Boost and
# GoogleTest as libboost-program-options-dev:arm64 and libgtest-dev:arm64, in
# /usr/lib/aarch64-linux-gnu); scripts/test --arm64 uses it.
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Test programs run under qemu's user-mode emulator; the arm64 loader and libraries it needs are
# those multiarch installed, at the paths where an arm64 machine has them.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# CMake finds ar, ranlib, strip and objdump of the same triplet beside the compiler, and the
# library folder (lib/aarch64-linux-gnu) from the compiler's own search path.

# add_test and gtest_discover_tests start the arm64 test programs through the emulator: Debian 12
# names it qemu-aarch64-static (qemu-user-static), Debian 13 also qemu-aarch64 (qemu-user).
find_program(TARNWICK_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARNWICK_QEMU_AARCH64})
