// Soft word wrap and paragraph reflow.
//
// The wrap is defined as a sequence of line inserts, one per piece, each
// followed by the view clamps. Done that way every piece would shift the
// whole rest of the line table, so a keystroke near the top of a long
// document would cost millions of pointer moves. Instead the pieces are cut
// first, their records prepared (reusing the paragraph's old ones), the
// clamps of the whole sequence are run on a copy of the cursor and view
// against the table as it would look after each insert, and then the table
// is changed with a single move of the lines after the paragraph. The result
// is the same as the insert sequence; the cost depends on the paragraph only.
// When the paragraph is the whole document, the delete leaves the one empty
// line a document always has, and the pieces go in before it; that line was
// never part of the text, so it goes again once the pieces are in.
// All memory is had before anything changes: when it cannot be had, or the
// table cannot hold the new pieces, the paragraph stays as it was.
#include "editor/wrap.h"

#include <cstring>

#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "settings/settings.h"

// One piece of the text being wrapped, and the record it will go to.
struct wrap_piece {
    int start;      // offset of its first character in scratch
    int len;        // number of characters, the blanks hung at its end included
    text_line* rec; // the record that will hold it
    char* buf;      // a new text buffer for rec, or null to reuse rec's own
    bool made;      // rec was allocated for this wrap
};

// Pieces of the current wrap; grown when needed, kept between wraps.
static wrap_piece* pieces = nullptr;
static int pieces_cap = 0;
// Records a growing paragraph may reuse, gathered from two places.
static text_line** gathered = nullptr;
static int gathered_cap = 0;

// How the table looks before the first insert of a wrap: the document with
// the old paragraph (skip lines from first on) taken out.
struct wrap_base {
    int count;    // lines in that table
    int first;    // lines from here on come from first + skip of the real table
    int skip;     // lines taken out
    bool emptied; // the paragraph was the whole document: one fresh empty line
};

int wrap_is_break(int c)
{
    return c == 9 || c == 11 || c == 12 || c == 32;
}

// Widths below 1 cannot make progress, and a piece must fit in a line.
static int wrap_width()
{
    int w = active_settings.wrap_w;
    if (w < 1)
        w = 1;
    if (w > ed->max_line_len)
        w = ed->max_line_len;
    return w;
}

static int pieces_reserve(int n)
{
    if (n <= pieces_cap)
        return 0;
    int cap = pieces_cap ? pieces_cap : 256;
    while (cap < n)
        cap *= 2;
    void* grown = lines_realloc(pieces, size_t(cap) * sizeof(wrap_piece));
    if (!grown)
        return 1;
    pieces = static_cast<wrap_piece*>(grown);
    pieces_cap = cap;
    return 0;
}

// Cuts t (total characters) into pieces of at most w characters each, not
// counting the run of break characters after a cut: that run stays at the
// end of the piece before it (where the screen shows nothing, up to what a
// line holds), so the pieces joined are the text exactly. A run that reaches
// the end of the text is not hung on the piece before: it follows as pieces
// of its own, so that a cursor after it goes below as after any other cut.
// Returns the number of pieces, or -1 when memory runs out.
static int cut_pieces(const char* t, int total, int w)
{
    // Where the run of break characters that ends the text begins.
    int tail = total;
    while (tail > 0 && wrap_is_break((unsigned char)t[tail - 1]))
        tail--;
    int count = 0;
    int start = 0;
    for (;;) {
        int rest = total - start;
        int k;
        bool last = rest <= w;
        if (last) {
            k = rest;
        } else if (wrap_is_break((unsigned char)t[start + w])) {
            k = w;
        } else {
            k = w;
            for (int j = w - 1; j >= 1; j--) {
                if (wrap_is_break((unsigned char)t[start + j])) {
                    k = j;
                    break;
                }
            }
        }
        int end = start + k;
        if (!last && end < tail)
            while (wrap_is_break((unsigned char)t[end]) && end - start < ed->max_line_len)
                end++;
        if (pieces_reserve(count + 1) != 0)
            return -1;
        pieces[count].start = start;
        pieces[count].len = end - start;
        count++;
        if (last)
            return count;
        start = end;
    }
}

// Length of line i of the table before the first insert.
static int base_len(const wrap_base& b, int i)
{
    if (i < 0 || i >= b.count || b.emptied)
        return 0;
    if (i >= b.first)
        i += b.skip;
    return line_len(i);
}

// Length of line i after the pieces 0 .. j have been inserted at index.
static int step_len(const wrap_base& b, int index, int j, int i)
{
    if (i < 0 || i >= b.count + j + 1)
        return 0;
    if (i < index)
        return base_len(b, i);
    if (i <= index + j)
        return pieces[i - index].len;
    return base_len(b, i - (j + 1));
}

