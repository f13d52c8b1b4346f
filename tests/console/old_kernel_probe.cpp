// A small console program for the old-kernel tool's test: makes system calls
// that Linux 2.6.24 answers differently from today's kernels and checks each
// answer against the kernel it is told it runs on.
//   old_kernel_probe today|2.6.24   the table of calls, then the registers,
//                                   threads, signals and fork (exit 1 on any
//                                   answer not as expected)
//   old_kernel_probe argv0          prints argv[0]
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// What a case passes as one argument.
enum probe_kind {
    LIT,     // the value itself
    NUL,     // a descriptor of /dev/null
    DIRFD,   // a descriptor of the directory /
    ROOT,    // the path "/"
    EMPTY,   // the path ""
    DEVNULL, // the path "/dev/null"
    BUF,     // a 4 KB buffer
    WORD,    // a futex word holding 0
};

struct probe_arg {
    probe_kind kind; // what is passed
    long value;      // LIT: the value
};

// One call, its arguments and its answer on each kernel.
struct probe_case {
    const char* what;  // the call as the output names it
    long nr;           // its number
    probe_arg args[6]; // its arguments
    int today;         // errno on today's kernel, 0 when it succeeds
    int old;           // errno on Linux 2.6.24
};

const probe_arg NONE = {LIT, 0};
const long ARM_CACHEFLUSH = 0xf0002;
const long CPU_CLOCK_OF_SELF = -6; // the scheduler CPU clock of process 0 (this one)
const long FUTEX_WAKE_PRIVATE_OP = 1 | 128;
const long FUTEX_WAIT_BITSET_REALTIME = 9 | 128 | 256;
const long OPEN_PATH = 010000000; // O_PATH
const long GET_PIPE_SIZE = 1032;  // F_GETPIPE_SZ

const probe_case CASES[] = {
    {"getpid", SYS_getpid, {NONE}, 0, 0},
    {"write(/dev/null)", SYS_write, {{NUL, 0}, {BUF, 0}, {LIT, 3}}, 0, 0},
    {"statx(/)", SYS_statx, {{LIT, AT_FDCWD}, {ROOT, 0}, {LIT, 0}, {LIT, 0x7ff}, {BUF, 0}}, 0, ENOSYS},
    {"pipe2(O_CLOEXEC)", SYS_pipe2, {{BUF, 0}, {LIT, O_CLOEXEC}}, 0, ENOSYS},
    {"cacheflush (ARM private call)", ARM_CACHEFLUSH, {{BUF, 0}, {BUF, 64}, {LIT, 0}}, 0, 0},
    {"fstatat64(fd, \"\", AT_EMPTY_PATH)",
     SYS_fstatat64,
     {{DIRFD, 0}, {EMPTY, 0}, {BUF, 0}, {LIT, 0x1000}},
     0,
     EINVAL},
    {"fstatat64(/, AT_SYMLINK_NOFOLLOW)",
     SYS_fstatat64,
     {{LIT, AT_FDCWD}, {ROOT, 0}, {BUF, 0}, {LIT, 0x100}},
     0,
     0},
    {"fstat64(fd)", SYS_fstat64, {{DIRFD, 0}, {BUF, 0}}, 0, 0},
    {"clock_gettime(CLOCK_BOOTTIME)", SYS_clock_gettime, {{LIT, 7}, {BUF, 0}}, 0, EINVAL},
    {"clock_getres(CLOCK_MONOTONIC_RAW)", SYS_clock_getres, {{LIT, 4}, {BUF, 0}}, 0, EINVAL},
    {"clock_gettime(CLOCK_MONOTONIC)", SYS_clock_gettime, {{LIT, 1}, {BUF, 0}}, 0, 0},
    {"clock_gettime(this process's CPU clock)",
     SYS_clock_gettime,
     {{LIT, CPU_CLOCK_OF_SELF}, {BUF, 0}},
     0,
     0},
    {"futex(WAKE_PRIVATE)", SYS_futex, {{WORD, 0}, {LIT, FUTEX_WAKE_PRIVATE_OP}, {LIT, 1}}, 0, 0},
    {"futex(WAIT_BITSET|CLOCK_REALTIME) on a changed word",
     SYS_futex,
     {{WORD, 0}, {LIT, FUTEX_WAIT_BITSET_REALTIME}, {LIT, 1}, {LIT, 0}, {LIT, 0}, {LIT, -1}},
     EAGAIN,
     ENOSYS},
    {"openat(/, O_PATH)", SYS_openat, {{LIT, AT_FDCWD}, {ROOT, 0}, {LIT, OPEN_PATH}}, 0, EINVAL},
    {"open(/dev/null, O_CLOEXEC)", SYS_open, {{DEVNULL, 0}, {LIT, O_RDONLY | O_CLOEXEC}}, 0, 0},
    {"ioctl(/dev/null, TCGETS)", SYS_ioctl, {{NUL, 0}, {LIT, TCGETS}, {BUF, 0}}, ENOTTY, ENOTTY},
    {"ioctl(/dev/null, FIOCLEX): a request the programs never make",
     SYS_ioctl,
     {{NUL, 0}, {LIT, FIOCLEX}},
     0,
     EINVAL},
    {"fcntl64(F_DUPFD_CLOEXEC)", SYS_fcntl64, {{NUL, 0}, {LIT, F_DUPFD_CLOEXEC}, {LIT, 0}}, 0, 0},
    {"fcntl64(F_GETPIPE_SZ) of /dev/null", SYS_fcntl64, {{NUL, 0}, {LIT, GET_PIPE_SIZE}}, EBADF, EINVAL},
};

