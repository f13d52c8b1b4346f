#!/usr/bin/env bash
# idle_budgets.sh BUILD_DIR: what the editor costs while nobody touches it.
# Instructions per idle second: callgrind counts the replay tool (the whole
# program on the virtual clock) opening the editor, showing the keyboard and
# then waiting IDLE_SECONDS, and the same run without the wait; the
# difference is the idle part alone (start-up and the first frames count the
# same in both). Then the real desktop program's CPU share and wake-ups in
# Xvfb (bench/idle.sh). Prints one line per figure with its goal; fails when
# a figure is missing or over its goal.
set -euo pipefail
build=${1:?usage: idle_budgets.sh BUILD_DIR}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${IDLE_SECONDS:-5}
replay=$build/tools/replay/inkquill-replay
cg=$(mktemp -d /tmp/iq-idle-cg-XXXXXX)
trap 'rm -rf "$cg"' EXIT
status=0

# count NAME SCRIPT: instructions of the replay of SCRIPT (both processes).
count() {
  local dir=$cg/$1
  mkdir -p "$dir"
  cp -R "$build/inkquill/." "$dir"/
  rm -f "$dir/inkquill.cfg"
  printf '%b' "$2" > "$dir/script.txt"
  (cd "$dir" && SDL_VIDEODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$dir/cg.%p" \
    "$replay" script.txt > "$dir/log" 2>&1) || true
  grep -q "exit 3" "$dir/replay.log" || { cat "$dir/log" >&2; echo "idle: the $1 run did not run out" >&2; exit 1; }
  cat "$dir"/cg.[0-9]* | awk '/^summary:/ {n += $2} END {print n + 0}'
}
# The main menu, A into the editor, SELECT for the keyboard, a few frames.
open='wait 100\npress A\nwait 20\nrelease A\nwait 20\npress SELECT\nwait 4\nrelease SELECT\nwait 400\n'
base=$(count open "$open")
idle=$(count idle "${open}wait $((seconds * 1000))\n")
per_second=$(((idle - base) / seconds))
verdict=met
if [ "$per_second" -gt 1000000 ]; then verdict="NOT MET"; status=1; fi
printf 'idle instructions per second (editor and keyboard shown, virtual clock): %d (goal: at most 1000000): %s\n' \
  "$per_second" "$verdict"

# The real program's share of a core and its wake-ups.
out=$("$here/idle.sh" "$build/inkquill" "$seconds") || { echo "$out" >&2; exit 1; }
echo "$out" | grep -E "^idle (CPU|wake)" | grep -q "NOT MET" && status=1
echo "$out" | grep -E "^idle (CPU|wake)"
exit $status
