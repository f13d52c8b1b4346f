#!/usr/bin/env bash
# form_budgets.sh BUILD_DIR CONSOLE_BUILD_DIR: what loading and saving a
# file as UTF-8 costs against the same text as 8-bit bytes, in instructions:
# a load and a save of the 6 MB file of bench_load_save (count_forms). On
# the desktop build, counted with valgrind's callgrind, word wrap off and
# on; on the console's own build (bench/console_build.sh makes it), counted
# from the emulator's trace (bench/arm_count.sh), word wrap off: the two
# processors' word loops differ, and the console is the one that counts.
# Prints one line per ratio; fails when a count is missing or a ratio is
# over its goal. The counts behind each ratio go to standard error.
set -euo pipefail
build=${1:?usage: form_budgets.sh BUILD_DIR CONSOLE_BUILD_DIR}
console=${2:?usage: form_budgets.sh BUILD_DIR CONSOLE_BUILD_DIR}
cd "$(dirname "$0")/.."
tool=$build/bench/count_forms
cg=$(mktemp -d /tmp/iq-forms-cg-XXXXXX)
trap 'rm -rf "$cg"' EXIT
status=0
goal=1.25
# count FORM WRAP FUNCTION: instructions inside FUNCTION of that run.
count() {
  local out=$cg/$1.$2.$3
  valgrind --tool=callgrind --callgrind-out-file="$out.out" --toggle-collect="$3" "$tool" "$1" "$2" \
    > "$out.log" 2>&1 || { cat "$out.log" >&2; exit 1; }
  local n
  n=$(awk '/^summary:/ {print $2}' "$out.out")
  [ -n "$n" ] || { cat "$out.log" >&2; exit 1; }
  echo "$n"
}
# verdict WHERE LOAD8 SAVE8 LOAD_UTF8 SAVE_UTF8: the ratio's line.
verdict() {
  local line
  line=$(awk -v l8="$2" -v s8="$3" -v lu="$4" -v su="$5" -v g="$goal" -v w="$1" 'BEGIN {
    r = (lu + su) / (l8 + s8)
    printf "  (%s: 8-bit load %d + save %d, UTF-8 load %d (%.2f x) + save %d (%.2f x) instructions)\n",
      w, l8, s8, lu, lu / l8, su, su / s8 > "/dev/stderr"
    printf "UTF-8 load and save against 8-bit, %s (instructions): %.2f (goal: at most %.2f): %s\n",
      w, r, g, (r <= g ? "met" : "NOT MET")
  }')
  echo "$line"
  case $line in *"NOT MET") status=1 ;; esac
}
# The console's two runs go while callgrind counts the desktop's.
bench/console_build.sh "$console" count_forms
for form in 8bit utf8; do
  bench/arm_count.sh "$console/bench/count_forms" measured_load measured_save -- "$form" 0 > "$cg/arm.$form" &
done
for wrap in 0 1; do
  load8=$(count 8bit $wrap measured_load)
  save8=$(count 8bit $wrap measured_save)
  load_utf8=$(count utf8 $wrap measured_load)
  save_utf8=$(count utf8 $wrap measured_save)
  verdict "wrap_mode $wrap" "$load8" "$save8" "$load_utf8" "$save_utf8"
done
wait
# arm FORM FUNCTION: the console's count of that run.
arm() {
  local n
  n=$(awk -v f="$2" '$1 == f {print $2}' "$cg/arm.$1")
  [ -n "$n" ] || { echo "form_budgets.sh: no console count of $2 ($1)" >&2; exit 1; }
  echo "$n"
}
load8=$(arm 8bit measured_load)
save8=$(arm 8bit measured_save)
load_utf8=$(arm utf8 measured_load)
save_utf8=$(arm utf8 measured_save)
verdict "console, wrap_mode 0" "$load8" "$save8" "$load_utf8" "$save_utf8"
exit $status
