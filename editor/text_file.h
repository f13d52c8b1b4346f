// Reading and writing documents as text files. A document is bytes of the
// 8-bit set (Latin-1 with Windows-1252 at 0x80-0x9F) whatever the file's
// form: loading learns the form (UTF-8 or 8-bit, a byte-order mark, the line
// ends, a last line without one) and saving writes it again.
#pragma once
#include <cstdint>

#include "editor/text_form.h"

// Writes the document to file_path (made absolute inside text_dir when it has
// no "/"). 0 written, 1 on any failure (the old file is then untouched).
int text_save();
// Loads path as the document. 0 loaded, 1 on failure (the document stays).
// While the heap and the file would pass three eighths of the machine's
// memory, an old document without unsaved changes whose file is still as
// it was goes before the load ends; a failed load reads it back from its
// file (should the file not load, a new document takes its place).
int text_load(const char* path);
// As text_load, summing the file's CRC as it is read: the loaded source
// then has it at once (a recovery checking the file it builds on). A plain
// load leaves it to be worked out later from the file.
int text_load_with_crc(const char* path);

// What the last successful load changed in the text, as bits.
const int TEXT_LOAD_SPLIT = 1; // a line too long for the document was split
const int TEXT_LOAD_NUL = 2;   // NUL bytes became spaces
const int TEXT_LOAD_MIXED_ENDS =
    4; // the file mixed LF and CR LF, or had lone CRs: all are now the document's own
const int TEXT_LOAD_CONTROLS = 8;  // other control codes (not tab or a line end) became spaces
const int TEXT_LOAD_NOT_8BIT = 16; // UTF-8 with characters outside the 8-bit set: loaded byte for byte
int text_load_changes();

// The machine's memory, in bytes, that a load measures the file and the
// heap against; 0 (the default) takes the physical memory the system
// reports. For the console's figures under an emulator, which reports its
// host's, and for tests.
void text_memory_set(long long bytes);

// 1 when the last load found memory short and let the old document go
// rather than keep it aside (it was its file, unchanged: a failed load read
// it back from there), 0 when it kept it.
int text_load_let_go();

// Why the last failed load failed.
const int TEXT_ERROR_READ = 1;    // the file could not be read
const int TEXT_ERROR_TOO_BIG = 2; // the document cannot hold it (lines after wrapping, memory)
int text_load_error();

// Loads and saves of more than TEXT_PROGRESS_MIN bytes tell fn how far they
// are at least every TEXT_PROGRESS_STEP bytes: saving 0 or 1, the file, and
// how much of how much is done: a load's bytes of the file's, a save's
// lines of the document's (the bytes a document makes are only known as it
// is written; a save tells from its first TEXT_PROGRESS_MIN bytes on). Null
// tells nobody.
const long TEXT_PROGRESS_MIN = 256L * 1024;
const long TEXT_PROGRESS_STEP = 64L * 1024;
typedef void (*text_progress_fn)(int saving, const char* path, long done, long total);
void text_progress_set(text_progress_fn fn);
// Writes the document as text_save would to path, without touching
// file_path, doc_modified or doc_is_new. 0 written, 1 on failure.
int text_dump(const char* path);
