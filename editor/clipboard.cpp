// The clipboard: one private copy per copied line. Cut copies first and cuts
// only what the clipboard could take, so a failed copy never loses text.
#include "editor/clipboard.h"

#include "editor/history.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/selection.h"
#include "editor/wrap.h"
#include "settings/settings.h"

static clip_list the_clipboard;
clip_list* clipboard = &the_clipboard;

static void node_free(clip_node* node)
{
    line_record_free(node->line);
    lines_free(node);
}

static void list_free(clip_node* node)
{
    while (node) {
        clip_node* next = node->next;
        node_free(node);
        node = next;
    }
}

clip_node* clip_node_make(int index, int from, int to)
{
    clip_node* node = static_cast<clip_node*>(lines_alloc(sizeof(clip_node)));
    if (!node)
        return nullptr;
    node->next = nullptr;
    node->line = line_make();
    if (!node->line) {
        lines_free(node);
        return nullptr;
    }
    text_line* src = line_get(index);
    if (from < 0)
        from = 0;
    // An empty range leaves the copy without a buffer.
    if (src && src->len > 0 && from < src->len) {
        int e = to < src->len - 1 ? to : src->len - 1;
        int n = e - from + 1;
        if (n > 0 && line_fill(node->line, src->text + from, n, n) != 0) {
            node_free(node);
            return nullptr;
        }
    }
    return node;
}

void clip_clear()
{
    list_free(clipboard->head);
    clipboard->head = nullptr;
    clipboard->tail = nullptr;
    clipboard->count = 0;
}

// Copies the selection into a new list and puts it in place of the old one
// only when every node could be made. Returns 0, or 1 (nothing changed).
static int copy_selection()
{
    clip_node* head = nullptr;
    clip_node* tail = nullptr;
    int count = 0;
    int first = ed->sel_start_line;
    int last = ed->sel_end_line;
    for (int i = first; i <= last; i++) {
        int from = i == first ? ed->sel_start_col : 0;
        int to = i == last ? ed->sel_end_col : line_len(i);
        clip_node* node = clip_node_make(i, from, to);
        if (!node) {
            list_free(head);
            return 1;
        }
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        count++;
    }
    clip_clear();
    clipboard->head = head;
    clipboard->tail = tail;
    clipboard->count = count;
    ed->sel_active = 0;
    return 0;
}

void sel_copy()
{
    if (!sel_nonempty())
        return;
    copy_selection();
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
    if (copy_selection() != 0)
        return;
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
            reflow_after_edit();
    }
    ed->sel_active = 0;
    reflow_after_edit();
    view_fix_column(1);
    view_fix_row();
}

static void paste_node(const clip_node* node)
{
    const text_line* src = node->line;
    if (!src || !src->text || src->len == 0)
        return;
    ed->cur_col += chars_insert(ed->cur_line, ed->cur_col, src->text, src->len);
}

// The whole lines of a paste (the nodes from first up to, not including,
// end) go in front of the cursor line exactly as one line_insert per node
// followed by a step down would put them, clamps included, but with a single
// move of the table, so that pasting many lines near the top of a long
// document stays quick. Lines that do not fit in the table or get no memory
// are left out, with all that would follow them.
static text_line** paste_records = nullptr;
static int paste_records_cap = 0;

static void paste_whole_lines(const clip_node* first, const clip_node* end)
{
    int count = 0;
    for (const clip_node* n = first; n != end; n = n->next)
        count++;
    int room = ed->max_lines - ed->line_count;
    if (count > room)
        count = room;
    if (count <= 0)
        return;
    if (count > paste_records_cap) {
        void* bigger = lines_realloc(paste_records, size_t(count) * sizeof(text_line*));
        if (!bigger)
            return;
        paste_records = static_cast<text_line**>(bigger);
        paste_records_cap = count;
    }
    int made = 0;
    for (const clip_node* n = first; made < count; n = n->next) {
        const text_line* src = n->line;
        int len = src && src->text ? src->len : 0;
        text_line* rec = line_make_filled(len ? src->text : "", len, len);
        if (!rec)
            break;
        paste_records[made++] = rec;
    }
    if (made == 0)
        return;
    int at = ed->cur_line;
    view_state v = view_state_get();
    for (int j = 0; j < made; j++) {
        // Each insert puts the new line under the cursor, then clamps.
        v.cur_line = at + j;
        view_clamp_column(v, paste_records[j]->len, 1);
        view_clamp_row(v, ed->line_count + j + 1);
    }
    v.cur_line = at + made;
    lines_open_gap(at, made);
    for (int j = 0; j < made; j++)
        ed->lines[at + j] = paste_records[j];
    doc_modified = 1;
    view_state_put(v);
}

void clip_paste()
{
    history_scope step(HISTORY_OTHER);
    if (!clipboard->head || ed->sel_active)
        return;
    const clip_node* node = clipboard->head;
    paste_node(node);
    // Without memory for the split the rest of the clipboard is not pasted.
    if (node->next && edit_newline_split() == 0) {
        paste_whole_lines(node->next, clipboard->tail);
        paste_node(clipboard->tail);
    }
    reflow_after_edit();
    view_fix_column(1);
    view_fix_row();
}
