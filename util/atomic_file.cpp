// The atomic file write. Temporary files are named ".inkquill-PID-N.tmp":
// hidden, and recognisable as the program's own.
#include "util/atomic_file.h"

#include "util/temp_clean.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const int LINK_HOPS_MAX = 40;  // links followed before giving up
static const int TEMP_ATTEMPTS = 100; // temporary names tried

// Copies s into dst (size bytes). 1 when it does not fit.
static int copy_bounded(char* dst, size_t size, const char* s)
{
    size_t n = strnlen(s, size);
    if (n >= size)
        return 1;
    std::memcpy(dst, s, n + 1);
    return 0;
}

// Follows symbolic links from path to the file they finally name (which
// need not exist yet). 1 when a link cannot be read, loops or is too long.
static int path_follow(const char* path, char* real, size_t size)
{
    if (copy_bounded(real, size, path))
        return 1;
    for (int hop = 0; hop < LINK_HOPS_MAX; hop++) {
        struct stat st;
        if (lstat(real, &st) != 0)
            return errno == ENOENT ? 0 : 1;
        if (!S_ISLNK(st.st_mode))
            return 0;
        char link[ATOMIC_PATH_SIZE];
        ssize_t n = readlink(real, link, sizeof link - 1);
        if (n < 0)
            return 1;
        link[n] = 0;
        if (link[0] == '/') {
            if (copy_bounded(real, size, link))
                return 1;
            continue;
        }
        // A relative link is relative to the directory holding it.
        const char* slash = std::strrchr(real, '/');
        size_t dir_len = slash ? (size_t)(slash - real) + 1 : 0;
        if (dir_len + (size_t)n >= size)
            return 1;
        std::memcpy(real + dir_len, link, (size_t)n + 1);
    }
    return 1;
}

// The directory part of path into dir ("." for a bare name, "/" for the root).
static void dir_of(const char* path, char* dir)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::memcpy(dir, ".", 2);
        return;
    }
    size_t n = (size_t)(slash - path);
    if (n == 0)
        n = 1; // the root directory
    std::memcpy(dir, path, n);
    dir[n] = 0;
}

// Creates a fresh temporary file in f.dir. 0, or 1 when none could be made.
static int temp_create(atomic_file& f)
{
    static unsigned serial; // keeps temporary names apart within this process
    const char* dir = std::strcmp(f.dir, "/") == 0 ? "" : f.dir;
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; attempt++) {
        int n = std::snprintf(f.temp, sizeof f.temp, "%s/" TEMP_SAVE_PREFIX "%ld-%u" TEMP_SAVE_SUFFIX, dir,
                              (long)getpid(), serial++);
        if (n < 0 || n >= (int)sizeof f.temp)
            return 1;
        f.fd = open(f.temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f.fd >= 0)
            return 0;
        if (errno != EEXIST)
            return 1;
    }
    return 1;
}

int atomic_open(atomic_file& f, const char* path)
{
    f.fd = -1;
    f.failed = 0;
    f.written = f.started = 0;
    if (!path || !path[0] || path_follow(path, f.target, sizeof f.target))
        return 1;
    struct stat old_st;
    int have_old = stat(f.target, &old_st) == 0;
    if (have_old && S_ISDIR(old_st.st_mode))
        return 1;
    // A file the user may not write stays as it is, as it would if it were
    // opened for writing in place.
    if (have_old && faccessat(AT_FDCWD, f.target, W_OK, AT_EACCESS) != 0)
        return 1;
    dir_of(f.target, f.dir);
    if (temp_create(f))
        return 1;
    if (have_old) {
        // The new file takes over the old one's permission bits.
        mode_t want = old_st.st_mode & 07777;
        struct stat new_st;
        if (fstat(f.fd, &new_st) != 0 || ((new_st.st_mode & 07777) != want && fchmod(f.fd, want) != 0)) {
            atomic_abort(f);
            return 1;
        }
    }
    return 0;
}

int atomic_write(atomic_file& f, const char* p, size_t n)
{
    while (n > 0 && !f.failed) {
        ssize_t put = write(f.fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            f.failed = 1;
            break;
        }
        p += put;
        n -= (size_t)put;
        f.written += put;
    }
    if (!f.failed && f.written - f.started >= ATOMIC_WRITEBACK_STEP) {
        // Only a hint: a file system that cannot is synced all at commit.
        sync_file_range(f.fd, f.started, f.written - f.started, SYNC_FILE_RANGE_WRITE);
        f.started = f.written;
    }
    return f.failed;
}

// Makes sure the directory entry of a rename reaches the disk; file systems
// that cannot sync a directory simply skip it.
static void dir_sync(const char* dir)
{
    int fd = open(dir, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

int atomic_commit(atomic_file& f)
{
    int failed = f.failed || f.fd < 0;
    if (!failed && fsync(f.fd) != 0)
        failed = 1;
    if (f.fd >= 0 && close(f.fd) != 0)
        failed = 1;
    f.fd = -1;
    if (!failed && rename(f.temp, f.target) != 0)
        failed = 1;
    if (failed) {
        unlink(f.temp);
        return 1;
    }
    dir_sync(f.dir);
    return 0;
}

void atomic_abort(atomic_file& f)
{
    if (f.fd < 0)
        return;
    close(f.fd);
    f.fd = -1;
    unlink(f.temp);
}
