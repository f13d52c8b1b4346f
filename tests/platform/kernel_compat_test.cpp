// The console build's file status: stat, lstat, fstat and fstatat through
// the kernel compatibility unit give what the kernel knows of each kind of
// file, and opendir and stdio, which use fstat inside the C library, work.
// The reference is the kernel's statx where it has one (the emulator's host);
// on a kernel without it the path and the descriptor must still agree.
#include "tests/support/test_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/stat.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What the kernel says of a file, field by field, as the tests compare it.
struct file_status {
    unsigned long long dev, ino, rdev;
    unsigned mode, nlink, uid, gid;
    long long size, blocks;
    long blksize;
    long long atime, mtime, ctime;
    long atime_ns, mtime_ns, ctime_ns;
};

file_status from_stat(const struct stat& s)
{
    return {s.st_dev,         s.st_ino,           s.st_rdev,         s.st_mode,
            s.st_nlink,       s.st_uid,           s.st_gid,          s.st_size,
            s.st_blocks,      (long)s.st_blksize, s.st_atim.tv_sec,  s.st_mtim.tv_sec,
            s.st_ctim.tv_sec, s.st_atim.tv_nsec,  s.st_mtim.tv_nsec, s.st_ctim.tv_nsec};
}

// The kernel's statx of (fd, path, flags); false when the kernel has none.
bool from_statx(int fd, const char* path, int flags, file_status& out)
{
    struct statx x;
    if (syscall(SYS_statx, fd, path, flags, STATX_BASIC_STATS, &x) != 0)
        return false;
    out = {makedev(x.stx_dev_major, x.stx_dev_minor),
           x.stx_ino,
           makedev(x.stx_rdev_major, x.stx_rdev_minor),
           x.stx_mode,
           x.stx_nlink,
           x.stx_uid,
           x.stx_gid,
           (long long)x.stx_size,
           (long long)x.stx_blocks,
           (long)x.stx_blksize,
           x.stx_atime.tv_sec,
           x.stx_mtime.tv_sec,
           x.stx_ctime.tv_sec,
           (long)x.stx_atime.tv_nsec,
           (long)x.stx_mtime.tv_nsec,
           (long)x.stx_ctime.tv_nsec};
    return true;
}

void expect_same(const file_status& a, const file_status& b, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(a.dev, b.dev);
    EXPECT_EQ(a.ino, b.ino);
    EXPECT_EQ(a.rdev, b.rdev);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.nlink, b.nlink);
    EXPECT_EQ(a.uid, b.uid);
    EXPECT_EQ(a.gid, b.gid);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.blocks, b.blocks);
    EXPECT_EQ(a.blksize, b.blksize);
    EXPECT_EQ(a.mtime, b.mtime);
    EXPECT_EQ(a.mtime_ns, b.mtime_ns);
    EXPECT_EQ(a.ctime, b.ctime);
    EXPECT_EQ(a.ctime_ns, b.ctime_ns);
    EXPECT_EQ(a.atime, b.atime);
    EXPECT_EQ(a.atime_ns, b.atime_ns);
}

class KernelCompat : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("kcompat");
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string dir;
};

} // namespace

