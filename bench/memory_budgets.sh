#!/usr/bin/env bash
# memory_budgets.sh CONSOLE_BUILD_DIR: the document model's memory on the
# console, measured on the ARM build itself under the emulator (the
# desktop's 64-bit pointers and allocator blocks overstate it): the heap a
# loaded 6 MB file takes, and the worst peak (that document, all of it in
# the clipboard, then another 6 MB file loaded). The loads judge their room
# as on the console's 64 MB. Configures CONSOLE_BUILD_DIR (with the
# benchmarks on) against the console libraries of build-console/prefix when
# it has no build yet, and builds arm_heap in it. Prints one line each;
# fails when a figure is missing or over its goal.
set -euo pipefail
build=${1:?usage: memory_budgets.sh CONSOLE_BUILD_DIR}
cd "$(dirname "$0")/.."
prefix=$PWD/build-console/prefix
if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ ! -d "$prefix/lib" ]; then
    IQ_JOBS=${IQ_JOBS:-2} scripts/console-libs "${IQ_VENDOR:-../shared/vendor}" "$prefix" build-console/vendor > /dev/null
  fi
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/wiz-toolchain.cmake -DCMAKE_BUILD_TYPE=Release \
    -DIQ_CONSOLE_PREFIX="$prefix" -DIQ_BENCH=ON -DIQ_TESTS=OFF > /dev/null
fi
cmake --build "$build" -j"${IQ_JOBS:-4}" --target arm_heap > /dev/null
console_memory=$((64 * 1024 * 1024))
out=$(scripts/qemu-wiz "$build/bench/arm_heap" "$console_memory") || { echo "$out" >&2; exit 1; }
field() { echo "$out" | awk -F': ' -v k="$1" '$1 == k {print $2}'; }
file=$(field file)
loaded=$(field "after load")
peak=$(field peak)
[ -n "$file" ] && [ -n "$loaded" ] && [ -n "$peak" ] || { echo "$out" >&2; exit 1; }
status=0
verdict=met
if awk -v n="$loaded" -v f="$file" 'BEGIN {exit !(n > 1.4 * f)}'; then verdict="NOT MET"; status=1; fi
awk -v n="$loaded" -v f="$file" -v v="$verdict" 'BEGIN {
  printf "heap after loading a 6 MB file (ARM build): %d bytes, %.3f x the file (goal: at most 1.4 x): %s\n", n, n / f, v }'
goal=$((24 * 1024 * 1024))
verdict=met
if [ "$peak" -gt "$goal" ]; then verdict="NOT MET"; status=1; fi
printf 'worst heap peak: 6 MB document, all of it copied, another 6 MB loaded (ARM build): %d bytes (goal: at most %d): %s\n' \
  "$peak" "$goal" "$verdict"
exit $status
