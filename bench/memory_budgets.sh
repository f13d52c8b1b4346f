#!/usr/bin/env bash
# memory_budgets.sh CONSOLE_BUILD_DIR: the document model's memory on the
# console, measured on the ARM build itself under the emulator (the
# desktop's 64-bit pointers and allocator blocks overstate it): the heap a
# loaded 6 MB file takes, and the worst peak (that document, all of it in
# the clipboard, then another 6 MB file loaded). The loads judge their room
# as on the console's 64 MB. Builds arm_heap in CONSOLE_BUILD_DIR
# (bench/console_build.sh configures it if need be). Prints one line each;
# fails when a figure is missing or over its goal.
set -euo pipefail
build=${1:?usage: memory_budgets.sh CONSOLE_BUILD_DIR}
cd "$(dirname "$0")/.."
bench/console_build.sh "$build" arm_heap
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