// Each kind of file, by path (stat, lstat, fstatat) and by descriptor (fstat).
TEST_F(KernelCompat, EveryKindOfFileByPathAndByDescriptor)
{
    const std::string file = dir + "/file.txt", big = dir + "/big", fifo = dir + "/fifo",
                      link = dir + "/link";
    ASSERT_TRUE(file_write(file, "eight by"));
    // Times with nanoseconds, and a size past 4 GB: every field of 64 bits.
    const struct timespec times[2] = {{1000000001, 5}, {1234567890, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);
    close(fd);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("file.txt", link.c_str()), 0);

    struct {
        std::string path; // the file
        int nofollow;     // lstat rather than stat
        long long size;   // its expected size, -1 not checked
    } cases[] = {
        {file, 0, 8},        {big, 0, 5LL << 30}, {dir, 0, -1}, {fifo, 0, 0},
        {"/dev/null", 0, 0}, {link, 1, 8},        {link, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.nofollow ? " (not followed)" : ""));
        struct stat by_path;
        ASSERT_EQ(c.nofollow ? lstat(c.path.c_str(), &by_path) : stat(c.path.c_str(), &by_path), 0);
        struct stat by_at;
        ASSERT_EQ(fstatat(AT_FDCWD, c.path.c_str(), &by_at, c.nofollow ? AT_SYMLINK_NOFOLLOW : 0), 0);
        expect_same(from_stat(by_path), from_stat(by_at), "fstatat");
        if (c.size >= 0) {
            EXPECT_EQ(by_path.st_size, c.size); // the link's own size is its text's, also 8
        }
        file_status kernel;
        if (from_statx(AT_FDCWD, c.path.c_str(), c.nofollow ? AT_SYMLINK_NOFOLLOW : 0, kernel))
            expect_same(from_stat(by_path), kernel, "statx");
        if (c.nofollow)
            continue;
        int f = open(c.path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(f, 0);
        struct stat by_fd;
        ASSERT_EQ(fstat(f, &by_fd), 0);
        expect_same(from_stat(by_fd), from_stat(by_path), "fstat");
        close(f);
    }
    struct stat s;
    ASSERT_EQ(stat(file.c_str(), &s), 0);
    EXPECT_EQ(s.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(s.st_mtim.tv_nsec, 123456789);
}

// Descriptors without a name: a pipe and a file already removed.
TEST_F(KernelCompat, DescriptorsWithoutAName)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    struct stat s;
    ASSERT_EQ(fstat(p[0], &s), 0);
    EXPECT_TRUE(S_ISFIFO(s.st_mode));
    file_status kernel;
    if (from_statx(p[0], "", AT_EMPTY_PATH, kernel))
        expect_same(from_stat(s), kernel, "pipe");
    close(p[0]);
    close(p[1]);

    const std::string gone = dir + "/gone";
    int fd = open(gone.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "abc", 3), 3);
    ASSERT_EQ(unlink(gone.c_str()), 0);
    ASSERT_EQ(fstat(fd, &s), 0);
    EXPECT_EQ(s.st_size, 3);
    EXPECT_EQ(s.st_nlink, 0u);
    close(fd);
}

// Failures keep the kernel's answer.
TEST_F(KernelCompat, FailuresAreTheKernels)
{
    const std::string missing = dir + "/missing", through = dir + "/missing/x";
    struct stat s;
    struct {
        const char* what;
        std::function<int()> call;
        int error;
    } cases[] = {
        {"fstat of a closed descriptor", [&] { return fstat(999, &s); }, EBADF},
        {"stat of a missing file", [&] { return stat(missing.c_str(), &s); }, ENOENT},
        {"lstat below a missing directory", [&] { return lstat(through.c_str(), &s); }, ENOENT},
        {"fstatat with an unknown flag", [&] { return fstatat(AT_FDCWD, dir.c_str(), &s, 0x40000000); },
         EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errno = 0;
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(errno, c.error);
    }
}

// The C library's own users of fstat: a directory listing and a stdio read.
TEST_F(KernelCompat, DirectoriesAndStdioWork)
{
    ASSERT_TRUE(file_write(dir + "/a.txt", std::string(10000, 'a')));
    ASSERT_TRUE(file_write(dir + "/b.txt", "b"));
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << std::strerror(errno);
    int seen = 0;
    while (struct dirent* e = readdir(d))
        seen += std::string(e->d_name) == "a.txt" || std::string(e->d_name) == "b.txt";
    closedir(d);
    EXPECT_EQ(seen, 2);

    FILE* f = std::fopen((dir + "/a.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string got;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        got.append(buf, n);
    std::fclose(f);
    EXPECT_EQ(got, std::string(10000, 'a'));
}

// The other calls the C library makes only in their newer forms: the time of
// day, a pipe, and a resource limit set and read back.
TEST_F(KernelCompat, TimePipeAndLimits)
{
    struct timespec now;
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
    time_t t = 0, got = time(&t);
    EXPECT_EQ(got, t);
    EXPECT_GE(got, now.tv_sec);
    EXPECT_LE(got, now.tv_sec + 2);

    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "x", 1), 1);
    char c = 0;
    ASSERT_EQ(read(p[0], &c, 1), 1);
    EXPECT_EQ(c, 'x');
    close(p[0]);
    close(p[1]);

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct {
        rlim_t cur; // the soft limit set
    } cases[] = {{1 << 20}, {12345}, {saved.rlim_max}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cur);
        struct rlimit set = {c.cur, saved.rlim_max}, back;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &set), 0) << std::strerror(errno);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &back), 0);
        EXPECT_EQ(back.rlim_cur, c.cur);
        EXPECT_EQ(back.rlim_max, saved.rlim_max);
    }
    errno = 0;
    struct rlimit too_high = {saved.rlim_max, saved.rlim_max};
    EXPECT_EQ(setrlimit(12345, &too_high), -1);
    EXPECT_EQ(errno, EINVAL);
}
