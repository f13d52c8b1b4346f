// The line store: the one editing state, its table of line records, the
// primitive table operations. Every allocation is
// checked: an operation whose memory cannot be had changes nothing.
#include "editor/lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/settings.h"

// A record stays a pointer and a few bytes: on the console 12 bytes beside
// its text.
static_assert(sizeof(text_line) <= sizeof(char*) + 8, "a line record grew");

static editor_state the_state;
editor_state* ed = &the_state;

void line_record_free(text_line* rec)
{
    if (!rec)
        return;
    // Nothing is written into a record that goes: freeing a document then
    // only reads its records.
    if (!rec->beside)
        lines_free(rec->text);
    if (rec->block)
        lines_pool_give(rec->block);
    else
        lines_free(rec);
}

// A record with no text: what line_make gives and lines_reset leaves.
static void record_empty(text_line* rec)
{
    rec->text = nullptr;
    rec->len = 0;
    rec->cap = 0;
    rec->flags = 0;
    rec->beside = 0;
}

// The piece a record with room for extra bytes beside it takes.
static text_line* record_take(size_t extra)
{
    uint16_t block = 0;
    void* piece = lines_pool_take(POOL_DOC, sizeof(text_line) + extra, &block);
    if (!piece)
        return nullptr;
    text_line* rec = static_cast<text_line*>(piece);
    record_empty(rec);
    rec->block = block;
    return rec;
}

text_line* line_make()
{
    return record_take(0);
}

// Whether a text of cap characters fits beside its record in a pool piece.
static bool fits_beside(int cap)
{
    return sizeof(text_line) + size_t(cap) + 1 <= POOL_PIECE_MAX;
}

text_line* line_make_room(int cap)
{
    if (!fits_beside(cap)) {
        text_line* rec = line_make();
        if (rec && line_fill(rec, "", 0, cap) != 0) {
            line_record_free(rec);
            return nullptr;
        }
        return rec;
    }
    text_line* rec = record_take(size_t(cap) + 1);
    if (!rec)
        return nullptr;
    rec->text = reinterpret_cast<char*>(rec + 1);
    rec->text[0] = 0;
    rec->cap = uint16_t(cap);
    rec->beside = 1;
    return rec;
}

int line_fill(text_line* rec, const char* s, int n, int cap)
{
    char* buf = static_cast<char*>(lines_alloc(size_t(cap) + 1));
    if (!buf)
        return 1;
    line_put(rec, buf, cap, s, n);
    return 0;
}

text_line* line_make_filled(const char* s, int n, int cap)
{
    text_line* rec = line_make_room(cap);
    if (rec)
        line_put(rec, nullptr, 0, s, n);
    return rec;
}

int line_grow(text_line* line, int n)
{
    if (!line)
        return 1;
    int was_modified = doc_modified;
    doc_modified = 1;
    int m = n < ed->max_line_len ? n : ed->max_line_len;
    if (m <= line->cap)
        return 0;
    char* text;
    if (line->beside) {
        // The room beside the record cannot grow: the text moves out.
        text = static_cast<char*>(lines_alloc(size_t(m) + 1));
        if (text)
            memcpy(text, line->text, size_t(line->len) + 1);
    } else {
        text = static_cast<char*>(lines_realloc(line->text, size_t(m) + 1));
        if (text && !line->text)
            text[0] = 0;
    }
    if (!text) {
        doc_modified = was_modified;
        return 1;
    }
    line->text = text;
    line->beside = 0;
    line->cap = uint16_t(m);
    return 0;
}

static int bounded_len(const char* s)
{
    if (!s)
        return 0;
    size_t n = strnlen(s, size_t(ed->max_line_len));
    return int(n);
}

text_line* line_set(int index, const char* s)
{
    return line_set_len(index, s, bounded_len(s));
}

