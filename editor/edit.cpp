// Editing commands: typing, backspace, delete, new line, clearing a line
// and reflowing a paragraph. A command that cannot get memory, or that would
// push a line past max_line_len, is refused and leaves text, cursor and
// doc_modified as they were.
#include "editor/edit.h"

#include "editor/history.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/selection.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "settings/settings.h"

void edit_insert(int code)
{
    history_scope step(HISTORY_TYPE);
    if (code == 9 && active_settings.expand_tab == 1) {
        for (int i = 0; i < active_settings.tab_stop; i++)
            edit_insert(32);
        return;
    }
    if (line_char_insert(ed->cur_line, ed->cur_col, code) != 0)
        return;
    ed->cur_col++;
    wrap_after_edit();
    view_fix_column(1);
    ed->sel_active = 0;
}

void edit_backspace()
{
    history_scope step(ed->sel_active ? HISTORY_OTHER : HISTORY_BACKSPACE);
    if (ed->sel_active) {
        sel_cut();
        ed->sel_active = 0;
        return;
    }
    if (ed->cur_col > 0) {
        line_char_delete_before(ed->cur_col);
        ed->cur_col--;
        wrap_after_edit();
        view_fix_column(1);
    } else if (ed->cur_line > 0) {
        // Nothing lies at a soft break (its blanks end the line above), so
        // joining there removes nothing; the character before the break goes
        // instead. Otherwise the re-wrap would put the cursor back after the
        // break and backspace would stay stuck there.
        const text_line* prev = line_get(ed->cur_line - 1);
        bool soft = ed->cur_line < ed->line_count && prev && (prev->flags & LINE_SOFT_WRAP);
        if (line_join(ed->cur_line) != 0)
            return;
        if (soft && ed->cur_col > 0) {
            line_char_delete_before(ed->cur_col);
            ed->cur_col--;
        }
        wrap_after_edit();
        view_fix_column(1);
        view_fix_row();
    }
    ed->sel_active = 0;
}

void edit_delete()
{
    history_scope step(ed->sel_active ? HISTORY_OTHER : HISTORY_DELETE);
    if (ed->sel_active) {
        sel_cut();
    } else {
        text_line* rec = line_cursor_record();
        int len = rec ? rec->len : 0;
        if (ed->cur_col < len) {
            line_char_delete(ed->cur_col);
        } else {
            if (line_join(ed->cur_line + 1) != 0)
                return;
            // A cursor beyond the text came back to its end: a view scrolled
            // past it follows it, as after any move.
            if (ed->left_col > ed->cur_col)
                view_fix_column(1);
        }
    }
    ed->sel_active = 0;
    wrap_after_edit();
}

int edit_newline_split()
{
    history_scope step(HISTORY_OTHER);
    return line_split_cursor();
}

void edit_newline()
{
    edit_newline_split();
}

void edit_clear_line()
{
    history_scope step(HISTORY_OTHER);
    text_line* rec = line_cursor_record();
    if (rec) {
        rec->len = 0;
        if (rec->text)
            rec->text[0] = 0;
    }
    doc_modified = 1;
    ed->cur_col = 0;
    view_fix_column(1);
    ed->sel_active = 0;
}

void edit_reflow()
{
    history_scope step(HISTORY_OTHER);
    wrap_cursor_paragraph();
}
