# Cross-compiling for the console (ARM9, soft float, Linux). Point
# IQ_CROSS_PREFIX at your ARM toolchain and IQ_SYSROOT at a root holding the
# console's SDL 1.2, SDL_image and libpng, then configure with
#   cmake -S . -B build-wiz -DCMAKE_TOOLCHAIN_FILE=cmake/arm-wiz.cmake -DIQ_TESTS=OFF -DIQ_BENCH=OFF
# The build tools (fontgen, assetgen) run during the build: CMake starts them
# through CMAKE_CROSSCOMPILING_EMULATOR (for example qemu-arm from Debian's
# qemu-user, with -L pointing at the sysroot).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(IQ_CROSS_PREFIX "arm-linux-gnueabi-" CACHE STRING "Prefix of the ARM cross compiler")
set(IQ_SYSROOT "" CACHE PATH "Root of the console's libraries")
set(CMAKE_C_COMPILER ${IQ_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${IQ_CROSS_PREFIX}g++)
set(CMAKE_C_FLAGS_INIT "-mcpu=arm926ej-s")
set(CMAKE_CXX_FLAGS_INIT "-mcpu=arm926ej-s")
if(IQ_SYSROOT)
  set(CMAKE_SYSROOT ${IQ_SYSROOT})
  set(CMAKE_FIND_ROOT_PATH ${IQ_SYSROOT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
