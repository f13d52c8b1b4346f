// Internal to the document model (and its tests): the allocator, table and
// edit helpers shared by its modules.
// Every allocation of the line store, the edits, the clipboard and the wrap
// goes through the allocator, so a test can make it fail on purpose and check
// that nothing is lost or corrupted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editor/lines.h"

void* lines_alloc(size_t size);
// Like realloc: null on failure, the old block then stays valid.
void* lines_realloc(void* block, size_t size);
void lines_free(void* block);

// Frees a record with its text (null is fine).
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
        lines_free(rec->text);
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

// The cursor and view fields the clamps work on, so that the wrap can run
// the clamps of a whole sequence of line inserts before touching the table.
struct view_state {
    int32_t cur_line;    // cursor line
    int32_t cur_col;     // cursor column
    int32_t top_line;    // first line shown
    int32_t left_col;    // first column shown
    int32_t want_col;    // desired column for vertical moves
    uint8_t at_line_end; // the cursor sits at the line end on purpose
};
view_state view_state_get();
void view_state_put(const view_state& v);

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
// view_fix_column on v, the cursor line being cursor_len characters long.
void view_clamp_column(view_state& v, int cursor_len, int update_want);
// view_fix_row on v for a document of line_count lines.
void view_clamp_row(view_state& v, int line_count);

// A clipboard node holding characters from .. to (inclusive, cut at the
// line's end) of line index; null when memory runs out.
struct clip_node;
clip_node* clip_node_make(int index, int from, int to);

// Test hook: the next n allocations succeed, all later ones fail; a negative
// n makes them all succeed again. Also restarts the count of refusals.
void lines_fail_after(int n);
// Allocations refused since the last lines_fail_after.
int lines_alloc_refused();
