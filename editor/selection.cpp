// The selection between the mark and the cursor: it grows and shrinks as
// the cursor moves away from the mark and back; copy and cut put it into the
// clipboard. Cut copies first and cuts only what the clipboard could take,
// so a failed copy never loses text.
#include "editor/selection.h"

#include "editor/clipboard.h"
#include "editor/history.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "settings/settings.h"

void sel_mark_toggle()
{
    ed->sel_active = ed->sel_active == 0 ? 1 : 0;
    if (ed->sel_active) {
        ed->sel_start_line = ed->sel_end_line = ed->cur_line;
        ed->sel_start_col = ed->sel_end_col = ed->cur_col;
    }
}

void sel_follow()
{
    if (!ed->sel_active)
        return;
    int l = ed->cur_line;
    int k = ed->cur_col;
    if (l < ed->sel_start_line) {
        ed->sel_start_line = l;
        ed->sel_start_col = k;
        return;
    }
    if (l > ed->sel_end_line) {
        ed->sel_end_line = l;
        ed->sel_end_col = k;
        return;
    }
    if (l == ed->sel_start_line && k < ed->sel_start_col)
        ed->sel_start_col = k;
    if (l == ed->sel_end_line && k > ed->sel_end_col)
        ed->sel_end_col = k;
    if (l == ed->sel_end_line - 1 && l > ed->sel_start_line) {
        ed->sel_end_line = l;
        ed->sel_end_col = k;
        return;
    }
    if (l == ed->sel_start_line + 1 && ed->sel_start_line + 1 < ed->sel_end_line) {
        ed->sel_start_line = l;
        ed->sel_start_col = k;
    }
}

int sel_nonempty()
{
    return ed->sel_active && (ed->sel_start_line != ed->sel_end_line || ed->sel_start_col != ed->sel_end_col);
}

void sel_copy()
{
    if (!sel_nonempty())
        return;
    if (clip_copy(ed->sel_start_line, ed->sel_start_col, ed->sel_end_line, ed->sel_end_col) == 0)
        ed->sel_active = 0;
}

// Before a cut over several lines: the room the closing join will need, so
// that the cut cannot fail half-way. Returns 0, or 1 when memory runs out.
static int prepare_join()
{
    int first = ed->sel_start_line;
    int last = ed->sel_end_line;
    int keep = line_len(first);
    if (line_get(first) && ed->sel_start_col <= keep)
        keep = ed->sel_start_col;
    int last_len = line_len(last);
    int cut = ed->sel_end_col + 1 < last_len ? ed->sel_end_col + 1 : last_len;
    if (!line_get(last))
        cut = 0;
    int rest = last_len - cut;
    int was_modified = doc_modified;
    text_line* rec = line_get(first);
    if (!rec)
        rec = line_set(first, "");
    if (!rec)
        return 1;
    int fail = line_grow(rec, keep + rest);
    doc_modified = was_modified;
    return fail;
}

void sel_cut()
{
    history_scope step(HISTORY_OTHER);
    if (!sel_nonempty())
        return;
    int first = ed->sel_start_line;
    int last = ed->sel_end_line;
    if (first != last && prepare_join() != 0)
        return;
    if (clip_copy(first, ed->sel_start_col, last, ed->sel_end_col) != 0)
        return;
    ed->sel_active = 0;
    ed->cur_line = first;
    ed->cur_col = ed->sel_start_col;
    if (first == last) {
        line_cut_range(first, ed->sel_start_col, ed->sel_end_col);
    } else {
        line_cut_range(first, ed->sel_start_col, line_len(first));
        line_cut_range(last, 0, ed->sel_end_col);
        if (last - first - 1 > 0)
            lines_delete(first + 1, last - first - 1);
        // The cursor now ends the first line: pull the rest of the last up.
        if (line_join(ed->cur_line + 1) == 0)
            wrap_after_edit();
    }
    ed->sel_active = 0;
    wrap_after_edit();
    view_fix_column(1);
    view_fix_row();
}
