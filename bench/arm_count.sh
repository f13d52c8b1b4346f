#!/usr/bin/env bash
# arm_count.sh PROGRAM FUNCTION... -- ARGS...: the instructions the
# console's processor runs in each call of each FUNCTION (its callees
# included) when the ARM build's PROGRAM runs with ARGS under the emulator,
# one line "FUNCTION INSTRUCTIONS" per call, in the order of the calls.
# Callgrind has no ARM build here; the emulator's trace of the blocks it
# runs (-d in_asm,exec,nochain) gives the same count: each block's
# instructions as it translates them, added each time it runs, from a
# FUNCTION's entry until the code it returns to (the instruction after a
# call of it, found in the program's disassembly). The trace is long: a
# 6 MB load takes about a minute.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: arm_count.sh PROGRAM FUNCTION... -- ARGS..." >&2; exit 2; }
prog=$(realpath -- "$1")
shift
functions=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do functions+=("$1"); shift; done
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
objdump=${IQ_OBJDUMP:-arm-linux-gnueabi-objdump}
nm=${IQ_NM:-arm-linux-gnueabi-nm}
starts="" returns=""
for f in "${functions[@]}"; do
  a=$("$nm" "$prog" | awk -v f="$f" '$3 == f && ($2 == "T" || $2 == "t") && !done {print $1; done = 1}')
  [ -n "$a" ] || { echo "arm_count.sh: no function $f in $prog" >&2; exit 1; }
  starts+=" $a=$f"
  # The instruction after each call of it.
  r=$("$objdump" -d "$prog" | awk -v f="<$f>" '
    after { a = $1; sub(":", "", a); while (length(a) < 8) a = "0" a; printf "%s ", a; after = 0 }
    $NF == f && $(NF - 2) ~ /^bl/ { after = 1 }')
  [ -n "$r" ] || { echo "arm_count.sh: no call of $f in $prog" >&2; exit 1; }
  returns+=" $r"
done
scripts/qemu-wiz -d in_asm,exec,nochain -D /dev/stdout "$prog" "$@" 2> /dev/null | awk -v starts="$starts" -v returns="$returns" '
  BEGIN {
    n = split(starts, s, " ")
    for (i = 1; i <= n; i++) { split(s[i], kv, "="); start[kv[1]] = kv[2] }
    n = split(returns, r, " ")
    for (i = 1; i <= n; i++) back[r[i]] = 1
  }
  /^Trace/ {
    block = ""
    pc = substr($0, index($0, "[") + 10, 8)
    if (name == "" && (pc in start)) { name = start[pc]; total = 0 }
    else if (name != "" && (pc in back)) { print name, total; name = "" }
    if (name != "") total += size[pc]
    next
  }
  /^0x/ { a = substr($0, 3, 8); if (block == "") { block = a; size[a] = 0 } size[block]++; next }
  { block = "" }'
