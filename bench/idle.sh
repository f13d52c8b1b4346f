#!/usr/bin/env bash
# Idle cost: the real program, with SDL's dummy video driver, in a copy of
# the staged program directory, left alone for a few seconds. Prints the
# share of one core it used (user + system time over wall time).
# Usage: bench/idle.sh STAGE_DIR [SECONDS]
set -euo pipefail
stage=$1
seconds=${2:-5}
work=$(mktemp -d /tmp/iq-idle-XXXXXX)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -R "$stage"/. "$work"/
cd "$work"
SDL_VIDEODRIVER=dummy ./inkquill >/dev/null 2>&1 &
pid=$!
sleep 1 # let start-up finish: the idle screen is what is measured
ticks=$(getconf CLK_TCK)
read_cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
cpu0=$(read_cpu)
t0=$(date +%s.%N)
sleep "$seconds"
cpu1=$(read_cpu)
t1=$(date +%s.%N)
awk -v c0="$cpu0" -v c1="$cpu1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" 'BEGIN {
  share = 100 * (c1 - c0) / hz / (t1 - t0)
  printf "idle: %.2f s of CPU in %.2f s of wall time\n", (c1 - c0) / hz, t1 - t0
  printf "idle CPU share: %.2f %% (target: at most 3 %%)\n", share
}'
