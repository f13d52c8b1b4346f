#!/usr/bin/env bash
# clipboard_budgets.sh BUILD_DIR: the line store's console budgets, counted
# with valgrind's callgrind on BUILD_DIR's count_clipboard (the desktop
# build as the console's proxy): copy, cut and paste of a whole 6 MB
# document of 100000 lines, each with its goal. The load and the save of that
# document are counted too and told on standard error, beside the summary:
# their goal is on wall time, bench_load_save's. Fails when a count is
# missing or over its goal.
set -euo pipefail
build=${1:?usage: clipboard_budgets.sh BUILD_DIR}
tool=$build/bench/count_clipboard
cg=$(mktemp -d /tmp/iq-clipboard-cg-XXXXXX)
trap 'rm -rf "$cg"' EXIT
status=0
count() { # count MODE: instructions of measured_work in that mode
  valgrind --tool=callgrind --callgrind-out-file="$cg/$1.out" --toggle-collect=measured_work "$tool" "$1" \
    > "$cg/$1.log" 2>&1 || { cat "$cg/$1.log" >&2; exit 1; }
  local n
  n=$(awk '/^summary:/ {print $2}' "$cg/$1.out")
  [ -n "$n" ] || { cat "$cg/$1.log" >&2; exit 1; }
  echo "$n"
}
budget() { # budget NAME MODE GOAL
  local n verdict=met
  n=$(count "$2")
  if [ "$n" -gt "$3" ]; then verdict="NOT MET"; status=1; fi
  printf '%s: %d instructions (goal: at most %d): %s\n' "$1" "$n" "$3" "$verdict"
}
budget "clipboard: copy of a 6 MB document" copy 40000000
budget "clipboard: cut of a 6 MB document" cut 40000000
budget "clipboard: paste of a 6 MB document" paste 40000000
load=$(count load)
save=$(count save)
echo "  (load of that 6 MB file $load instructions, its save $save; their goal is bench_load_save's, on wall time)" >&2
exit $status
