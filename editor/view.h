// The cursor and the view over the document: a copy of their fields, and
// the clamps that keep the cursor in the document and on the screen.
#pragma once
#include <cstdint>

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

// view_fix_column on v, the cursor line being cursor_len characters long.
void view_clamp_column(view_state& v, int cursor_len, int update_want);
// view_fix_row on v for a document of line_count lines.
void view_clamp_row(view_state& v, int line_count);
// Clamps the cursor column and scrolls horizontally; with update_want
// non-zero it may store the column as want_col.
void view_fix_column(int update_want);
// Clamps the cursor line into the document and scrolls vertically.
void view_fix_row();
