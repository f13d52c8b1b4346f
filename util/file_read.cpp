// Safe opening of the files the program reads.
//
// The file is opened with O_NONBLOCK, so that opening a FIFO without a
// writer returns at once instead of waiting for one, and is then checked
// with fstat on the descriptor itself (no window between a check and the
// open). Only then are reads switched back to blocking.
#include "util/file_read.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int file_open_read(const char* path, long long max_bytes)
{
    if (!path || !path[0])
        return -1;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || (long long)st.st_size > max_bytes) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

FILE* file_fopen_read(const char* path, long long max_bytes)
{
    int fd = file_open_read(path, max_bytes);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "r");
    if (!f)
        close(fd);
    return f;
}

char* file_read_whole(const char* path, long long max_bytes, size_t* len)
{
    if (len)
        *len = 0;
    int fd = file_open_read(path, max_bytes);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return nullptr;
    }
    // The size was checked; a file that grows meanwhile is read only as far
    // as it was, one that shrinks as far as it goes.
    size_t want = (size_t)st.st_size;
    char* buf = static_cast<char*>(std::malloc(want + 1));
    if (!buf) {
        close(fd);
        return nullptr;
    }
    size_t got = 0;
    while (got < want) {
        ssize_t n = read(fd, buf + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::free(buf);
            close(fd);
            return nullptr;
        }
        if (n == 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    buf[got] = 0;
    if (len)
        *len = got;
    return buf;
}
