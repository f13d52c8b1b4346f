#!/usr/bin/env bash
# Idle cost: the real desktop program in a real X server (Xvfb), in a copy of
# the staged program directory, taken from the main menu into the editor (A)
# and then left alone. Counts its wake-ups (each time one of its threads
# blocked and was woken: the voluntary context switches of every thread) per
# second and the share of one core it used, each with its goal, met or NOT MET.
# Usage: bench/idle.sh STAGE_DIR [SECONDS]
set -euo pipefail
stage=$1
seconds=${2:-5}
for tool in Xvfb xdotool; do
  command -v $tool > /dev/null || { echo "idle: $tool is missing (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d /tmp/iq-idle-XXXXXX)
pid= xvfb=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -R "$stage"/. "$work"/
rm -f "$work/inkquill.cfg"
cd "$work"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3> .display 2> .xvfb.log &
xvfb=$!
for _ in $(seq 1 100); do [ -s .display ] && break; sleep 0.1; done
export DISPLAY=":$(cat .display)"
unset SDL_VIDEODRIVER
./inkquill > /dev/null 2>&1 &
pid=$!
sleep 2 # start-up; the main menu is shown
xdotool search --sync --onlyvisible --pid "$pid" > /dev/null 2>&1 || true
xdotool keydown a sleep 0.05 keyup a # A: from the main menu into the editor
sleep 1

ticks=$(getconf CLK_TCK)
read_cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
read_wakes() { cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
cpu0=$(read_cpu)
wakes0=$(read_wakes)
t0=$(date +%s.%N)
sleep "$seconds"
cpu1=$(read_cpu)
wakes1=$(read_wakes)
t1=$(date +%s.%N)
sleeps=$((wakes1 - wakes0))
awk -v c0="$cpu0" -v c1="$cpu1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v n="$sleeps" -v s="$seconds" 'BEGIN {
  printf "idle: %.2f s of CPU in %.2f s of wall time, %d wake-ups in %d s\n", (c1 - c0) / hz, t1 - t0, n, s
  share = 100 * (c1 - c0) / hz / (t1 - t0)
  printf "idle CPU share: %.2f %% (goal: at most 0.5 %%): %s\n", share, share <= 0.5 ? "met" : "NOT MET"
  printf "idle wake-ups: %.0f per second with the editor open (goal: at most 60): %s\n", n / s, n / s <= 60 ? "met" : "NOT MET"
}'