// The cursor and view after inserting the count pieces one by one at index,
// of which the first placed ones fit in the table, each insert followed by
// the clamps and by the cursor placement on the piece holding pos.
static view_state run_clamps(const wrap_base& b, int index, int count, int placed, int pos)
{
    view_state v = view_state_get();
    for (int j = 0; j < count; j++) {
        const wrap_piece& p = pieces[j];
        if (j < placed) {
            view_clamp_column(v, step_len(b, index, j, v.cur_line), 1);
            view_clamp_row(v, b.count + j + 1);
        }
        if (pos >= 0 && p.start <= pos && pos <= p.start + p.len) {
            v.cur_line = index + j;
            v.cur_col = j < placed ? pos - p.start : 0;
        }
    }
    return v;
}

// Room a fresh piece buffer gets: a little over its length (never over the
// width), so that the next re-wrap, which moves a few characters between
// neighbouring pieces, can mostly keep the buffers.
static int piece_capacity(int len, int w)
{
    int cap = len + 16;
    if (cap > w)
        cap = w;
    return cap > len ? cap : len;
}

static char* piece_buffer(int len, int w)
{
    return static_cast<char*>(lines_alloc(size_t(piece_capacity(len, w)) + 1));
}

// Whether rec's buffer can take a piece of len characters without wasting
// much (a buffer left from one long line is not kept for a short piece).
static bool buffer_fits(const text_line* rec, int len, int w)
{
    if (!rec->text || rec->cap < len)
        return false;
    int limit = 2 * (w > len ? w : len) + 64;
    return rec->cap <= limit;
}

// Gives pieces 0 .. n - 1 a record and a buffer, taking records from pool
// (pool_n of them, any may be null) in order before making new ones.
// Returns 0, or 1 when memory ran out (then everything made is released).
static int prepare_records(int n, text_line** pool, int pool_n, int w)
{
    int taken = 0;
    for (int j = 0; j < n; j++) {
        wrap_piece& p = pieces[j];
        p.rec = nullptr;
        p.buf = nullptr;
        p.made = false;
        while (taken < pool_n && !p.rec)
            p.rec = pool[taken++];
        if (!p.rec) {
            // A fresh record gets its buffer beside it.
            p.rec = line_make_room(piece_capacity(p.len, w));
            p.made = p.rec != nullptr;
        }
        bool ok = p.rec != nullptr;
        if (ok && !buffer_fits(p.rec, p.len, w)) {
            p.buf = piece_buffer(p.len, w);
            ok = p.buf != nullptr;
        }
        if (!ok) {
            for (int i = 0; i <= j; i++) {
                lines_free(pieces[i].buf);
                if (pieces[i].made)
                    line_record_free(pieces[i].rec);
            }
            return 1;
        }
    }
    return 0;
}

// Puts pieces 0 .. placed - 1 (of count) into their records and the records
// into slots at, at + 1, ...; every piece but the last of all ends in a soft
// break (when the last was not placed, the last one placed keeps its break).
static void place_pieces(int at, int placed, int count, const char* t, int w)
{
    for (int j = 0; j < placed; j++) {
        const wrap_piece& p = pieces[j];
        int cap = p.buf ? piece_capacity(p.len, w) : 0;
        line_put(p.rec, p.buf, cap, t + p.start, p.len);
        p.rec->flags = j < count - 1 ? LINE_SOFT_WRAP : 0;
        ed->lines[at + j] = p.rec;
    }
}

static int scratch_length()
{
    if (!ed->scratch)
        return 0;
    return int(strnlen(ed->scratch, size_t(ed->scratch_size)));
}

int wrap_insert(int index, int pos)
{
    int total = scratch_length();
    if (total == 0)
        return index;
    if (index < 0 || index > ed->line_count)
        return index;
    const char* t = ed->scratch;
    int w = wrap_width();
    int count = cut_pieces(t, total, w);
    if (count < 0)
        return index;
    int n = ed->line_count;
    int placed = count < ed->max_lines - n ? count : ed->max_lines - n;

    // Emptied records waiting past the document are used first.
    if (prepare_records(placed, &ed->lines[n], placed, w) != 0)
        return index;
    wrap_base b = {n, n, 0, false};
    view_state v = run_clamps(b, index, count, placed, pos);

    for (int i = n; i < n + placed; i++)
        ed->lines[i] = nullptr;
    if (placed > 0) {
        lines_open_gap(index, placed);
        place_pieces(index, placed, count, t, w);
        doc_modified = 1;
    }
    view_state_put(v);
    return index + count;
}

// The lines first .. last of the paragraph around line L, which has a record:
// back while the line before ends in a soft break, on while this one does.
static void paragraph_extent(int L, int& first, int& last)
{
    first = L;
    while (first > 0) {
        text_line* prev = line_get(first - 1);
        if (!prev || !(prev->flags & LINE_SOFT_WRAP))
            break;
        first--;
    }
    last = L;
    while ((ed->lines[last]->flags & LINE_SOFT_WRAP) && last + 1 < ed->line_count && line_get(last + 1))
        last++;
}

