// The line primitives the editing commands, the selection and the clipboard
// are built from: inserting and deleting characters, splitting and joining
// lines. Each refuses what would push a line past max_line_len or needs
// memory it cannot get, leaving text, cursor and doc_modified as they were.
#include "editor/line_ops.h"

#include <cstring>

#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "settings/settings.h"
#include "util/latin1.h"

static int min_int(int a, int b)
{
    return a < b ? a : b;
}

// The capacity a line asks for when it needs room for n: half again plus one.
static int growth(int n, int max)
{
    return min_int((n * 3) / 2 + 1, max);
}

// The cursor line's record, created empty when the slot has none.
text_line* line_cursor_record()
{
    text_line* rec = line_get(ed->cur_line);
    if (!rec)
        rec = line_set(ed->cur_line, "");
    return rec;
}

// The capacity a line of len characters in cap ends with after fit
// characters typed one at a time from column k, each growing it as needed.
static int capacity_after(int len, int cap, int k, int fit, int max)
{
    int l = len, c = k, want = cap;
    for (int i = 0; i < fit; i++, c++) {
        if (c < l) {
            if (l + 1 >= want)
                want = want > growth(l, max) ? want : growth(l, max);
            l++;
        } else {
            int g = growth(c, max);
            if (g > want)
                want = g;
            l = c + 1;
        }
    }
    return want;
}

// The record of slot L with room for want characters: the slot's own (at or
// past line_count it may be an emptied record, which is reused), or a new one.
// Null when memory runs out; the slot is then as it was.
static text_line* slot_with_room(int L, int want)
{
    text_line* rec = ed->lines[L];
    if (!rec)
        return line_make_room(want);
    if (line_grow(rec, want) != 0)
        return nullptr;
    return rec;
}

// Writes n bytes at column k of rec, which has room: the text from k on
// moves right, or a line shorter than k is first padded with spaces to it.
static void splice_chars(text_line* rec, int k, const char* bytes, int n)
{
    char* t = rec->text;
    int len = rec->len;
    if (k < len) {
        memmove(t + k + n, t + k, size_t(len - k));
        len += n;
    } else {
        memset(t + len, ' ', size_t(k - len));
        len = k + n;
    }
    memcpy(t + k, bytes, size_t(n));
    t[len] = 0;
    rec->len = uint16_t(len);
}

int line_chars_insert(int L, int k, const char* bytes, int n)
{
    int max = ed->max_line_len;
    if (L < 0 || L >= ed->max_lines || k < 0 || n <= 0)
        return 0;
    text_line* rec = ed->lines[L];
    int len = rec ? rec->len : 0;
    int cap = rec ? rec->cap : 0;
    // As many as the line has room for: after its text, or padded out to k.
    int fit = k < len ? min_int(n, max - len) : min_int(n, max - k);
    if (fit <= 0)
        return 0;
    rec = slot_with_room(L, capacity_after(len, cap, k, fit, max));
    if (!rec)
        return 0;
    splice_chars(rec, k, bytes, fit);
    ed->lines[L] = rec;
    if (L >= ed->line_count)
        ed->line_count = L + 1;
    doc_modified = 1;
    ed->sel_active = 0;
    return fit;
}

int line_char_insert(int L, int k, int code)
{
    int lead = (code >> 8) & 0xFF;
    if (lead == 0xC2 || lead == 0xC3) {
        int f = fold_utf8(lead, code & 0xFF);
        if (f != 0)
            code = f;
    }
    char byte = char(code & 0xFF);
    return line_chars_insert(L, k, &byte, 1) == 1 ? 0 : 1;
}

void line_char_delete(int k)
{
    text_line* rec = line_cursor_record();
    if (!rec || k < 0 || k >= rec->len)
        return;
    doc_modified = 1;
    memmove(rec->text + k, rec->text + k + 1, size_t(rec->len - k - 1));
    rec->len--;
    rec->text[rec->len] = 0;
    ed->sel_active = 0;
}

void line_char_delete_before(int k)
{
    text_line* rec = line_cursor_record();
    if (!rec)
        return;
    doc_modified = 1;
    if (k > rec->len || k <= 0)
        return;
    memmove(rec->text + k - 1, rec->text + k, size_t(rec->len - k));
    rec->len--;
    rec->text[rec->len] = 0;
}