text_line* line_set_len(int index, const char* s, int n)
{
    if (index < 0 || index >= ed->max_lines)
        return nullptr;
    if (n < 0 || !s)
        n = 0;
    if (n > ed->max_line_len)
        n = ed->max_line_len;
    text_line* rec = ed->lines[index];
    if (!rec) {
        rec = line_make_filled(s, n, n);
        if (!rec)
            return nullptr;
        ed->lines[index] = rec;
    } else if (n < rec->cap) {
        // A buffer that holds the text is kept; otherwise one of its size.
        line_put(rec, nullptr, 0, s, n);
    } else if (line_fill(rec, s, n, n) != 0) {
        return nullptr;
    }
    if (index >= ed->line_count)
        ed->line_count = index + 1;
    doc_modified = 1;
    return rec;
}

void lines_open_gap(int index, int n)
{
    int count = ed->line_count;
    // Slots just past the document may hold records emptied by lines_reset;
    // the move below writes over them.
    for (int i = count; i < count + n; i++) {
        line_record_free(ed->lines[i]);
        ed->lines[i] = nullptr;
    }
    if (index < count)
        memmove(&ed->lines[index + n], &ed->lines[index], size_t(count - index) * sizeof(text_line*));
    for (int i = index; i < index + n; i++)
        ed->lines[i] = nullptr;
    ed->line_count = count + n;
}

// The document never drops below one line. When even an empty record cannot
// be had, slot 0 stays without one, which reads as an empty line.
static void keep_one_line()
{
    if (ed->line_count > 0)
        return;
    if (!line_set(0, ""))
        ed->line_count = 1;
}

void lines_delete(int index, int n)
{
    doc_modified = 1;
    int count = ed->line_count;
    if (index < 0)
        index = 0;
    if (index > count)
        index = count;
    if (n > count - index)
        n = count - index;
    if (n > 0) {
        for (int i = index; i < index + n; i++) {
            line_record_free(ed->lines[i]);
            ed->lines[i] = nullptr;
        }
        int after = count - (index + n);
        if (after > 0) {
            memmove(&ed->lines[index], &ed->lines[index + n], size_t(after) * sizeof(text_line*));
            for (int i = count - n; i < count; i++)
                ed->lines[i] = nullptr;
        }
        ed->line_count = count - n;
    }
    keep_one_line();
    ed->sel_active = 0;
}

void line_delete(int index)
{
    lines_delete(index, 1);
}

void lines_reset()
{
    for (int i = 0; i < ed->line_count; i++) {
        line_record_free(ed->lines[i]);
        ed->lines[i] = nullptr;
    }
    ed->line_count = 0;
    ed->top_line = 0;
    ed->left_col = 0;
    ed->cur_line = 0;
    ed->cur_col = 0;
    ed->blink_on = 0;
    ed->cursor_moved = 0;
    ed->at_line_end = 0;
    ed->want_col = 0;
    ed->sel_start_col = 0;
    ed->sel_start_line = 0;
    ed->sel_end_col = 0;
    ed->sel_end_line = 0;
    ed->sel_active = 0;
    keep_one_line();
}

sel_state sel_state_get()
{
    sel_state s;
    s.sel_active = ed->sel_active;
    s.sel_start_line = ed->sel_start_line;
    s.sel_start_col = ed->sel_start_col;
    s.sel_end_line = ed->sel_end_line;
    s.sel_end_col = ed->sel_end_col;
    return s;
}

void sel_state_put(const sel_state& s)
{
    ed->sel_active = s.sel_active;
    ed->sel_start_line = s.sel_start_line;
    ed->sel_start_col = s.sel_start_col;
    ed->sel_end_line = s.sel_end_line;
    ed->sel_end_col = s.sel_end_col;
}

int lines_scratch_reserve(int n)
{
    if (n < 0)
        n = 0;
    if (ed->scratch && n <= ed->scratch_size)
        return 0;
    char* grown = static_cast<char*>(lines_alloc(size_t(n) + 1));
    if (!grown)
        return 1;
    grown[0] = 0;
    lines_free(ed->scratch);
    ed->scratch = grown;
    ed->scratch_size = n;
    return 0;
}
