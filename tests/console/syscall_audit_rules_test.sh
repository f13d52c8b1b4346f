#!/usr/bin/env bash
# The syscall audit's judgement of traced arguments: made-up trace lines, in
# the forms the emulator prints, each checked alone. A refused line must fail
# the audit with the given message and the line itself; an accepted one must
# pass (also one whose flags another process's output broke up, which cannot
# be read).
# Usage: syscall_audit_rules_test.sh [SOURCE_DIR]
set -uo pipefail
export LC_ALL=C
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
audit=$src/scripts/syscall-audit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# verdict, the trace line ("\n" stands for a newline in a traced file name)
# and, for a refused line, "=>" and the message the audit gives
cases=$(cat <<'EOF'
ok  fstatat64(AT_FDCWD,"/a",0x4080053c,0) = 0
ok  fstatat64(3,"b",0x4080053c,AT_SYMLINK_NOFOLLOW) = 0
bad fstatat64(3,"",0x4080053c,0x1000) = 0  =>  fstatat64 argument 4: 0x1000 is not taken by Linux 2.6.24: AT_EMPTY_PATH (from 2.6.39)
bad fstatat64(3,"a",0x4080053c,AT_SYMLINK_NOFOLLOW|0x800) = 0  =>  fstatat64 argument 4: AT_SYMLINK_NOFOLLOW|0x800 is not taken by Linux 2.6.24: AT_NO_AUTOMOUNT (from 2.6.38)
ok  statx(AT_FDCWD,"/a",AT_NO_AUTOMOUNT|AT_SYMLINK_NOFOLLOW,STATX_BASIC_STATS,0x407fec90) = 0
bad statx(1,"",AT_EMPTY_PATH|AT_NO_AUTOMOUNT,STATX_BASIC_STATS,0x407ffe50) = 0  =>  statx argument 3 (on 2.6.24 fstatat64 argument 4): AT_EMPTY_PATH|AT_NO_AUTOMOUNT is not taken by Linux 2.6.24: AT_EMPTY_PATH (from 2.6.39)
ok  openat(AT_FDCWD,"/a",O_RDONLY|O_LARGEFILE|O_NOCTTY|O_NONBLOCK|O_CLOEXEC) = 3
ok  openat(AT_FDCWD,"/a,b(c)d",O_WRONLY|O_CREAT|O_LARGEFILE|O_TRUNC,0666) = 3
bad openat(AT_FDCWD,"/",O_RDONLY|O_CLOEXEC|O_PATH) = 3  =>  openat argument 3: O_RDONLY|O_CLOEXEC|O_PATH is not taken by Linux 2.6.24: O_PATH (from 2.6.39)
bad openat(AT_FDCWD,"/tmp",O_RDWR|O_DIRECTORY|__O_TMPFILE,0600) = 4  =>  openat argument 3: O_RDWR|O_DIRECTORY|__O_TMPFILE is not taken by Linux 2.6.24: __O_TMPFILE (from 3.11)
bad openat(AT_FDCWD,"/tmp/a\nb",O_RDONLY|0x200000) = 4  =>  openat argument 3: O_RDONLY|0x200000 is not taken by Linux 2.6.24: O_PATH (from 2.6.39)
bad clock_gettime64(20960 wait4(20974,1082127076,0,0,0,0)CLOCK_BOOTTIME,0x407ff188) = 0  =>  clock_gettime64 argument 1 (on 2.6.24 clock_gettime argument 1): CLOCK_BOOTTIME is not taken by Linux 2.6.24: CLOCK_BOOTTIME (from 2.6.39)
ok  openat(AT_FDCWD,"/a/.replay-stdout",O_WRONLY = |25324\nO_CREAT|O_LARGEFILE|O_TRUNC,0644)6476 wait4(25324,1082126816,0,0,0,0) = 4
bad openat(AT_FDCWD,"/a",O_WRONLY|O_PATH28595 wait4(28704,1082130752,0,0,0,0)|O_TRUNC,0644) = 4  =>  openat argument 3: O_WRONLY|O_PATH|O_TRUNC is not taken by Linux 2.6.24: O_PATH (from 2.6.39)
bad wait4(101,1082127092,0,0,0,0)101 openat(AT_FDCWD,"/x",O_PATH) = 3  =>  openat argument 3: O_PATH is not taken by Linux 2.6.24: O_PATH (from 2.6.39)
ok  fcntl64(5,F_DUPFD_CLOEXEC,10) = 11
ok  fcntl64(7,F_SETFL,O_RDONLY|O_LARGEFILE|O_NONBLOCK) = 0
bad fcntl64(7,F_SETFL,O_RDONLY|O_PATH) = 0  =>  fcntl64 argument 3: O_RDONLY|O_PATH is not taken by Linux 2.6.24: O_PATH (from 2.6.39)
bad fcntl64(0,F_SETPIPE_SZ,4096) = 0  =>  fcntl64 argument 2: F_SETPIPE_SZ is not taken by Linux 2.6.24: F_SETPIPE_SZ (from 2.6.35)
ok  futex(0x2b3c20,FUTEX_PRIVATE_FLAG|FUTEX_WAKE,2147483647,NULL,0x2b3c20,0) = 0
ok  futex(0x2b3c20,FUTEX_WAIT_PRIVATE,2,NULL,NULL,0) = 0
ok  futex(0x2b3c20,134,0,NULL,NULL,0) = 0
bad futex(0x2b3c20,FUTEX_PRIVATE_FLAG|FUTEX_WAIT_BITSET,1,NULL,NULL,-1) = 0  =>  futex argument 2: FUTEX_PRIVATE_FLAG|FUTEX_WAIT_BITSET is not taken by Linux 2.6.24: FUTEX_WAIT_BITSET_PRIVATE (from 2.6.25)
bad futex(0x2b3c20,FUTEX_WAIT_BITSET_PRIVATE,1,NULL,NULL,-1) = 0  =>  futex argument 2: FUTEX_WAIT_BITSET_PRIVATE is not taken by Linux 2.6.24: FUTEX_WAIT_BITSET_PRIVATE (from 2.6.25)
bad futex(0x2b3c20,393,1,NULL,NULL,0) = 0  =>  futex argument 2: 393 is not taken by Linux 2.6.24: 0x189 (not in the table)
bad futex(0x2b3c20,FUTEX_CLOCK_REALTIME|FUTEX_WAIT,1,NULL,NULL,0) = 0  =>  futex argument 2: FUTEX_CLOCK_REALTIME|FUTEX_WAIT is not taken by Linux 2.6.24: FUTEX_CLOCK_REALTIME (from 2.6.29)
ok  clock_gettime64(CLOCK_MONOTONIC,0x40800604) = 0 ({tv_sec = 1,tv_nsec = 2})
bad clock_gettime64(CLOCK_BOOTTIME,0x40800604) = 0  =>  clock_gettime64 argument 1 (on 2.6.24 clock_gettime argument 1): CLOCK_BOOTTIME is not taken by Linux 2.6.24: CLOCK_BOOTTIME (from 2.6.39)
bad clock_gettime(CLOCK_MONOTONIC_RAW,0x40800604) = 0  =>  clock_gettime argument 1: CLOCK_MONOTONIC_RAW is not taken by Linux 2.6.24: CLOCK_MONOTONIC_RAW (from 2.6.28)
bad clock_getres(CLOCK_MONOTONIC_COARSE,0x40800604) = 0  =>  clock_getres argument 1: CLOCK_MONOTONIC_COARSE is not taken by Linux 2.6.24: CLOCK_MONOTONIC_COARSE (from 2.6.32)
ok  clock_nanosleep(CLOCK_REALTIME,0,{tv_sec = 0,tv_nsec = 10},{tv_sec = 0,tv_nsec = 0}) = 0
bad timer_create(7,0,1082131772,8,1082131772,0) = 0  =>  timer_create argument 1: 7 is not taken by Linux 2.6.24: CLOCK_BOOTTIME (from 2.6.39)
ok  ioctl(1,TCGETS,0x4080053c) = -1 errno=25 (Inappropriate ioctl for device)
ok  ioctl(7,0x80184540,0x408001b0) = 0
ok  ioctl(7,0x80144541,0x408001b0) = 0
bad ioctl(7,0x80184580,0x408001b0) = 0  =>  ioctl argument 2: 0x80184580 is not taken by Linux 2.6.24: 0x80184580 (not in the table)
bad ioctl(0,TIOCGWINSZ,0x4080053c) = 0  =>  ioctl argument 2: TIOCGWINSZ is not taken by Linux 2.6.24: TIOCGWINSZ (not in the table)
ok  mmap2(NULL,36864,PROT_READ|PROT_WRITE,MAP_PRIVATE|MAP_ANONYMOUS|0x20000,-1,0) = 0x3f7f6000
bad mmap2(NULL,4096,PROT_READ,MAP_PRIVATE|MAP_ANONYMOUS|0x60000,-1,0) = 0x3f7f6000  =>  mmap2 argument 4: MAP_PRIVATE|MAP_ANONYMOUS|0x60000 is not taken by Linux 2.6.24: MAP_HUGETLB (from 2.6.32)
ok  clone(CLONE_VM|CLONE_VFORK|0x11,child_stack=0x407ff000,parent_tidptr=0x00000000,tls=0x00000000,child_tidptr=0x00000000) = 5
bad clone(0x1011,child_stack=0x00000000,parent_tidptr=0x00000000,tls=0x00000000,child_tidptr=0x00000000) = 5  =>  clone argument 1: 0x1011 is not taken by Linux 2.6.24: CLONE_PIDFD (from 5.2)
bad madvise(0x3fffe000,4096,MADV_FREE) = 0  =>  madvise argument 3: MADV_FREE is not taken by Linux 2.6.24: MADV_FREE (from 4.5)
bad ugetrlimit(15,1082131772,1082131772,0,0,0) = 0  =>  ugetrlimit argument 1: 15 is not taken by Linux 2.6.24: RLIMIT_RTTIME (from 2.6.25)
ok  faccessat2(AT_FDCWD,"/a",W_OK,AT_EACCESS) = 0
bad faccessat2(AT_FDCWD,"/a",W_OK,AT_EMPTY_PATH) = 0  =>  faccessat2 argument 4: AT_EMPTY_PATH is not taken by Linux 2.6.24: AT_EMPTY_PATH (from 5.8)
bad Unknown syscall 407  =>  clock_nanosleep_time64   407  NOT IN 2.6.24 and no fallback is known
EOF
)

failures=0
while read -r verdict rest; do
  [ -n "$verdict" ] || continue
  line=${rest%%  =>  *}
  message=
  [[ $rest == *"  =>  "* ]] && message=${rest#*  =>  }
  rm -f "$work"/strace.*
  printf '4242 %s\n' "${line//\\n/$'\n'}" > "$work/strace.4242"
  out=$("$audit" --check "$work" 2>&1)
  status=$?
  why=
  if [ "$verdict" = ok ]; then
    [ $status = 0 ] || why="refused (status $status)"
  elif [ $status != 1 ]; then
    why="status $status, not 1"
  elif ! grep -qF -- "$message" <<< "$out"; then
    why="no message: $message"
  elif [[ $line != Unknown* ]] && ! grep -qE "^      in [^:]*: [0-9]+ ${message%% *}\(" <<< "$out"; then
    why="the trace line is not shown"
  fi
  if [ -n "$why" ]; then
    echo "FAIL: $line: $why"
    grep -v ' in 2.6.24$' <<< "$out" | tail -n 6 | sed 's/^/    /'
    failures=$((failures + 1))
  fi
done <<< "$cases"
[ $failures = 0 ] && echo "syscall audit rules: all cases judged as expected"
[ $failures = 0 ]