// Moves the text of line L from column k on into a new line L + 1. Returns
// 0 when split; 1 when the table is full or L lies outside the document; 2
// when memory ran out. Nothing changed unless it returned 0.
static int line_split(int L, int k)
{
    if (ed->line_count >= ed->max_lines)
        return 1;
    if (L < 0 || L >= ed->line_count)
        return 1;
    int was_modified = doc_modified;
    text_line* cur = line_get(L);
    if (!cur)
        cur = line_set(L, "");
    if (!cur)
        return 2;
    int len = cur->len;
    if (k < 0)
        k = 0;
    int moved = k < len ? len - k : 0;
    int cap = moved ? growth(moved, ed->max_line_len) : 0;

    // An emptied record waiting past the document is reused.
    text_line* spare = ed->lines[ed->line_count];
    const char* tail = moved ? cur->text + k : "";
    text_line* rec = spare ? spare : line_make_filled(tail, moved, cap);
    if (!rec || (spare && line_fill(rec, tail, moved, cap) != 0)) {
        doc_modified = was_modified;
        return 2;
    }
    // The line of the file ends at k: the first part ends it, and the rest
    // goes on as the split line did, with its soft break if it had one.
    rec->flags = cur->flags & LINE_SOFT_WRAP;
    cur->flags &= ~LINE_SOFT_WRAP;
    ed->lines[ed->line_count] = nullptr;
    doc_modified = 1;
    lines_open_gap(L + 1, 1);
    ed->lines[L + 1] = rec;
    if (moved) {
        cur->len = uint16_t(k);
        cur->text[k] = 0;
    }
    return 0;
}

int line_join(int L)
{
    if (L <= 0)
        return 0;
    if (L >= ed->line_count) {
        // No line below: nothing to pull up, the cursor goes to the joint.
        doc_modified = 1;
        ed->cur_col = line_len(L - 1);
        ed->cur_line = L - 1;
        ed->sel_active = 0;
        return 0;
    }
    int was_modified = doc_modified;
    text_line* cur = line_get(L);
    int cur_len = cur ? cur->len : 0;
    text_line* prev = line_get(L - 1);
    if (!prev)
        prev = line_set(L - 1, "");
    if (!prev)
        return 1;
    int old = prev->len;
    // prev keeps its soft break, which now stands where cur ended. When cur
    // was the end of its paragraph and a line follows, that line end becomes
    // a soft break, which joins the two paragraphs with a space: the joined
    // line ends in one when there is room.
    bool paragraph_end =
        (prev->flags & LINE_SOFT_WRAP) && L + 1 < ed->line_count && !(cur && (cur->flags & LINE_SOFT_WRAP));
    int total = old + cur_len;
    if (line_grow(prev, total + (paragraph_end ? 1 : 0)) != 0) {
        doc_modified = was_modified;
        return 1;
    }
    if (total >= prev->cap)
        total = prev->cap;
    int moved = total - old;
    if (moved > 0)
        memcpy(prev->text + old, cur->text, size_t(moved));
    if (paragraph_end && moved == cur_len && total < prev->cap)
        prev->text[total++] = ' ';
    prev->len = uint16_t(total);
    if (prev->text)
        prev->text[total] = 0;
    ed->cur_col = old;
    ed->cur_line = L - 1;
    if (moved < cur_len) {
        // The characters that do not fit stay behind as the following line.
        memmove(cur->text, cur->text + moved, size_t(cur_len - moved));
        cur->len = uint16_t(cur_len - moved);
        cur->text[cur->len] = 0;
        doc_modified = 1;
        ed->sel_active = 0;
    } else {
        line_delete(L);
    }
    return 0;
}

void line_cut_range(int index, int from, int to)
{
    text_line* rec = line_get(index);
    if (!rec || from < 0 || from > rec->len)
        return;
    doc_modified = 1;
    int e = to < rec->len - 1 ? to : rec->len - 1;
    int n = e - from + 1;
    if (n <= 0)
        return;
    memmove(rec->text + from, rec->text + e + 1, size_t(rec->len - e - 1));
    rec->len = uint16_t(rec->len - n);
    rec->text[rec->len] = 0;
}

int line_split_cursor()
{
    int L = ed->cur_line, k = ed->cur_col;
    // At the start of a piece that goes on from the one above, the line ends
    // where that one ends: no empty piece is left behind in the paragraph.
    if (k == 0 && L > 0) {
        const text_line* above = line_get(L - 1);
        if (above && (above->flags & LINE_SOFT_WRAP)) {
            L--;
            k = above->len;
        }
    }
    int split = line_split(L, k);
    if (split == 2)
        return 1;
    ed->cur_col = 0;
    ed->cur_line = split == 0 ? L + 1 : ed->cur_line + 1;
    wrap_after_edit();
    view_fix_column(1);
    view_fix_row();
    ed->sel_active = 0;
    return 0;
}
