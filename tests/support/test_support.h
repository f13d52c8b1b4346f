// Shared test fixtures: temporary directories and files.
#pragma once
#include <string>
#include <vector>

// A fresh directory under /tmp (mkdtemp); tag makes it recognisable. While
// replays are kept (IQ_REPLAY_KEEP), its name depends only on the running
// test and how many it made before.
std::string tmp_dir_make(const char* tag);
// IQ_REPLAY_KEEP: where replay_run keeps what each replay left, or null.
const char* replay_keep_dir();
// The running test as "Suite.Name" (slashes of parameterised names made safe).
std::string current_test_name();
// Removes a directory tree (files, links, subdirectories).
void tmp_dir_remove(const std::string& path);
// Whole-file read; "" when the file cannot be read (see file_exists).
std::string file_read(const std::string& path);
bool file_exists(const std::string& path);
// Writes the bytes exactly; returns false on failure.
bool file_write(const std::string& path, const std::string& bytes);

// A disk that fills up: while one of these lives, every write past `bytes`
// bytes of a file fails (RLIMIT_FSIZE, with SIGXFSZ ignored).
struct file_size_limit {
    explicit file_size_limit(unsigned long bytes);
    ~file_size_limit();
    bool ok;                 // the limit is in force
    unsigned long saved_cur; // the limit before
};