alignas(8) char buf[4096];
int futex_word;

long probe_value(const probe_arg& a, int null_fd, int dir_fd)
{
    switch (a.kind) {
    case NUL:
        return null_fd;
    case DIRFD:
        return dir_fd;
    case ROOT:
        return (long)"/";
    case EMPTY:
        return (long)"";
    case DEVNULL:
        return (long)"/dev/null";
    case BUF:
        return (long)(buf + a.value);
    case WORD:
        futex_word = 0;
        return (long)&futex_word;
    default:
        return a.value;
    }
}

const char* probe_errno_name(int e)
{
    switch (e) {
    case 0:
        return "success";
    case ENOSYS:
        return "ENOSYS";
    case EINVAL:
        return "EINVAL";
    case EAGAIN:
        return "EAGAIN";
    case ENOTTY:
        return "ENOTTY";
    case EBADF:
        return "EBADF";
    default:
        return std::strerror(e);
    }
}

int probe_report(bool ok, const char* what, const char* got, const char* expected)
{
    std::printf("%s %-58s %s", ok ? "ok  " : "FAIL", what, got);
    if (!ok)
        std::printf(" (expected %s)", expected);
    std::printf("\n");
    return ok ? 0 : 1;
}

int probe_calls(bool old)
{
    int null_fd = open("/dev/null", O_RDWR);
    int dir_fd = open("/", O_RDONLY | O_DIRECTORY);
    if (null_fd < 0 || dir_fd < 0) {
        std::printf("FAIL cannot open /dev/null and /\n");
        return 1;
    }
    int failures = 0;
    for (const probe_case& c : CASES) {
        long a[6];
        for (int i = 0; i < 6; i++)
            a[i] = probe_value(c.args[i], null_fd, dir_fd);
        errno = 0;
        long r = syscall(c.nr, a[0], a[1], a[2], a[3], a[4], a[5]);
        int got = r == -1 ? errno : 0;
        int expected = old ? c.old : c.today;
        failures += probe_report(got == expected, c.what, probe_errno_name(got), probe_errno_name(expected));
    }
    return failures;
}

} // namespace

