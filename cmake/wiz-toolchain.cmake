# The console build: Debian's ARM cross compiler (EABI, soft float) for the
# console's ARM926EJ-S, everything linked statically against the libraries
# that scripts/console-libs builds into IQ_CONSOLE_PREFIX. CTest and the
# build-time generators run ARM programs under qemu-arm with the console's
# processor and kernel version.
#   cmake -S . -B build-console -DCMAKE_TOOLCHAIN_FILE=cmake/wiz-toolchain.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

# ARM state only (no Thumb), no FPU; 64-bit file offsets for every object
# (readdir must work on any file system, the emulator's host included).
set(IQ_CONSOLE_CFLAGS "-mcpu=arm926ej-s -marm -mfloat-abi=soft -D_FILE_OFFSET_BITS=64")
set(CMAKE_C_FLAGS_INIT "${IQ_CONSOLE_CFLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${IQ_CONSOLE_CFLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT IQ_CONSOLE_PREFIX)
  set(IQ_CONSOLE_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-console/prefix")
endif()
get_filename_component(IQ_CONSOLE_PREFIX "${IQ_CONSOLE_PREFIX}" ABSOLUTE)
set(IQ_CONSOLE_PREFIX "${IQ_CONSOLE_PREFIX}" CACHE PATH "Where the console's libraries are installed")

set(CMAKE_FIND_ROOT_PATH "${IQ_CONSOLE_PREFIX}" /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the console libraries, and gives the static link
# line (private dependencies included, in their order).
set(ENV{PKG_CONFIG_LIBDIR} "${IQ_CONSOLE_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# scripts/qemu-wiz: qemu-arm -cpu arm926 -r 2.6.24, or with IQ_OLD_KERNEL set
# the program's copy answered as Linux 2.6.24 answers (scripts/old-kernel-run).
get_filename_component(IQ_QEMU_WIZ "${CMAKE_CURRENT_LIST_DIR}/../scripts/qemu-wiz" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${IQ_QEMU_WIZ}")
