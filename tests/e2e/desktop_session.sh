#!/usr/bin/env bash
# A whole session with the real desktop program in a real X server: Xvfb
# for the screen, xdotool for the PC keys that stand in for the pad. Types a
# paragraph, names the file, saves, exits with X; then loads the file
# through the browser, adds a sentence, saves, exits. Checks the file's bytes
# and the exit statuses. Nothing it starts outlives it.
# Usage: desktop_session.sh STAGE_DIR   (exit 77: Xvfb or xdotool missing)
set -euo pipefail

stage=${1:?usage: desktop_session.sh STAGE_DIR}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
[ -x "$stage/inkquill" ] || { echo "no program in $stage"; exit 1; }

work=$(mktemp -d /tmp/iq-desktop-XXXXXX)
xvfb_pid=
prog_pid=
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null && wait "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "FAIL: $*"; exit 1; }

cp -R "$stage"/. "$work"/
rm -f "$work/inkquill.cfg" "$work"/txt/*

# A display number of its own, whatever else runs on the machine.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/.display" 2>"$work/.xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/.display" ] && break; sleep 0.1; done
[ -s "$work/.display" ] || fail "Xvfb did not start: $(cat "$work/.xvfb.log")"
export DISPLAY=":$(cat "$work/.display")"
unset SDL_VIDEODRIVER
# Sanitizer builds: the X and SDL libraries keep memory to the end.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

keys=() # xdotool commands of the phase being built

hold=0.02
press() { # press KEY: down and up
  keys+=(keydown "$1" sleep "$hold" keyup "$1" sleep "$hold")
}

# The first keyboard page, cell by cell in reading order, slot by slot:
# top (Y), left (A), bottom (X), right (B). '#' is backspace.
cells=(",abc" ".def" "!ghi" "-jkl" "#m n" "|opq" "(rst" ":uvw" ")xyz")
directions=("Up Left" "Up" "Up Right" "Left" "" "Right" "Down Left" "Down" "Down Right")
faces=(y a x b)

# type_char C: one character of the first page; capitals with shift (R).
type_char() {
  local c=$1 lower shifted=0
  lower=$(printf '%s' "$c" | tr 'A-Z' 'a-z')
  [ "$lower" != "$c" ] && shifted=1
  local i slot
  for i in "${!cells[@]}"; do
    for slot in 0 1 2 3; do
      if [ "${cells[$i]:$slot:1}" = "$lower" ]; then
        [ $shifted = 1 ] && press r
        local d
        for d in ${directions[$i]}; do keys+=(keydown "$d"); done
        keys+=(sleep "$hold")
        press "${faces[$slot]}"
        for d in ${directions[$i]}; do keys+=(keyup "$d"); done
        keys+=(sleep "$hold")
        [ $shifted = 1 ] && press r
        return 0
      fi
    done
  done
  fail "no key for '$c'"
}

type_text() {
  local s=$1 k
  for ((k = 0; k < ${#s}; k++)); do type_char "${s:$k:1}"; done
}

# The clear key is on the second page (L), top of the top-right cell.
clear_key() {
  press l
  keys+=(keydown Up keydown Right sleep "$hold")
  press y
  keys+=(keyup Right keyup Up sleep "$hold")
  press l
  press l
}

pause() { keys+=(sleep "$1"); }

# Starts the program, waits for its window and gives it the keyboard.
start() {
  (cd "$work" && exec ./inkquill >/dev/null 2>&1) &
  prog_pid=$!
  local win
  win=$(timeout 10 xdotool search --sync --onlyvisible --pid "$prog_pid" | head -1) || fail "no window"
  xdotool windowfocus --sync "$win"
  wait_idle
}

# The splash polls the pad too, and would take keys sent too early: wait
# until start-up is over and the program idles in the main menu. Its wait
# loop then blocks on the window's connection until input or the next thing
# that is due, and uses little processor time; a start-up that is merely
# short of processor time would show neither.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$prog_pid/stat"; }
waiting() { [ "$(cat "/proc/$prog_pid/wchan" 2>/dev/null)" = do_sys_poll ]; }
wait_idle() {
  local ticks t calm=0
  ticks=$(cpu_ticks)
  for _ in $(seq 1 75); do
    sleep 0.2
    t=$(cpu_ticks)
    if waiting && [ $((t - ticks)) -le 5 ]; then
      calm=$((calm + 1))
      [ $calm -ge 2 ] && return 0
    else
      calm=0
    fi
    ticks=$t
  done
  fail "the program did not settle in the main menu"
}

# Sends the phase's keys, then waits for the program to end; its status must be 0.
finish() {
  xdotool "${keys[@]}"
  keys=()
  local status=0
  for _ in $(seq 1 150); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$prog_pid" || status=$?
  prog_pid=
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

paragraph="The quick brown fox jumps over the lazy dog. Pack my box with five dozen jugs."
second="Sphinx of black quartz, judge my vow."

# First run: A leaves the menu; Tab (SELECT) shows the keyboard, Return
# (MENU) hides it; Return again opens the menu; File: is two above New.
start
press a
press Tab
type_text "$paragraph"
press Return
press Return
press Up
press Up
press Tab
clear_key
type_text "fox.txt"
press Return
press Down; press Down; press Down; press Down # Save
press x
pause 1.4 # "File saved !"
press Down; press Down; press Down # Exit
press x
press x # "Press X to exit !"
finish
# The paragraph as one line with its line end, and nothing after it.
cmp -s "$work/txt/fox.txt" <(printf '%s\r\n' "$paragraph") ||
  fail "first save: $(od -c "$work/txt/fox.txt" | head)"

# Second run: Load (below New), fox.txt is the entry after "..", then L+Down
# to column 0 of the paragraph's last wrapped line (it starts at "box"),
# type, save over it, exit.
start
press Down
press x
pause 0.2
press Down
press x
pause 1.4 # "File loaded !"
keys+=(keydown l sleep "$hold")
press Down
keys+=(keyup l sleep "$hold")
press Tab
type_text "$second"
press Return
press Return
press Down # Save
press x
pause 1.4
press Down; press Down; press Down
press x
press x
finish
cmp -s "$work/txt/fox.txt" <(printf '%s%s%s\r\n' "${paragraph%%box*}" "$second" "box${paragraph#*box}") ||
  fail "second save: $(od -c "$work/txt/fox.txt" | head)"
echo "desktop session: 2 passed, 0 failed"
