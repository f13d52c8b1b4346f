// Cursor moves: by character, word, line, page and document, and by touch.
// Each move sets cursor_moved, runs the view clamps in its own order and
// ends with sel_follow, which drags an active selection along.
#include "editor/cursor.h"

#include "editor/lines.h"
#include "editor/selection.h"
#include "editor/view.h"
#include "settings/settings.h"

// Moves the cursor by writing cur_line and cur_col in the shared ed state, then has the view
// functions and sel_follow bring the rest into line. The move_on_text setting picks between two
// styles: held to the text of existing lines, or stepping freely over the grid. Vertical moves on
// text aim for want_col, which the moves to a line's end set to a far-right column. The last
// function turns the cursor's place among wrapped lines into a line and column of the file.
static bool on_text_mode()
{
    return active_settings.move_on_text != 0;
}

// Column after a vertical move onto line cur_line in the on-text mode.
static void vertical_target()
{
    text_line* rec = line_get(ed->cur_line);
    if (!rec) {
        ed->cur_col = 0;
        return;
    }
    int n = rec->len;
    // From a line's end, or from beyond this line's length, the cursor lands on the end, unless a
    // nonzero want_col falls inside the line. With length 5 and cur_col 8, a want_col of 3 gives
    // 3, and 0 gives 5.
    if (ed->at_line_end || ed->cur_col > n) {
        ed->cur_col = n;
        if (ed->want_col != 0 && ed->want_col < n)
            ed->cur_col = ed->want_col;
    } else {
        // Short lines do not lose the wanted column: with want_col 20, a line of 5 gives 5 and a
        // following line of 30 gives 20 again.
        ed->cur_col = ed->want_col < n ? ed->want_col : n;
    }
}

void cursor_down()
{
    ed->cursor_moved = 1;
    if (on_text_mode()) {
        if (ed->cur_line + 1 < ed->line_count) {
            ed->cur_line++;
            vertical_target();
        }
    } else {
        // No bound is tested in this mode, so the row can pass the last line before view_fix_row
        // runs.
        ed->cur_line++;
    }
    view_fix_column(0);
    view_fix_row();
    sel_follow();
}

void cursor_up()
{
    ed->cursor_moved = 1;
    if (on_text_mode()) {
        if (ed->cur_line > 0) {
            ed->cur_line--;
            vertical_target();
        }
    } else if (ed->cur_line > 0) {
        ed->cur_line--;
    }
    view_fix_column(0);
    view_fix_row();
    sel_follow();
}

void cursor_left()
{
    ed->cursor_moved = 1;
    if (on_text_mode()) {
        text_line* rec = line_get(ed->cur_line);
        if (!rec) {
            ed->cur_col = 0;
        } else if (ed->cur_col > 0) {
            ed->cur_col--;
        } else if (ed->cur_line > 0) {
            ed->cur_line--;
            text_line* prev = line_get(ed->cur_line);
            if (prev) {
                // A target this far right makes later vertical moves land on the end of each line
                // shorter than it.
                ed->want_col = ed->max_line_len - 1;
                ed->cur_col = prev->len;
            }
        }
    } else if (ed->cur_col > 0) {
        ed->cur_col--;
    }
    // sel_follow runs before the column clamp here, so it sees cur_col as the move left it; the
    // line start and end moves clamp first.
    view_fix_row();
    sel_follow();
    view_fix_column(1);
}

void cursor_right()
{
    ed->cursor_moved = 1;
    if (on_text_mode()) {
        text_line* rec = line_get(ed->cur_line);
        // Only a cursor exactly at the end wraps to the next line. On the last line it steps one
        // past the text instead, and view_fix_column runs after that.
        if (!rec || ed->cur_col == rec->len) {
            if (ed->cur_line + 1 < ed->line_count) {
                ed->cur_line++;
                ed->cur_col = 0;
            } else if (rec) {
                ed->cur_col++;
            }
        } else {
            ed->cur_col++;
        }
    } else {
        ed->cur_col++;
    }
    view_fix_row();
    sel_follow();
    view_fix_column(1);
}

void cursor_line_start()
{
    ed->cursor_moved = 1;
    ed->cur_col = 0;
    view_fix_column(1);
    sel_follow();
}

void cursor_line_end()
{
    ed->cursor_moved = 1;
    text_line* rec = line_get(ed->cur_line);
    if (!rec) {
        ed->cur_col = 0;
    } else {
        // Set together with the far-right want_col, this keeps following up and down moves at line
        // ends.
        ed->at_line_end = 1;
        ed->want_col = ed->max_line_len - 1;
        ed->cur_col = rec->len;
    }
    view_fix_column(1);
    sel_follow();
}

void cursor_doc_top()
{
    ed->cursor_moved = 1;
    ed->cur_line = 0;
    ed->cur_col = 0;
    view_fix_column(0);
    view_fix_row();
    sel_follow();
}

