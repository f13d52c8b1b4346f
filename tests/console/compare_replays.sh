#!/usr/bin/env bash
# Runs every end-to-end replay scenario in both builds, keeping what each
# replay left behind, and compares the two sets with replay-compare.
# Usage: compare_replays.sh DESKTOP_BUILD CONSOLE_BUILD EMULATOR... -- COMPARE
set -euo pipefail
desktop=$1 console=$2
shift 2
emulator=()
while [ "$1" != "--" ]; do emulator+=("$1"); shift; done
shift
compare=$1
scenarios=(tests/e2e/e2e_startup_test tests/e2e/e2e_editor_test tests/e2e/e2e_shell_test)
for s in "${scenarios[@]}"; do
  if [ ! -x "$desktop/$s" ]; then
    echo "the desktop build's $s is missing: build the desktop tree ($desktop) first" >&2
    exit 1
  fi
done
keep=$console/replays
rm -rf "$keep"
mkdir -p "$keep"
export SDL_VIDEODRIVER=dummy
status=0
# One build after the other: a test's directories have the same names in
# both, so that paths shown or written are the same. Within a build the
# scenario sets run side by side (their tests' names differ).
run_set() { # run_set BUILD KIND
  local pids=() s name rc=0
  for s in "${scenarios[@]}"; do
    name=$(basename "$s")
    if [ "$2" = desktop ]; then
      IQ_REPLAY_KEEP=$keep/desktop "$1/$s" --gtest_brief=1 > "$keep/$name.desktop.log" 2>&1 &
    else
      IQ_REPLAY_KEEP=$keep/console "${emulator[@]}" "$1/$s" --gtest_brief=1 > "$keep/$name.console.log" 2>&1 &
    fi
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { echo "$2 $(basename "${scenarios[$i]}") failed: see $keep/$(basename "${scenarios[$i]}").$2.log"; rc=1; }
  done
  return $rc
}
run_set "$desktop" desktop || status=1
run_set "$console" console || status=1
"${emulator[@]}" "$compare" "$keep/desktop" "$keep/console" || status=1
exit $status
