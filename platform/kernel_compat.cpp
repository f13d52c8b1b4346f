// What the C library asks of the kernel, the way the console's kernel (Linux
// 2.6.24) serves it, for every caller in the console programs: our own code,
// the C library's internals (opendir, stdio sizing its buffers, getcwd...),
// SDL and SDL_image. The library (glibc 2.36) is made for kernels from 3.2
// and, for the calls below, has no way back to what 2.6.24 has.
//
// File status.
// The static C library (glibc 2.36, made for kernels from 3.2) funnels every
// stat, lstat, fstat and fstatat through one function, __fstatat64_time64,
// which tries statx (Linux 4.11) and then fstatat64 with AT_EMPTY_PATH and an
// empty path for fstat (Linux 2.6.39). 2.6.24 has no statx and refuses that
// flag with EINVAL, so without this unit every fstat and opendir fails there.
//
// This unit defines the three entry points of the library's fstatat64 member
// (__fstatat64_time64, __fstatat64, fstatat64), so the linker never takes
// that member and every caller comes here. An empty path with AT_EMPTY_PATH
// goes to the kernel's fstat64 (197); anything else to its fstatat64 (327)
// with only the flag 2.6.24 knows. Both calls exist since 2.6.16 and answer
// the same on every later kernel.
//
// Three more entries of the library that newer kernels alone serve:
//   time        asks for CLOCK_REALTIME_COARSE (2.6.32), ignores the EINVAL
//               and returns whatever was on the stack: here CLOCK_REALTIME;
//   pipe        is pipe2 (2.6.27): here the kernel's pipe;
//   setrlimit, getrlimit   are prlimit64 (2.6.36) with 64-bit offsets: here
//               the kernel's setrlimit and ugetrlimit.
// Each member of the library is replaced whole (every global it defines), so
// the linker never takes the library's. Console build only.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// With 64-bit file offsets and 32-bit time_t (the console build's flags),
// the C library's struct stat is the ARM kernel's struct stat64.
static_assert(sizeof(struct stat) == 104 && sizeof(struct stat64) == 104,
              "struct stat must be the kernel's stat64");
static_assert(sizeof(time_t) == 4, "the console build has a 32-bit time_t");

// The C library's internal status record with 64-bit times, which its own
// callers pass to __fstatat64_time64 (its layout: 112 bytes on ARM EABI).
struct kc_timespec64 {
    int64_t tv_sec;  // seconds
    int32_t tv_nsec; // nanoseconds
    int32_t pad;     // to the 8-byte size of the record
};
struct kc_stat64_t64 {
    uint64_t st_dev;       // device of the file system
    uint64_t st_ino;       // inode number
    uint32_t st_mode;      // type and permissions
    uint32_t st_nlink;     // hard links
    uint32_t st_uid;       // owner
    uint32_t st_gid;       // group
    uint64_t st_rdev;      // device, for a device file
    int64_t st_size;       // size in bytes
    int32_t st_blksize;    // preferred I/O size
    int32_t pad;           // alignment of st_blocks
    int64_t st_blocks;     // 512-byte blocks allocated
    kc_timespec64 st_atim; // last access
    kc_timespec64 st_mtim; // last modification
    kc_timespec64 st_ctim; // last status change
};
static_assert(sizeof(kc_stat64_t64) == 112, "the C library's time64 status record");

// The kernel's answer in its own stat64 record; -1 and errno on failure.
static int kc_kernel_stat(int fd, const char* path, struct stat* st, int flag)
{
    long r;
    if ((flag & AT_EMPTY_PATH) && path && path[0] == '\0') {
        // The descriptor itself: what AT_EMPTY_PATH means with an empty path.
        r = syscall(SYS_fstat64, fd, st);
    } else {
        // AT_EMPTY_PATH does nothing with a non-empty path; AT_NO_AUTOMOUNT is
        // what a stat did anyway before the flag existed. Any other unknown
        // bit still reaches the kernel, which refuses it.
        r = syscall(SYS_fstatat64, fd, path, st, flag & ~(AT_EMPTY_PATH | AT_NO_AUTOMOUNT));
    }
    return r == 0 ? 0 : -1;
}

