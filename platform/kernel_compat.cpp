// File status the way the console's kernel (Linux 2.6.24) serves it, for
// every caller in the console programs: our own code, the C library's
// internals (opendir, stdio sizing its buffers, getcwd...), SDL and SDL_image.
//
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
// the same on every later kernel. Console build only.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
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

} // extern "C"
