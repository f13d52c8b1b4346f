// The rules: what Linux 2.6.24 for ARM EABI refuses of the calls a console
// program makes. Each value with the kernel version that added it; a call,
// flag or operation that came later gets 2.6.24's answer (ENOSYS for a call
// it lacks, EINVAL for a flag or clock it does not know, ENOSYS for a futex
// operation it does not know, as its do_futex answers).
#include "tools/oldkernel/oldkernel_rules.h"

#include "tools/oldkernel/oldkernel_format.h"

#include <cerrno>

#define OK_COUNT(a) (int)(sizeof(a) / sizeof((a)[0]))

// futex operations, with or without FUTEX_PRIVATE_FLAG (128, 2.6.22): the
// mask leaves that bit out. FUTEX_CLOCK_REALTIME (256, 2.6.28) and
// WAIT_BITSET/WAKE_BITSET (9/10, 2.6.25) match none, nor does anything later
// (WAIT_REQUEUE_PI 11, CMP_REQUEUE_PI 12: 2.6.31; LOCK_PI2 13: 5.14).
static const uint32_t OK_FUTEX_MASK = ~128u;
static const ok_value OK_FUTEX_OPS[] = {
    {OK_FUTEX_MASK, 0, "FUTEX_WAIT", "2.5"},
    {OK_FUTEX_MASK, 1, "FUTEX_WAKE", "2.5"},
    {OK_FUTEX_MASK, 2, "FUTEX_FD", "2.5 (gone in 2.6.26)"},
    {OK_FUTEX_MASK, 3, "FUTEX_REQUEUE", "2.5"},
    {OK_FUTEX_MASK, 4, "FUTEX_CMP_REQUEUE", "2.6.7"},
    {OK_FUTEX_MASK, 5, "FUTEX_WAKE_OP", "2.6.14"},
    {OK_FUTEX_MASK, 6, "FUTEX_LOCK_PI", "2.6.18"},
    {OK_FUTEX_MASK, 7, "FUTEX_UNLOCK_PI", "2.6.18"},
    {OK_FUTEX_MASK, 8, "FUTEX_TRYLOCK_PI", "2.6.18"},
};

// fcntl commands (ARM EABI numbers).
static const ok_value OK_FCNTL_CMDS[] = {
    {~0u, 0, "F_DUPFD", "1.0"},
    {~0u, 1, "F_GETFD", "1.0"},
    {~0u, 2, "F_SETFD", "1.0"},
    {~0u, 3, "F_GETFL", "1.0"},
    {~0u, 4, "F_SETFL", "1.0"},
    {~0u, 5, "F_GETLK", "1.0"},
    {~0u, 6, "F_SETLK", "1.0"},
    {~0u, 7, "F_SETLKW", "1.0"},
    {~0u, 8, "F_SETOWN", "1.0"},
    {~0u, 9, "F_GETOWN", "1.0"},
    {~0u, 10, "F_SETSIG", "2.4"},
    {~0u, 11, "F_GETSIG", "2.4"},
    {~0u, 12, "F_GETLK64", "2.4"},
    {~0u, 13, "F_SETLK64", "2.4"},
    {~0u, 14, "F_SETLKW64", "2.4"},
    {~0u, 1024, "F_SETLEASE", "2.4"},
    {~0u, 1025, "F_GETLEASE", "2.4"},
    {~0u, 1026, "F_NOTIFY", "2.4"},
    {~0u, 1030, "F_DUPFD_CLOEXEC", "2.6.24"},
};

