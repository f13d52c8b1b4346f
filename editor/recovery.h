// The recovery file: while the document has unsaved changes, a copy of it
// (lines, soft breaks, cursor, file name) kept in the program directory, so
// that a power cut, a flat battery or a crash loses at most the last few
// seconds of typing. It is written a piece at a time while the user pauses
// (a keystroke never waits for a whole write), into a temporary file that
// is synced and renamed over the old one, so it is never half written. It
// is read back only when it is whole and intact.
//
// File layout (integers little-endian): a 40-byte header
//   magic 89 'I' 'Q' 'R' 0D 0A 1A 0A, version 1, header size 40,
//   body length, CRC-32 of the body, line count, cursor line, cursor column,
//   CRC-32 of the 36 header bytes before it;
// then the body: doc_is_new (1 byte), file name length (2 bytes) and bytes,
// and per line its flags (1 byte), length (2 bytes) and characters.
#pragma once
#include <cstdint>

// The file in the program directory, and where a damaged one is kept aside.
extern const char* const RECOVERY_NAME;
extern const char* const RECOVERY_BAD_NAME;

// Outcomes of reading a recovery file.
enum recovery_result {
    RECOVERY_NONE = 0,    // there is no file
    RECOVERY_OK = 1,      // whole and intact (loaded, for recovery_load)
    RECOVERY_DAMAGED = 2, // truncated, damaged or not a recovery file
    RECOVERY_FAILED = 3   // intact, but memory ran out while loading it
};

// After this long without a change the recovery file is brought up to date.
const uint32_t RECOVERY_PAUSE_MS = 1000;
// Changes this old are written at the next short pause instead.
const uint32_t RECOVERY_MAX_AGE_MS = 20000;
const uint32_t RECOVERY_SHORT_PAUSE_MS = 200;
// Bytes written per idle poll (each piece is synced on its own, so the final
// sync has little left to do).
const int RECOVERY_PIECE = 0x10000;

// name inside app_dir, into out (size bytes). 0, or 1 when it does not fit.
int recovery_path(char* out, int size, const char* name);

// Checks the file at path without touching the document.
recovery_result recovery_check(const char* path);
// Checks the file, then makes it the document: its lines and soft breaks,
// cursor, file name (a fresh one when it had none) and doc_is_new, with
// doc_modified set. Anything but RECOVERY_OK leaves a fresh empty document.
recovery_result recovery_load(const char* path);

// Writes the document to path at once (through the temporary file).
// 0 written, 1 failed (an old file at path is then untouched).
int recovery_write(const char* path);
// The same a piece at a time: begin, then steps until one returns 1
// (finished) or -1 (failed). The document must not change in between;
// abort drops the temporary file.
int recovery_write_begin(const char* path);
int recovery_write_step(int budget);
void recovery_write_abort();
// 1 while a piecewise write is under way.
int recovery_writing();

// Called by the editor loop whenever it idles, with the millisecond clock:
// starts, continues, or drops the write of inkquill.rec as the document's
// changes and the pauses between them call for, and removes the file once
// the document has no unsaved changes.
void recovery_idle(uint32_t now_ms);
// Removes inkquill.rec (after a save, New, a Load, Exit).
void recovery_remove();
// Keeps a damaged inkquill.rec aside as inkquill.rec.bad. 0, or 1 failed.
int recovery_set_aside();
// At start-up: a write cut short between its sync and its rename leaves a
// whole temporary file; when no recovery file is there it becomes one. Any
// other temporary file left behind goes.
void recovery_tidy();
