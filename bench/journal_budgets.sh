#!/usr/bin/env bash
# journal_budgets.sh BUILD_DIR: the recovery journal's console budgets,
# counted with valgrind's callgrind on BUILD_DIR's count_instructions (the
# desktop build as the console's proxy): the longest journal work in one
# idle poll, and recovering a 6 MB document from 10 000 records. Prints one
# line each; fails when a count is missing or over its goal.
set -euo pipefail
build=${1:?usage: journal_budgets.sh BUILD_DIR}
tool=$build/bench/count_instructions
cg=$(mktemp -d /tmp/iq-journal-cg-XXXXXX)
trap 'rm -rf "$cg"' EXIT
status=0
budget() { # budget NAME MODE GOAL
  valgrind --tool=callgrind --callgrind-out-file="$cg/$2.out" --toggle-collect=measured_work "$tool" "$2" \
    > "$cg/$2.log" 2>&1 || { cat "$cg/$2.log" >&2; exit 1; }
  local n
  n=$(awk '/^summary:/ {print $2}' "$cg/$2.out")
  [ -n "$n" ] || { cat "$cg/$2.log" >&2; exit 1; }
  local verdict=met
  if [ "$n" -gt "$3" ]; then verdict="NOT MET"; status=1; fi
  printf '%s: %d instructions (goal: at most %d): %s\n' "$1" "$n" "$3" "$verdict"
}
budget "journal: longest work in one idle poll (a piece of a 6 MB text)" journal 1000000
budget "journal: recovering a 6 MB document from 10000 records" recover 150000000
exit $status
