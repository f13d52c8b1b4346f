// The atomic file write: new content goes into a temporary file beside the
// target, is synced, renamed over the target and the directory synced, so
// the old file stays whole until the new one is complete on disk. Used for
// documents and the config file.
#pragma once
#include <climits>
#include <cstddef>

const int ATOMIC_PATH_SIZE = PATH_MAX;           // bytes of a resolved path
const long long ATOMIC_WRITEBACK_STEP = 1 << 20; // bytes between writeback starts

// One replacement in progress.
struct atomic_file {
    int fd;                        // the temporary file; -1 when none is open
    int failed;                    // a write failed: commit refuses
    long long written;             // bytes written so far
    long long started;             // of them, bytes the disk was set writing
    char target[ATOMIC_PATH_SIZE]; // the file replaced, symbolic links followed
    char temp[ATOMIC_PATH_SIZE];   // the temporary file beside it
    char dir[ATOMIC_PATH_SIZE];    // the directory holding both
};

// Starts replacing path (links followed; the final file need not exist). A
// directory, a file the user may not write, or a path too long is refused.
// The new file takes over the old one's permission bits. Returns 0, or 1
// with nothing created.
int atomic_open(atomic_file& f, const char* path);
// Appends n bytes; a failure is kept for atomic_commit. Returns 0, or 1.
// Every ATOMIC_WRITEBACK_STEP bytes the disk is set writing what came so far,
// so that a long write's final sync waits for less.
int atomic_write(atomic_file& f, const char* p, size_t n);
// Syncs and renames the temporary file over the target, then syncs the
// directory. Returns 0, or 1 with the temporary file removed and the target
// untouched.
int atomic_commit(atomic_file& f);
// Drops the replacement: the temporary file is removed.
void atomic_abort(atomic_file& f);
