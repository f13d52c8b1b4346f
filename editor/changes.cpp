// The hooks of the document's changes, and the calls that pass them on.
#include "editor/changes.h"

// Passes change notices through one static record of function pointers, each tested before its
// call, and turns stat results into file stamps and compares them. Static storage starts the
// record zeroed, so calls made before changes_hooks_set do nothing.
static changes_hooks hooks;         // whom the calls go to; null: nobody
static const changes_source none{}; // the source while nobody keeps it

void changes_hooks_set(const changes_hooks& set)
{
    hooks = set;
}

void changes_touch(int a, int b)
{
    if (hooks.touch)
        hooks.touch(a, b);
}

void changes_reset()
{
    if (hooks.reset)
        hooks.reset();
}

void changes_source_set(const changes_source* src)
{
    if (hooks.source_set)
        hooks.source_set(src);
}

const changes_source& changes_source_get()
{
    // The fallback is static, so the returned reference stays valid; its known is 0.
    return hooks.source_get ? hooks.source_get() : none;
}

void changes_source_keep(const changes_source& src)
{
    if (hooks.source_keep)
        hooks.source_keep(src);
}

static int64_t nanoseconds(const struct timespec& t)
{
    // Widened before multiplying, so a 32-bit tv_sec cannot overflow: 2 s and 5 ns give
    // 2000000005.
    return (int64_t)t.tv_sec * 1000000000 + (int64_t)t.tv_nsec;
}

void changes_stamp_take(changes_source& src, const struct stat& st)
{
    src.size = (uint32_t)st.st_size;
    src.mtime = (int64_t)st.st_mtime;
    src.dev = (uint64_t)st.st_dev;
    src.ino = (uint64_t)st.st_ino;
    src.mtime_ns = nanoseconds(st.st_mtim);
    src.ctime_ns = nanoseconds(st.st_ctim);
}

int changes_stamp_same(const changes_source& src, const struct stat& st)
{
    // Compared in 64 bits: a file over 4 GiB cannot match on its low 32 bits.
    return S_ISREG(st.st_mode) && (uint64_t)st.st_size == (uint64_t)src.size &&
           (uint64_t)st.st_dev == src.dev && (uint64_t)st.st_ino == src.ino &&
           nanoseconds(st.st_mtim) == src.mtime_ns && nanoseconds(st.st_ctim) == src.ctime_ns;
}
