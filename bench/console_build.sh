#!/usr/bin/env bash
# console_build.sh CONSOLE_BUILD_DIR TARGET: builds a benchmark of the
# console build (the ARM build, with the benchmarks on), configuring
# CONSOLE_BUILD_DIR against the console libraries of build-console/prefix
# when it has no build yet (and making those libraries when they are
# missing). Run from the source tree's top.
set -euo pipefail
build=${1:?usage: console_build.sh CONSOLE_BUILD_DIR TARGET}
target=${2:?usage: console_build.sh CONSOLE_BUILD_DIR TARGET}
prefix=$PWD/build-console/prefix
if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ ! -d "$prefix/lib" ]; then
    IQ_JOBS=${IQ_JOBS:-2} scripts/console-libs "${IQ_VENDOR:-../shared/vendor}" "$prefix" build-console/vendor > /dev/null
  fi
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/wiz-toolchain.cmake -DCMAKE_BUILD_TYPE=Release \
    -DIQ_CONSOLE_PREFIX="$prefix" -DIQ_BENCH=ON -DIQ_TESTS=OFF > /dev/null
else
  cmake "$build" > /dev/null # a target added since it was configured
fi
cmake --build "$build" -j"${IQ_JOBS:-4}" --target "$target" > /dev/null