// ioctl requests: the ones the console programs and their tests make that
// 2.6.24 serves (found in qemu-arm -strace traces and the device code; the
// pseudo-terminal ones are the C library's grantpt, unlockpt and ptsname).
// EVIOCGBIT and EVIOCGNAME carry the buffer's length in the request, so
// only their type, number and direction are compared. EVIOCGABS has the
// 20-byte record of 2.6.24 (2.6.24 answers the 24-byte request of today's
// headers too, filling the first 20 bytes: resolution came in 2.6.31).
static const ok_value OK_IOCTLS[] = {
    {~0u, 0x5401, "TCGETS", "1.0"},
    {~0u, 0x5402, "TCSETS", "1.0"},
    {~0u, 0x5403, "TCSETSW", "1.0"},
    {~0u, 0x5404, "TCSETSF", "1.0"},
    {~0u, 0x5413, "TIOCGWINSZ", "1.0"},
    {~0u, 0x541B, "FIONREAD", "1.0"},
    {~0u, 0x80045430u, "TIOCGPTN", "2.2"},
    {~0u, 0x40045431u, "TIOCSPTLCK", "2.2"},
    {~0u, 0x4B3A, "KDSETMODE", "1.0"},
    {~0u, 0x4600, "FBIOGET_VSCREENINFO", "2.0"},
    {~0u, 0x4602, "FBIOGET_FSCREENINFO", "2.0"},
    {0xC000FFE0u, 0x80004520u, "EVIOCGBIT(any type, any length)", "2.4"},
    {0xC000FFFFu, 0x80004506u, "EVIOCGNAME(any length)", "2.4"},
    {0xFFFFFFC0u, 0x80144540u, "EVIOCGABS(any axis), 20 bytes", "2.4"},
    {0xFFFFFFC0u, 0x80184540u, "EVIOCGABS(any axis), 24 bytes", "2.6.31 (served by 2.6.24 as 20)"},
    {~0u, 0x5501, "UI_DEV_CREATE", "2.4"},
    {~0u, 0x5502, "UI_DEV_DESTROY", "2.4"},
    {~0u, 0x40045564u, "UI_SET_EVBIT", "2.4"},
    {~0u, 0x40045565u, "UI_SET_KEYBIT", "2.4"},
    {~0u, 0x40045567u, "UI_SET_ABSBIT", "2.4"},
};

// open flags 2.6.24 knows on ARM: O_ACCMODE (3) and O_CREAT (0100) up to
// O_CLOEXEC (02000000, 2.6.23), every bit between them.
static const uint32_t OK_OPEN_FLAGS = 03u | 03777700u;