// Joins lines first .. last into scratch and sets pos to the cursor's offset
// in the joined text (-1 when the cursor is on none of them). The lines hold
// every character of the paragraph, the blanks at its soft breaks included:
// joining puts nothing between them. Returns the joined length: 0 for an
// empty paragraph (scratch untouched), -1 when scratch cannot hold it.
static int paragraph_join(int first, int last, int& pos)
{
    int joined = 0;
    pos = -1;
    for (int i = first; i <= last; i++) {
        int len = line_len(i);
        if (i == ed->cur_line) {
            int col = ed->cur_col < len ? ed->cur_col : len;
            if (col < 0)
                col = 0;
            pos = joined + col;
        }
        joined += len;
    }
    if (joined == 0)
        return 0;
    if (lines_scratch_reserve(joined) != 0)
        return -1;
    char* t = ed->scratch;
    int at = 0;
    for (int i = first; i <= last; i++) {
        const text_line* rec = ed->lines[i];
        if (rec->len == 0)
            continue;
        memcpy(t + at, rec->text, rec->len);
        at += rec->len;
    }
    t[at] = 0;
    return joined;
}

// The records the pieces of a paragraph of m lines from first may reuse: its
// own, then, when it grows by grow lines, the emptied ones past the document
// that the move will write over. Sets pool_n; null when memory runs out.
static text_line** reuse_pool(int first, int m, int grow, int& pool_n)
{
    pool_n = m;
    if (grow <= 0)
        return &ed->lines[first];
    int want = m + grow;
    if (want > gathered_cap) {
        void* bigger = lines_realloc(gathered, size_t(want) * sizeof(text_line*));
        if (!bigger)
            return nullptr;
        gathered = static_cast<text_line**>(bigger);
        gathered_cap = want;
    }
    memcpy(gathered, &ed->lines[first], size_t(m) * sizeof(text_line*));
    memcpy(gathered + m, &ed->lines[ed->line_count], size_t(grow) * sizeof(text_line*));
    pool_n = want;
    return gathered;
}

// Records are taken from the pool in order, so the ones the count pieces use
// are its first non-null ones: the others go.
static void release_unused(text_line** pool, int pool_n, int count)
{
    int seen = 0;
    for (int i = 0; i < pool_n; i++) {
        if (!pool[i])
            continue;
        if (seen++ >= count)
            line_record_free(pool[i]);
    }
}

// Moves the lines after the paragraph (first .. last) so that count lines
// take its place, leaving the slots past the document that the move frees or
// wrote over empty. With emptied the paragraph was the whole document.
static void make_room(int first, int last, int count, bool emptied)
{
    int n = ed->line_count;
    int grow = count - (last - first + 1);
    if (grow > 0)
        for (int i = n; i < n + grow; i++)
            ed->lines[i] = nullptr;
    int rest = emptied ? 0 : n - last - 1;
    if (rest > 0)
        memmove(&ed->lines[first + count], &ed->lines[last + 1], size_t(rest) * sizeof(text_line*));
    if (grow < 0)
        for (int i = n + grow; i < n; i++)
            ed->lines[i] = nullptr;
}

void wrap_paragraph(int L)
{
    if (!line_get(L))
        return;
    int first, last, pos;
    paragraph_extent(L, first, last);
    int joined = paragraph_join(first, last, pos);
    if (joined <= 0)
        return;
    const char* t = ed->scratch;
    int w = wrap_width();
    int count = cut_pieces(t, joined, w);
    if (count < 0)
        return;
    int n = ed->line_count;
    int m = last - first + 1;
    bool emptied = first == 0 && last == n - 1;
    wrap_base b = {emptied ? 1 : n - m, first, m, emptied};
    // Reflow never drops text: a paragraph the table cannot hold stays. The
    // inserts of an emptied document also need the slot of its empty line.
    if (b.count + count > ed->max_lines)
        return;
    // Lines of the document afterwards: the empty line of an emptied
    // document does not stay after the pieces.
    int final_count = emptied ? count : b.count + count;

    int pool_n;
    text_line** pool = reuse_pool(first, m, count - m, pool_n);
    if (!pool || prepare_records(count, pool, pool_n, w) != 0)
        return;
    view_state v = run_clamps(b, first, count, count, pos);
    // The clamps ran with the empty line of an emptied document below the
    // pieces; a cursor or view left on it comes back into the document.
    if (emptied && (v.cur_line >= final_count || v.top_line >= final_count))
        view_clamp_row(v, final_count);

    // Commit: nothing below can fail. The pool is released while intact.
    release_unused(pool, pool_n, count);
    make_room(first, last, count, emptied);
    place_pieces(first, count, count, t, w);
    ed->line_count = final_count;
    doc_modified = 1;
    ed->sel_active = 0;
    view_state_put(v);
}

void wrap_cursor_paragraph()
{
    wrap_paragraph(ed->cur_line);
    view_fix_column(1);
    view_fix_row();
    ed->sel_active = 0;
}

void wrap_after_edit()
{
    if (active_settings.wrap_mode == 1)
        wrap_cursor_paragraph();
}