void cursor_doc_end()
{
    ed->cursor_moved = 1;
    // Goes to the start of the last line, not to its end.
    ed->cur_line = ed->line_count - 1;
    ed->cur_col = 0;
    view_fix_column(0);
    view_fix_row();
    sel_follow();
}

void cursor_page_down()
{
    ed->cursor_moved = 1;
    // A page is screen_h lines; the sum may overshoot the document, so view_fix_row has to follow.
    // The column is not touched.
    ed->cur_line += active_settings.screen_h;
    view_fix_row();
    sel_follow();
}

void cursor_page_up()
{
    ed->cursor_moved = 1;
    ed->cur_line -= active_settings.screen_h;
    view_fix_row();
    sel_follow();
}

// Only the space separates words; tabs do not.
void cursor_word_left()
{
    ed->cursor_moved = 1;
    text_line* rec = line_get(ed->cur_line);
    if (!rec || !rec->text || rec->len == 0) {
        ed->cur_col = 0;
    } else {
        const char* t = rec->text;
        int n = rec->len;
        // Starts on the character before the cursor, or on the last one when the cursor is past
        // the text.
        int p = (ed->cur_col < n ? ed->cur_col : n) - 1;
        bool found = false;
        if (p > 0) {
            // Skips the spaces before the cursor, then walks back to the space in front of the
            // word. In "ab cd ef" from column 6, p goes from 5 to 4, then stops at 2, giving
            // column 3.
            while (p > 0 && t[p] == ' ')
                p--;
            while (p > 0) {
                p--;
                if (p == 0)
                    break;
                if (t[p] == ' ') {
                    ed->cur_col = p + 1;
                    found = true;
                    break;
                }
            }
        }
        // The walk stops at index 0 without testing it, so the first word is settled here: " ab"
        // from column 2 gives 1, "ab" gives 0.
        if (!found)
            ed->cur_col = t[0] == ' ' ? 1 : 0;
    }
    view_fix_column(1);
    sel_follow();
}

void cursor_word_right()
{
    ed->cursor_moved = 1;
    text_line* rec = line_get(ed->cur_line);
    if (!rec || !rec->text || rec->len == 0) {
        ed->cur_col = 0;
    } else {
        const char* t = rec->text;
        int n = rec->len;
        int i = ed->cur_col < 0 ? 0 : ed->cur_col;
        // Leaves the current word, then the spaces after it: "ab  cd" from 0 goes to 2, then 4.
        // With no further word it stops at the line's length, never on the next line.
        if (i < n) {
            if (t[i] != ' ')
                while (i < n && t[i] != ' ')
                    i++;
            while (i < n && t[i] == ' ')
                i++;
            ed->cur_col = i;
        }
    }
    view_fix_column(1);
    sel_follow();
}

void cursor_touch(int x, int y, const text_area& area)
{
    ed->cursor_moved = 1;
    int64_t w = area.cell_w;
    int64_t h = area.cell_h;
    // Guards the divisions below against a cell size of zero.
    if (w <= 0 || h <= 0)
        return;
    // 64-bit, since a hand-edited config can give any number of columns and rows.
    int64_t left = area.origin_x, top = area.origin_y;
    // Both edges are exclusive, so a touch exactly on the origin's row or column of pixels is
    // ignored.
    if (!(left < x && x < left + area.cols * w && top < y && y < top + area.rows * h))
        return;
    // Whole cells from the origin, added to the scroll position: with left_col 10, cell_w 8 and x
    // 24 pixels past left, the column is 13.
    int64_t col = ed->left_col + (x - left) / w;
    int64_t line = ed->top_line + (y - top) / h;
    // Capped while still 64-bit, so that the narrowing to int cannot overflow.
    ed->cur_col = col > ed->max_line_len ? ed->max_line_len : (int)col;
    ed->cur_line = line > ed->max_lines ? ed->max_lines : (int)line;
    view_fix_row();
    view_fix_column(1);
    sel_follow();
}

// A line ends a line of the file unless it goes on past a soft break.
static bool ends_file_line(int i)
{
    // A missing record counts as an end, and so does the last line even if it carries the
    // soft-wrap flag.
    const text_line* rec = line_get(i);
    return !rec || !(rec->flags & LINE_SOFT_WRAP) || i + 1 == ed->line_count;
}

void cursor_file_position(int& line, int& col)
{
    int first = ed->cur_line; // the first piece of the cursor's paragraph
    while (first > 0 && !ends_file_line(first - 1))
        first--;
    line = 1;
    for (int i = 0; i < first; i++)
        if (ends_file_line(i))
            line++;
    col = ed->cur_col + 1;
    for (int i = first; i < ed->cur_line; i++)
        col += line_len(i);
}
