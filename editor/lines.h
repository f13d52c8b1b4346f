// The line store: the one editing state with its table of line records, the
// primitive operations on the table, and emptying the table. The view
// clamps every operation runs after moving the cursor are in view.h.
#pragma once
#include "editor/lines_alloc.h"

#include <cstdint>
#include <cstring>

const int MAX_LINES = 100000;     // slots of the line table
const int MAX_LINE_LEN = 0xFFFE;  // characters one line may hold
const int SCRATCH_START = 0xFFFE; // first capacity of the scratch buffer

// Bits of text_line::flags.
// Ends in a soft break: the paragraph goes on in the next line, with nothing
// between them (the blanks at a soft break end the line before it).
const uint8_t LINE_SOFT_WRAP = 0x01;

// One line of the document. Bytes are 8-bit text: read them as unsigned char.
// A record is a piece of a pool block (lines_alloc.h), its text in the same
// piece right after it where it fits, else in a buffer of its own; a line
// that grows past that room moves its text to a buffer of its own.
struct text_line {
    char* text;     // the characters, NUL-terminated; null in a fresh or emptied record
    uint16_t len;   // number of characters
    uint16_t cap;   // capacity of text in characters (the buffer holds cap + 1 bytes)
    uint8_t flags;  // 0 or LINE_SOFT_WRAP
    uint8_t beside; // 1: text is the room right after the record, which goes with it
    uint16_t block; // the pool block holding the record; 0: allocated on its own
};

// Frees rec's text unless it lies beside the record; text is then unset.
inline void line_text_free(text_line* rec)
{
    if (!rec->beside)
        lines_free(rec->text);
    rec->text = nullptr;
    rec->beside = 0;
}

// The whole editing state; fields in this order.
struct editor_state {
    text_line* lines[MAX_LINES]; // the line table; a slot may be empty (reads as an empty line)
    char* scratch;               // text buffer for joining and wrapping
    int32_t scratch_size;        // capacity of scratch in characters, terminator not counted
    int32_t max_line_len;        // MAX_LINE_LEN
    int32_t max_lines;           // MAX_LINES
    int32_t line_count;          // number of lines in the document
    int32_t top_line;            // first line shown on screen
    int32_t left_col;            // first column shown on screen
    int32_t cur_line;            // cursor line
    int32_t cur_col;             // cursor column; may lie beyond the end of the text
    uint32_t blink_time;         // milliseconds of the last cursor blink toggle
    uint8_t blink_on;            // blink phase, 0 or 1
    uint8_t cursor_moved;        // 1 after a cursor move, until the editor loop clears it
    uint8_t at_line_end;         // set by the end-of-line move, cleared when leaving the line end
    int32_t want_col;            // desired column for vertical moves
    int32_t sel_start_col;       // selection start column
    int32_t sel_start_line;      // selection start line
    int32_t sel_end_col;         // selection end column, inclusive
    int32_t sel_end_line;        // selection end line
    int32_t sel_active;          // the mark is set and the selection follows the cursor
};

// The one editing state; valid from program start.
extern editor_state* ed;

// A new record: no text, len 0, cap 0, flags 0. Null when memory runs out.
text_line* line_make();
// A new record with an empty text and room for cap characters beside it (or
// in a buffer of its own when that is too big for a pool piece). Null when
// memory runs out.
text_line* line_make_room(int cap);
// Makes room for at least min(n, max_line_len) characters; sets doc_modified.
// Returns 0, or 1 when the buffer could not be grown (the line is unchanged).
int line_grow(text_line* line, int n);
// Replaces line index with a copy of s (at most max_line_len characters are
// taken), creating the record when the slot is empty and extending
// line_count to index + 1. Null when index >= max_lines or memory runs out
// (then nothing changed).
text_line* line_set(int index, const char* s);
// As line_set, with the n characters at s (no NUL among them): a loader
// that knows the length spares measuring it again.
text_line* line_set_len(int index, const char* s, int n);
// The record of line index, or null when the slot is empty or the index lies
// outside the document. Inline: saving, searching and the journal read every
// line through it.
inline text_line* line_get(int index)
{
    if (index < 0 || index >= ed->line_count)
        return nullptr;
    return ed->lines[index];
}
// Length of line index; 0 for a line without a record or outside the document.
inline int line_len(int index)
{
    text_line* rec = line_get(index);
    return rec ? rec->len : 0;
}

// Removes n lines from index; the document never drops below one line.
void lines_delete(int index, int n);
// Removes one line.
void line_delete(int index);

// Empties the table down to one empty line, cursor and view at the top, no
// selection. Every record goes, so the pool blocks holding only the document's
// lines go back at once.
void lines_reset();

// Makes scratch hold at least n characters plus the terminator (growing it to
// n + 1 bytes, scratch_size n). Returns 0, or 1 when memory runs out (scratch
// is then unchanged).
int lines_scratch_reserve(int n);

// For the document model's own modules (and their tests): records and table
// moves.

// Frees a record with its text (null is fine): a pool record goes back to its
// block, one allocated on its own (the history's) is freed.
void line_record_free(text_line* rec);
// Puts a copy of the n characters at s into rec, in a new buffer with room
// for cap characters (cap >= n); rec's old buffer goes, its flags stay. s may
// point into that old buffer. Returns 0, or 1 when memory runs out (rec is
// then unchanged).
int line_fill(text_line* rec, const char* s, int n, int cap);
// Like line_fill without allocating: rec takes buf, a buffer of cap + 1
// bytes had earlier (or, when buf is null, keeps its own, which must hold
// n), and a copy of the n characters at s. s may point into rec's buffer.
// Inline: the wrap calls it for every line of a paragraph.
inline void line_put(text_line* rec, char* buf, int cap, const char* s, int n)
{
    if (buf) {
        // Copied before the old buffer goes, which s may point into.
        if (n)
            memcpy(buf, s, size_t(n));
        line_text_free(rec);
        rec->text = buf;
        rec->cap = uint16_t(cap);
    } else if (n) {
        memmove(rec->text, s, size_t(n));
    }
    rec->text[n] = 0;
    rec->len = uint16_t(n);
}
// A new record holding a copy of the n characters at s, with room for cap
// (cap >= n). Null when memory runs out.
text_line* line_make_filled(const char* s, int n, int cap);
// Moves the lines from index on n slots up in one move, leaving slots
// index .. index + n - 1 empty; line_count grows by n. The caller has checked
// that line_count + n <= max_lines.
void lines_open_gap(int index, int n);

// The mark and the selection, kept and put back beside a view_state by the
// history and by a failed load.
struct sel_state {
    int32_t sel_active;     // the mark is set
    int32_t sel_start_line; // selection start
    int32_t sel_start_col;
    int32_t sel_end_line; // selection end
    int32_t sel_end_col;
};
sel_state sel_state_get();
void sel_state_put(const sel_state& s);