// probe_regs(nr, out, flags): makes call nr with r1-r6 and r8-r12 holding
// 101-106 and 108-112 and the flags (N, Z, C, V) set to `flags`, then stores
// r0-r12 and the flags after the call into out[0..13].
extern "C" void probe_regs(long nr, uint32_t* out, uint32_t flags);
asm(R"(
        .text
        .arm
        .global probe_regs
        .type   probe_regs, %function
probe_regs:
        push    {r4-r11, lr}
        push    {r1}
        mov     r7, r0
        msr     cpsr_f, r2
        mov     r0, #100
        mov     r1, #101
        mov     r2, #102
        mov     r3, #103
        mov     r4, #104
        mov     r5, #105
        mov     r6, #106
        mov     r8, #108
        mov     r9, #109
        mov     r10, #110
        mov     r11, #111
        mov     r12, #112
        svc     #0
        mrs     lr, cpsr
        push    {r0-r12, lr}
        ldr     r0, [sp, #56]
        mov     r1, #0
1:      ldr     r2, [sp, r1, lsl #2]
        str     r2, [r0, r1, lsl #2]
        add     r1, r1, #1
        cmp     r1, #14
        blt     1b
        add     sp, sp, #60
        pop     {r4-r11, pc}
        .size   probe_regs, . - probe_regs
)");

namespace {

// The registers and flags around a call that passes and one that 2.6.24
// refuses: all but r0 as they were.
int probe_registers(bool old)
{
    struct {
        const char* what; // the call
        long nr;          // its number
        long r0_old;      // r0 after it on 2.6.24 (0: any)
    } calls[] = {{"getpid", SYS_getpid, 0}, {"statx", SYS_statx, -ENOSYS}};
    const uint32_t flags[] = {0xf0000000u, 0x00000000u, 0xa0000000u};
    int failures = 0;
    for (const auto& c : calls)
        for (uint32_t f : flags) {
            uint32_t out[14];
            probe_regs(c.nr, out, f);
            bool ok = (out[13] & 0xf0000000u) == f && (!old || c.r0_old == 0 || (int32_t)out[0] == c.r0_old);
            for (int i = 1; i <= 12; i++)
                ok = ok && out[i] == (i == 7 ? (uint32_t)c.nr : 100u + i);
            char what[96], got[64];
            std::snprintf(what, sizeof what, "registers and flags %08x around %s", (unsigned)f, c.what);
            std::snprintf(got, sizeof got, "r0 %d, flags %08x", (int)out[0],
                          (unsigned)(out[13] & 0xf0000000u));
            failures += probe_report(ok, what, got, "r1-r12 and the flags as they were");
        }
    return failures;
}

void* probe_thread(void* arg)
{
    *(volatile int*)arg = 42;
    return arg;
}

volatile sig_atomic_t caught;

void probe_on_signal(int sig)
{
    caught = sig;
}

// The calls the rewrite leaves as they are (clone, rt_sigreturn) still work.
// The thread is joined once it has ended: the C library's waiting join
// needs FUTEX_WAIT_BITSET (2.6.25), which 2.6.24 refuses, and then aborts.
int probe_untouched()
{
    int failures = 0;
    volatile int value = 0;
    pthread_t t;
    void* back = nullptr;
    bool ok = pthread_create(&t, nullptr, probe_thread, (void*)&value) == 0;
    int joined = EBUSY;
    for (int i = 0; ok && joined == EBUSY && i < 10000; i++) {
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
        joined = pthread_tryjoin_np(t, &back);
    }
    ok = ok && joined == 0 && back == (void*)&value && value == 42;
    failures += probe_report(ok, "a thread started and joined", ok ? "yes" : "no", "yes");

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = probe_on_signal;
    sigemptyset(&sa.sa_mask);
    ok = sigaction(SIGUSR1, &sa, nullptr) == 0 && raise(SIGUSR1) == 0 && caught == SIGUSR1;
    failures += probe_report(ok, "a signal handled and returned from", ok ? "yes" : "no", "yes");

    pid_t pid = fork();
    if (pid == 0)
        _exit(7);
    int status = 0;
    ok = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 7;
    failures += probe_report(ok, "a child forked and waited for", ok ? "yes" : "no", "yes");
    return failures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "argv0") == 0) {
        std::printf("%s\n", argv[0]);
        return 0;
    }
    if (argc != 2 || (std::strcmp(argv[1], "today") != 0 && std::strcmp(argv[1], "2.6.24") != 0)) {
        std::fprintf(stderr, "usage: old_kernel_probe today|2.6.24|argv0\n");
        return 2;
    }
    bool old = std::strcmp(argv[1], "2.6.24") == 0;
    int failures = probe_calls(old) + probe_registers(old) + probe_untouched();
    std::printf("%d of the answers not as Linux %s gives them\n", failures, old ? "2.6.24" : "today");
    return failures ? 1 : 0;
}