static const ok_rule OK_RULES[] = {
    // calls lo hi kind arg errno limit values count refused
    // pipe2, dup3, eventfd2, epoll_create1, inotify_init1 (2.6.27), prlimit64
    // (2.6.36), getrandom (3.17), statx (4.11), rseq (4.18), clock_gettime64
    // (5.1), faccessat2 (5.8)...
    {"calls 353 and up", 353, 0xf0000, OK_KIND_CALL, 7, ENOSYS, 0, nullptr, 0,
     "a call after 2.6.24's last (352, fallocate)"},
    {"ARM private calls after set_tls", 0xf0006, 0xffffffffu, OK_KIND_CALL, 7, ENOSYS, 0, nullptr, 0,
     "2.6.24 has 0xf0001-0xf0005 (breakpoint, cacheflush, usr26, usr32, set_tls)"},
    {"timerfd_create", 350, 350, OK_KIND_CALL, 7, ENOSYS, 0, nullptr, 0,
     "2.6.25 (the number's older timerfd call was disabled in 2.6.23)"},
    {"fstatat64", 327, 327, OK_KIND_FLAGS, 3, EINVAL, 0x100, nullptr, 0,
     "any flag but AT_SYMLINK_NOFOLLOW: AT_NO_AUTOMOUNT 0x800 (2.6.38), AT_EMPTY_PATH 0x1000 (2.6.39)"},
    {"futex", 240, 240, OK_KIND_ONEOF, 1, ENOSYS, 0, OK_FUTEX_OPS, OK_COUNT(OK_FUTEX_OPS),
     "WAIT_BITSET, WAKE_BITSET (2.6.25), FUTEX_CLOCK_REALTIME (2.6.28), the requeue-PI operations (2.6.31)"},
    // The real 2.6.24 ignores open flags it does not know; refusing them is
    // stricter, so that code counting on a newer flag's meaning is caught.
    {"open", 5, 5, OK_KIND_FLAGS, 1, EINVAL, OK_OPEN_FLAGS, nullptr, 0,
     "flags after O_CLOEXEC: __O_SYNC 04000000 (2.6.33), O_PATH 010000000 (2.6.39), __O_TMPFILE 020000000 "
     "(3.11)"},
    {"openat", 322, 322, OK_KIND_FLAGS, 2, EINVAL, OK_OPEN_FLAGS, nullptr, 0,
     "flags after O_CLOEXEC: __O_SYNC 04000000 (2.6.33), O_PATH 010000000 (2.6.39), __O_TMPFILE 020000000 "
     "(3.11)"},
    {"timer_create", 257, 257, OK_KIND_ABOVE, 0, EINVAL, 3, nullptr, 0,
     "clocks after CLOCK_THREAD_CPUTIME_ID 3: MONOTONIC_RAW 4 (2.6.28), REALTIME_COARSE 5, MONOTONIC_COARSE "
     "6 "
     "(2.6.32), BOOTTIME 7 (2.6.39), the alarm clocks 8, 9 (3.0), TAI 11 (3.10); negative CPU clocks are "
     "2.6.12's"},
    {"clock_settime, clock_gettime, clock_getres, clock_nanosleep", 262, 265, OK_KIND_ABOVE, 0, EINVAL, 3,
     nullptr, 0,
     "clocks after CLOCK_THREAD_CPUTIME_ID 3: MONOTONIC_RAW 4 (2.6.28), REALTIME_COARSE 5, MONOTONIC_COARSE "
     "6 "
     "(2.6.32), BOOTTIME 7 (2.6.39), the alarm clocks 8, 9 (3.0), TAI 11 (3.10); negative CPU clocks are "
     "2.6.12's"},
    {"fcntl", 55, 55, OK_KIND_ONEOF, 1, EINVAL, 0, OK_FCNTL_CMDS, OK_COUNT(OK_FCNTL_CMDS),
     "F_SETOWN_EX/F_GETOWN_EX (2.6.32), F_SETPIPE_SZ/F_GETPIPE_SZ (2.6.35), F_OFD_* (3.15), seals (3.17)"},
    {"fcntl64", 221, 221, OK_KIND_ONEOF, 1, EINVAL, 0, OK_FCNTL_CMDS, OK_COUNT(OK_FCNTL_CMDS),
     "F_SETOWN_EX/F_GETOWN_EX (2.6.32), F_SETPIPE_SZ/F_GETPIPE_SZ (2.6.35), F_OFD_* (3.15), seals (3.17)"},
    {"mremap", 163, 163, OK_KIND_FLAGS, 3, EINVAL, 3, nullptr, 0,
     "flags but MREMAP_MAYMOVE and MREMAP_FIXED: MREMAP_DONTUNMAP (5.7)"},
    // 2.6.24 answers an unknown request with ENOTTY or EINVAL, by driver.
    {"ioctl", 54, 54, OK_KIND_ONEOF, 1, EINVAL, 0, OK_IOCTLS, OK_COUNT(OK_IOCTLS),
     "any request but the ones the programs use that 2.6.24 serves"},
};

const ok_rule* ok_rules(int& count)
{
    count = OK_COUNT(OK_RULES);
    return OK_RULES;
}

std::vector<uint32_t> ok_rules_table(int log_fd)
{
    std::vector<uint32_t> t = {OK_TABLE_MAGIC, (uint32_t)log_fd, (uint32_t)OK_COUNT(OK_RULES)};
    for (const ok_rule& r : OK_RULES) {
        uint32_t pairs = r.kind == OK_KIND_ONEOF ? (uint32_t)r.nvalues : r.kind == OK_KIND_CALL ? 0 : 1;
        t.insert(t.end(), {(uint32_t)r.kind, r.lo, r.hi, (uint32_t)r.arg, (uint32_t)r.err, pairs});
        if (r.kind == OK_KIND_FLAGS)
            t.insert(t.end(), {~r.limit, 0}); // the bits refused
        else if (r.kind == OK_KIND_ABOVE)
            t.insert(t.end(), {0, r.limit});
        else if (r.kind == OK_KIND_ONEOF)
            for (int i = 0; i < r.nvalues; i++)
                t.insert(t.end(), {r.values[i].mask, r.values[i].value});
    }
    return t;
}