extern "C" {

int __fstatat64_time64(int fd, const char* path, kc_stat64_t64* buf, int flag);
int __fstatat64(int fd, const char* path, struct stat64* buf, int flag);
int fstatat64(int fd, const char* path, struct stat64* buf, int flag);

int __fstatat64_time64(int fd, const char* path, kc_stat64_t64* buf, int flag)
{
    struct stat k;
    if (kc_kernel_stat(fd, path, &k, flag) != 0)
        return -1;
    std::memset(buf, 0, sizeof *buf);
    buf->st_dev = k.st_dev;
    buf->st_ino = k.st_ino;
    buf->st_mode = k.st_mode;
    buf->st_nlink = k.st_nlink;
    buf->st_uid = k.st_uid;
    buf->st_gid = k.st_gid;
    buf->st_rdev = k.st_rdev;
    buf->st_size = k.st_size;
    buf->st_blksize = (int32_t)k.st_blksize;
    buf->st_blocks = k.st_blocks;
    // Signed 32-bit seconds widened, as the library's own fallback does.
    buf->st_atim = {(int64_t)k.st_atim.tv_sec, (int32_t)k.st_atim.tv_nsec, 0};
    buf->st_mtim = {(int64_t)k.st_mtim.tv_sec, (int32_t)k.st_mtim.tv_nsec, 0};
    buf->st_ctim = {(int64_t)k.st_ctim.tv_sec, (int32_t)k.st_ctim.tv_nsec, 0};
    return 0;
}

// The 32-bit-time entry: the kernel's record is the caller's.
int __fstatat64(int fd, const char* path, struct stat64* buf, int flag)
{
    return kc_kernel_stat(fd, path, (struct stat*)buf, flag);
}

int fstatat64(int fd, const char* path, struct stat64* buf, int flag)
{
    return kc_kernel_stat(fd, path, (struct stat*)buf, flag);
}

// ---- time ----

int64_t __time64(int64_t* t);
time_t __time(time_t* t);
time_t time(time_t* t) noexcept;

int64_t __time64(int64_t* t)
{
    struct timespec now;
    if (syscall(SYS_clock_gettime, CLOCK_REALTIME, &now) != 0)
        return -1;
    if (t)
        *t = now.tv_sec;
    return now.tv_sec;
}

time_t __time(time_t* t)
{
    int64_t now = __time64(nullptr);
    if (t)
        *t = (time_t)now;
    return (time_t)now;
}

time_t time(time_t* t) noexcept
{
    return __time(t);
}

// ---- pipe ----

int __pipe(int fds[2]);
int pipe(int fds[2]) noexcept;

int __pipe(int fds[2])
{
    return syscall(SYS_pipe, fds) == 0 ? 0 : -1;
}

int pipe(int fds[2]) noexcept
{
    return __pipe(fds);
}

// ---- setrlimit and getrlimit ----

// The kernel's own record: 32-bit limits, all ones for no limit.
struct kc_rlimit32 {
    uint32_t cur; // soft limit
    uint32_t max; // hard limit
};

static uint32_t kc_limit32(uint64_t v)
{
    return v >= 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)v;
}

int __setrlimit64(int resource, const struct rlimit64* limit);
int setrlimit64(__rlimit_resource_t resource, const struct rlimit64* limit) noexcept;
int __setrlimit(int resource, const kc_rlimit32* limit);
int __getrlimit64(int resource, struct rlimit64* limit);
int getrlimit64(__rlimit_resource_t resource, struct rlimit64* limit) noexcept;
// The 32-bit-offset name, which our headers send to setrlimit64.
int kc_setrlimit32(int resource, const kc_rlimit32* limit) __asm__("setrlimit");

int __setrlimit64(int resource, const struct rlimit64* limit)
{
    kc_rlimit32 k = {kc_limit32(limit->rlim_cur), kc_limit32(limit->rlim_max)};
    return syscall(SYS_setrlimit, resource, &k) == 0 ? 0 : -1;
}

int setrlimit64(__rlimit_resource_t resource, const struct rlimit64* limit) noexcept
{
    return __setrlimit64((int)resource, limit);
}

int __setrlimit(int resource, const kc_rlimit32* limit)
{
    return syscall(SYS_setrlimit, resource, limit) == 0 ? 0 : -1;
}

int kc_setrlimit32(int resource, const kc_rlimit32* limit)
{
    return __setrlimit(resource, limit);
}

static uint64_t kc_limit64(uint32_t v)
{
    return v == 0xFFFFFFFFu ? ~0ull : v;
}

int __getrlimit64(int resource, struct rlimit64* limit)
{
    kc_rlimit32 k;
    if (syscall(SYS_ugetrlimit, resource, &k) != 0)
        return -1;
    limit->rlim_cur = kc_limit64(k.cur);
    limit->rlim_max = kc_limit64(k.max);
    return 0;
}

int getrlimit64(__rlimit_resource_t resource, struct rlimit64* limit) noexcept
{
    return __getrlimit64((int)resource, limit);
}

} // extern "C"
