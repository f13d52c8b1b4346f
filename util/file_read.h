// Opening the files the program reads (documents, the config file, help,
// pictures, the keyboard skin) safely: only a regular file (after following
// links) is read, a FIFO or device is refused without blocking on it, and a
// file larger than its reader can use is refused before anything is read.
#pragma once
#include <cstddef>
#include <cstdio>

// Opens path for reading when it names a regular file of at most max_bytes
// bytes. The descriptor (blocking, close-on-exec), or -1: missing, not a
// regular file, too large, or unreadable.
int file_open_read(const char* path, long long max_bytes);
// The same as a stdio stream for reading, or null.
FILE* file_fopen_read(const char* path, long long max_bytes);
// Reads the whole file into a buffer from malloc (one zero byte after the
// content, not counted); *len gets the byte count. Null when the file cannot
// be opened as above, the read fails or memory runs out. The caller frees it.
char* file_read_whole(const char* path, long long max_bytes, size_t* len);
