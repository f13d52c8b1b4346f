// The recovery journal: while the document has unsaved changes,
// inkquill.rec in the program directory lets the text be rebuilt after a
// power cut, a flat battery or a crash. It starts from a base (the file the
// document came from, when that file is unchanged on disk and big, or else a
// copy of the text written as records) and grows by appended records of the
// edits: a record replaces a run of lines, and a commit record marks a state
// the document really had (its cursor and name with it). A sync appends what
// changed since the last commit, then the commit, then syncs the file; a
// sync that is big is written a piece per idle poll, and the edits made
// meanwhile are followed, never restarted. A journal grown past the
// document's size is written afresh beside it in pieces and renamed over it.
// A journal is only ever created by a rename of a whole temporary file.
//
// File layout (integers little-endian). Header: magic 89 'I' 'Q' 'J' 0D 0A
// 1A 0A, version 2, header size, base kind (0 the records alone, 1 the file
// named below as it was loaded), source known (0 a new document), source
// size, source modification time (two 32-bit halves), source CRC-32, base
// line count, the load settings of the base (wrap mode, wrap width, tab
// expansion, tab stop), the document's form (a byte each: encoding, byte-order
// mark, line end, 1 for a last line without its line end; 0 is a new
// document's form), path length and path, then the CRC-32 of the header
// bytes before it. Records: payload length, type, payload, CRC-32 of the
// length, type and payload. A replace record: first line, lines removed,
// lines inserted, and per inserted line its flags (1 byte), length (2 bytes)
// and characters. A commit: line count, cursor line and column, doc_is_new
// (1 byte), name length (2 bytes) and name.
#pragma once
#include <cstdint>

#include "editor/changes.h"
#include "settings/settings.h"

// The file in the program directory, where a damaged one is kept aside, and
// where a discarded one goes (so a wrong answer can be taken back by hand).
extern const char* const RECOVERY_NAME;
extern const char* const RECOVERY_BAD_NAME;
extern const char* const RECOVERY_OLD_NAME;

// Outcomes of reading a recovery file.
enum recovery_result {
    RECOVERY_NONE = 0,    // there is no file
    RECOVERY_OK = 1,      // whole and intact (loaded, for recovery_load)
    RECOVERY_DAMAGED = 2, // truncated, damaged or not a recovery file
    RECOVERY_FAILED = 3,  // intact, but memory ran out while loading it
    RECOVERY_NO_BASE = 4  // intact, but the file it builds on has changed
};

// After this long without a change the journal is brought up to date...
const uint32_t RECOVERY_PAUSE_MS = 1000;
// ...and changes this old are written even while typing goes on.
const uint32_t RECOVERY_MAX_AGE_MS = 20000;
// Bytes of lines written per idle poll (each piece is synced on its own).
const int RECOVERY_PIECE = 0x8000;
// A journal grows to the document's size, or this much for a small one,
// before it is written afresh; a document up to this size always starts
// from a copy of its text, so it can be rebuilt whatever becomes of its file.
const long RECOVERY_SMALL = 1024L * 1024;

// name inside app_dir, into out (size bytes). 0, or 1 when it does not fit.
int recovery_path(char* out, int size, const char* name);

// ---- What the document model tells the journal ----
// (through the hooks of changes.h, which editor_init sets to these)

// Lines a .. b (inclusive, of the document as it is now) are about to change;
// the lines after b stay as they are, wherever they move.
void recovery_touch(int a, int b);
// The whole document was replaced: nothing of it is known to be written.
void recovery_reset();
// The document now is exactly the file src (after a load or a save), or a
// new document (src null). Any journal goes: there is nothing unsaved.
void recovery_source_set(const changes_source* src);
const changes_source& recovery_source_get();
// The document is the one src came from, but changed since (a failed load
// put it back): only the source is kept.
void recovery_source_keep(const changes_source& src);
// 1 when the file at path is still the document's source: same size,
// modification time and bytes.
int recovery_source_is(const char* path);

// ---- The file ----

// Checks the file at path without touching the document.
recovery_result recovery_check(const char* path);
// Checks the file, then makes it the document as of its last commit: lines,
// soft breaks, cursor, file name, doc_is_new, the source it came from, with
// doc_modified set; the journal goes on from there. Anything but RECOVERY_OK
// leaves the document as it was, or empty when the failure came while it
// was being rebuilt.
recovery_result recovery_load(const char* path);
// Writes a whole journal of the document, as records from an empty base, to
// path at once. 0 written, 1 failed (an old file at path is then untouched).
int recovery_write(const char* path);

// Called by the editor loop whenever it idles, with the millisecond clock:
// does the next piece of journal work that is due, and removes the file
// once the document has no unsaved changes.
void recovery_idle(uint32_t now_ms);
// Brings inkquill.rec fully up to date now (before the program is ended).
// 0 done or nothing to do, 1 failed.
int recovery_flush();
// 1 while a sync or a fresh journal is under way.
int recovery_writing();
// 1 once, the first time the journal could not be written since start-up.
int recovery_write_failed();
// Removes inkquill.rec (after a save, New, a Load, Exit).
void recovery_remove();
// Keeps a damaged inkquill.rec aside as inkquill.rec.bad. 0, or 1 failed.
int recovery_set_aside();
// Moves inkquill.rec to inkquill.rec.old, replacing an older one. 0, or 1.
int recovery_discard();
// At start-up: a temporary file left behind by a write cut short goes.
void recovery_tidy();

// For tests and benchmarks: bytes written to journal files and syncs made
// since start-up, and the size of inkquill.rec as written.
long recovery_bytes_written();
long recovery_syncs();
// Commits made since start-up (each one a state the journal can give back).
long recovery_commits();
long recovery_journal_size();
