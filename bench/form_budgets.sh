#!/usr/bin/env bash
# form_budgets.sh BUILD_DIR: what loading and saving a file as UTF-8 costs
# against the same text as 8-bit bytes, in instructions counted with
# valgrind's callgrind on BUILD_DIR's count_forms (the desktop build as the
# console's proxy): a load and a save of the 6 MB file of bench_load_save,
# word wrap off and on. Prints one line per ratio; fails when a count is
# missing or a ratio is over its goal. The counts behind each ratio go to
# standard error.
set -euo pipefail
build=${1:?usage: form_budgets.sh BUILD_DIR}
tool=$build/bench/count_forms
cg=$(mktemp -d /tmp/iq-forms-cg-XXXXXX)
trap 'rm -rf "$cg"' EXIT
status=0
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
goal=1.25
for wrap in 0 1; do
  load8=$(count 8bit $wrap measured_load)
  save8=$(count 8bit $wrap measured_save)
  load_utf8=$(count utf8 $wrap measured_load)
  save_utf8=$(count utf8 $wrap measured_save)
  line=$(awk -v l8="$load8" -v s8="$save8" -v lu="$load_utf8" -v su="$save_utf8" -v g="$goal" -v w="$wrap" 'BEGIN {
    r = (lu + su) / (l8 + s8)
    printf "  (wrap_mode %d: 8-bit load %d + save %d, UTF-8 load %d (%.2f x) + save %d (%.2f x) instructions)\n",
      w, l8, s8, lu, lu / l8, su, su / s8 > "/dev/stderr"
    printf "UTF-8 load and save against 8-bit, wrap_mode %d (instructions): %.2f (goal: at most %.2f): %s\n",
      w, r, g, (r <= g ? "met" : "NOT MET")
  }')
  echo "$line"
  case $line in *"NOT MET") status=1 ;; esac
done
exit $status
