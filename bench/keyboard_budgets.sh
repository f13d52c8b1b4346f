#!/usr/bin/env bash
# keyboard_budgets.sh BUILD_DIR: the on-screen keyboard's drawing, counted
# with valgrind's callgrind on BUILD_DIR's count_instructions frame (the
# desktop build as the console's proxy): osk_draw in the worst frame (the
# see-through face, 150 x 150, and the highlight of cell (2, 0), 64 x 64)
# per pixel drawn, and the conversion of the skin's pictures with alpha at
# load. Prints one line each; fails when a count is missing or over its goal.
set -euo pipefail
build=${1:?usage: keyboard_budgets.sh BUILD_DIR}
tool=$build/bench/count_instructions
cg=$(mktemp -d /tmp/iq-keyboard-cg-XXXXXX)
trap 'rm -rf "$cg"' EXIT
status=0
count() { # count NAME FUNCTION...: instructions collected in the frame run
  local name=$1 toggles=(); shift
  for f in "$@"; do toggles+=("--toggle-collect=$f"); done
  valgrind --tool=callgrind --callgrind-out-file="$cg/$name.out" "${toggles[@]}" "$tool" frame \
    > "$cg/$name.log" 2>&1 || { cat "$cg/$name.log" >&2; exit 1; }
  local n
  n=$(awk '/^summary:/ {print $2}' "$cg/$name.out")
  [ -n "$n" ] && [ "$n" -gt 0 ] || { cat "$cg/$name.log" >&2; exit 1; }
  echo "$n"
}
verdict() { # verdict VALUE GOAL (integers)
  if [ "$1" -gt "$2" ]; then status=1; echo "NOT MET"; else echo met; fi
}
# The keyboard's part of the measured frame, A, apart from the keyboard drawn
# in the set-up, B: osk_draw alone counts A + B; the frame with collection
# toggled off again inside osk_draw counts (frame - A) + B.
frame=$(count frame measured_work)
rest=$(count rest measured_work 'osk_draw(int)')
both=$(count both 'osk_draw(int)')
draw=$(((frame - rest + both) / 2))
pixels=$((150 * 150 + 64 * 64))
tenths=$((draw * 10 / pixels))
printf 'keyboard in the worst frame: %d instructions, %d.%d a pixel of its %d (goal: at most 10 a pixel): %s\n' \
  "$draw" $((tenths / 10)) $((tenths % 10)) "$pixels" "$(verdict "$tenths" 100)"
convert=$(count convert 'blend_convert*')
printf 'keyboard pictures converted at load: %d instructions (goal: at most 20000000): %s\n' \
  "$convert" "$(verdict "$convert" 20000000)"
exit $status
