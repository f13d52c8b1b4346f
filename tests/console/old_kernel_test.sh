#!/usr/bin/env bash
# The old-kernel tool and the emulator wrapper on old_kernel_probe, a small
# program whose calls Linux 2.6.24 answers differently from today's kernels:
# plain it gets today's answers, rewritten 2.6.24's (each refusal in the log),
# rewritten with no rules today's again; the copy is made once per program,
# keeps argv[0], and the tool refuses what it cannot rewrite (THUMB and
# OLD_ABI: programs with a system call in Thumb code, with an old-ABI svc).
# Usage: old_kernel_test.sh TOOL_BUILD WRAPPER PROBE THUMB OLD_ABI
#   (TOOL_BUILD: a desktop build, where the tool is built)
set -euo pipefail
tools=$1 wrapper=$2 probe=$3 thumb=$4 old_abi=$5
# The tool is a desktop program: built (or found up to date) here.
cmake --build "$tools" --target oldkernel > /dev/null
tool=$tools/tools/oldkernel/oldkernel
work=$(mktemp -d /tmp/iq-old-kernel-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }

echo "== as today's kernel answers =="
env -u IQ_OLD_KERNEL "$wrapper" "$probe" today || fail "the plain program's answers"

echo "== rewritten: as 2.6.24 answers =="
export IQ_OLD_KERNEL=$work/cache IQ_OLD_KERNEL_LOG=$work/log IQ_OLD_KERNEL_TOOL=$tool
"$wrapper" "$probe" 2.6.24 || fail "the rewritten program's answers"
"$tool" report "$work/log" > "$work/report" || fail "the refusal log cannot be read"
cat "$work/report"
# Each kind of refusal is in the log with its call, errno and argument.
for line in 'statx +397 +ENOSYS' 'pipe2 +359 +ENOSYS' 'fstatat64 +327 +EINVAL \(argument 4:[^)]* 0x1000[ )]' \
  'clock_gettime +263 +EINVAL \(argument 1:[^)]* 0x7[ )]' 'futex +240 +ENOSYS \(argument 2:[^)]* 0x189[ )]' \
  'openat +322 +EINVAL \(argument 3:[^)]* 0x200000[ )]' 'ioctl +54 +EINVAL \(argument 2:[^)]* 0x5451[ )]' \
  'fcntl64 +221 +EINVAL \(argument 2:[^)]* 0x408[ )]'; do
  grep -Eq "^ +[0-9]+ +$line" "$work/report" || fail "no refusal '$line' in the log"
done

echo "== the copy =="
copies=("$work"/cache/old_kernel_probe-*[0-9a-f])
[ ${#copies[@]} = 1 ] && [ -x "${copies[0]}" ] || fail "not one executable copy in the cache: ${copies[*]}"
copy=${copies[0]}
cat "$copy.sites"
grep -Eq ': [1-9][0-9]* sites rewritten .* clone [1-9]' "$copy.sites" || fail "the sites were not counted: $(cat "$copy.sites")"
inode=$(stat -c %i "$copy")
[ "$("$wrapper" "$probe" argv0)" = "$probe" ] || fail "argv[0] of the copy is not the program's path"
[ "$(stat -c %i "$copy")" = "$inode" ] || fail "a second run made the copy again"
# qemu's own options go before the program, as without IQ_OLD_KERNEL.
"$wrapper" -strace -D "$work/trace" "$probe" argv0 > "$work/argv0" || fail "the copy with qemu's options"
[ "$(cat "$work/argv0")" = "$probe" ] && grep -q 'exit_group(0)' "$work/trace" ||
  fail "qemu's options before the program were not taken"
# A changed program (another modification time) gets a copy of its own.
cp -p "$probe" "$work/probe"
"$wrapper" "$work/probe" argv0 > /dev/null
touch -d '2001-01-01' "$work/probe"
"$wrapper" "$work/probe" argv0 > /dev/null
n=$(find "$work/cache" -name 'probe-*' -perm -u+x ! -name '*.*' | wc -l)
[ "$n" = 2 ] || fail "a changed program did not get a copy of its own ($n copies)"
unset IQ_OLD_KERNEL IQ_OLD_KERNEL_LOG

echo "== rewritten with no rules: as today's kernel answers =="
"$tool" rewrite --no-rules "$probe" "$work/norules" || fail "no copy without rules"
qemu-arm -cpu arm926 -r 2.6.24 "$work/norules" today || fail "the copy without rules changed an answer"

echo "== what the tool refuses =="
# name | input | message
refusals=(
  "a host program|$tool|not a 32-bit little-endian ARM executable"
  "a copy already rewritten|$copy|no PT_NOTE program header"
  "a text file|$work/report|not an ELF file"
  "a system call in Thumb code|$thumb|a Thumb system call at 0x"
  "an old-ABI system call|$old_abi|svc #0x900014 at 0x"
)
for r in "${refusals[@]}"; do
  IFS='|' read -r what input message <<< "$r"
  if "$tool" rewrite "$input" "$work/out" > /dev/null 2> "$work/err"; then
    fail "$what was rewritten"
  elif ! grep -q "$message" "$work/err"; then
    fail "$what: the message is not '$message': $(cat "$work/err")"
  elif [ -e "$work/out" ]; then
    fail "$what: an output file was left"
  else
    echo "ok   $what: $(cat "$work/err")"
  fi
done
[ $status = 0 ] && echo "old-kernel tool: every answer as expected"
exit $status
