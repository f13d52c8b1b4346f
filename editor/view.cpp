// The cursor and view clamps, on the editing state's fields or on a copy.
#include "editor/view.h"

#include "editor/lines.h"
#include "settings/settings.h"

// Copies the cursor and view fields out of the editing state, clamps the copy and stores it back.
// The fix functions do this in one step, while the wrap clamps one copy repeatedly and stores it
// once. Limits still come from ed and the settings.
view_state view_state_get()
{
    view_state v;
    v.cur_line = ed->cur_line;
    v.cur_col = ed->cur_col;
    v.top_line = ed->top_line;
    v.left_col = ed->left_col;
    v.want_col = ed->want_col;
    v.at_line_end = ed->at_line_end;
    return v;
}

void view_state_put(const view_state& v)
{
    ed->cur_line = v.cur_line;
    ed->cur_col = v.cur_col;
    ed->top_line = v.top_line;
    ed->left_col = v.left_col;
    ed->want_col = v.want_col;
    ed->at_line_end = v.at_line_end;
}

void view_clamp_column(view_state& v, int cursor_len, int update_want)
{
    int screen_w = active_settings.screen_w;
    if (v.cur_col >= ed->max_line_len)
        v.cur_col = ed->max_line_len - 1;
    if (v.cur_col - v.left_col >= screen_w)
        v.left_col = v.cur_col - screen_w + 1;
    if (v.cur_col < 0)
        v.cur_col = 0;
    // Scrolling left keeps a third of the screen before the cursor: width 80, column 100 and
    // left_col 120 give 100 - 26 = 74.
    if (v.left_col > v.cur_col) {
        v.left_col = v.cur_col - screen_w / 3;
        if (v.left_col < 0)
            v.left_col = 0;
    }
    // On an empty line want_col and at_line_end stay, so passing through one keeps the desired
    // column.
    if (cursor_len == 0)
        return;
    if (cursor_len != v.cur_col) {
        v.at_line_end = 0;
        if (update_want)
            v.want_col = v.cur_col;
        return;
    }
    if (v.at_line_end)
        return;
    if (update_want)
        v.want_col = v.cur_col;
}

void view_clamp_row(view_state& v, int line_count)
{
    int screen_h = active_settings.screen_h;
    if (v.cur_line >= line_count)
        v.cur_line = line_count - 1;
    if (v.cur_line - v.top_line >= screen_h)
        v.top_line = v.cur_line - screen_h + 1;
    // Follows the upper clamp because a line_count of 0 gives -1 there.
    if (v.cur_line < 0)
        v.cur_line = 0;
    if (v.top_line > v.cur_line)
        v.top_line = v.cur_line;
}

void view_fix_column(int update_want)
{
    view_state v = view_state_get();
    view_clamp_column(v, line_len(ed->cur_line), update_want);
    view_state_put(v);
}

void view_fix_row()
{
    view_state v = view_state_get();
    view_clamp_row(v, ed->line_count);
    view_state_put(v);
}
