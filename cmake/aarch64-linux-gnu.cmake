# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Arm Linux with Debian's cross compilers and the
# arm64 multiarch libraries (dpkg --add-architecture arm64), and runs what
# it builds - test discovery and the tests - under user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# A dynamically linked test runs with the arm64 multiarch C library and its
# own loader, /lib/ld-linux-aarch64.so.1 (package libc6:arm64). "-L /" keeps
# it so even when QEMU_LD_PREFIX is set: a prefix such as the cross
# toolchain's /usr/aarch64-linux-gnu pairs that tree's loader with the
# multiarch libc.so.6 of another glibc build, whose private layout differs,
# and every forked child then loops for ever inside fork.
set(MERIDOLT_AARCH64_LOADER /lib/ld-linux-aarch64.so.1)
if(NOT EXISTS ${MERIDOLT_AARCH64_LOADER})
  message(FATAL_ERROR "${MERIDOLT_AARCH64_LOADER} is missing: install libc6:arm64 (scripts/install-deps arm64)")
endif()
find_program(QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64} -L /)
