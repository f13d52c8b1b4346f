// The clipboard: one private copy per copied line, filled by copy and cut
// (editor/selection) and emptied into the document by paste. Its nodes come
// from a pool of their own, which emptying the clipboard gives back.
#include "editor/clipboard.h"

#include "editor/history.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "settings/settings.h"

static clip_list the_clipboard;
clip_list* clipboard = &the_clipboard;

// A node is one piece of the clipboard's pool: the node, its record, and the
// record's text beside it where that fits. The record gives the piece back.
static void node_free(clip_node* node)
{
    line_record_free(node->line);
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
    text_line* src = line_get(index);
    if (from < 0)
        from = 0;
    // An empty range leaves the copy without a buffer.
    int n = 0;
    if (src && src->len > 0 && from < src->len) {
        int e = to < src->len - 1 ? to : src->len - 1;
        n = e - from + 1 > 0 ? e - from + 1 : 0;
    }
    size_t head = sizeof(clip_node) + sizeof(text_line);
    bool beside = n > 0 && head + size_t(n) + 1 <= POOL_PIECE_MAX;
    uint16_t block = 0;
    void* piece = lines_pool_take(POOL_CLIP, head + (beside ? size_t(n) + 1 : 0), &block);
    if (!piece)
        return nullptr;
    clip_node* node = static_cast<clip_node*>(piece);
    text_line* line = reinterpret_cast<text_line*>(node + 1);
    node->next = nullptr;
    node->line = line;
    line->text = nullptr;
    line->len = 0;
    line->cap = 0;
    line->flags = 0;
    line->beside = 0;
    line->block = block;
    if (n == 0)
        return node;
    if (beside) {
        line->text = reinterpret_cast<char*>(line + 1);
        line->cap = uint16_t(n);
        line->beside = 1;
        line_put(line, nullptr, 0, src->text + from, n);
    } else if (line_fill(line, src->text + from, n, n) != 0) {
        node_free(node);
        return nullptr;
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

int clip_copy(int first, int first_col, int last, int last_col)
{
    clip_node* head = nullptr;
    clip_node* tail = nullptr;
    int count = 0;
    for (int i = first; i <= last; i++) {
        int from = i == first ? first_col : 0;
        int to = i == last ? last_col : line_len(i);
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
    return 0;
}

static void paste_node(const clip_node* node)
{
    const text_line* src = node->line;
    if (!src || !src->text || src->len == 0)
        return;
    ed->cur_col += line_chars_insert(ed->cur_line, ed->cur_col, src->text, src->len);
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
    if (node->next && line_split_cursor() == 0) {
        paste_whole_lines(node->next, clipboard->tail);
        paste_node(clipboard->tail);
    }
    wrap_after_edit();
    view_fix_column(1);
    view_fix_row();
}
