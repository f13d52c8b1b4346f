// What the fuzz targets share: a scratch directory on a memory file system
// (so that the saves' syncs cost nothing), whole-file reads and writes, and
// a fresh model with the default settings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A directory made once per process, removed at exit; ends without "/".
const std::string& fuzz_dir();
// Whole-file read ("" when it cannot be read) and write (aborts on failure).
std::string fuzz_read(const std::string& path);
void fuzz_write(const std::string& path, const uint8_t* data, size_t size);
// Default settings, app_dir and text_dir inside fuzz_dir(), and, on the
// first call, the editing state.
void fuzz_model_reset();
// Aborts with a message when ok is false: libFuzzer reports it as a crash.
void fuzz_check(bool ok, const char* what);
