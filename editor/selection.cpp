// The selection between the mark and the cursor: it grows and shrinks as
// the cursor moves away from the mark and back.
#include "editor/selection.h"

#include "editor/lines.h"

void mark_toggle()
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
