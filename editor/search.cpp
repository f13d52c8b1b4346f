// Finding text in the document.
//
// The scan is the cost: a 6 MB document must go by at close to the speed of
// memchr. Every start inside a line whose whole window lies in that line is
// first filtered on the first and the last character of the text with the
// case bits forced on both sides, which keeps every true match and lets few
// others through: the two cases of an ASCII or Latin-1 letter differ only in
// bit 0x20, those of S, Z with caron and OE in 0x10, Y with diaeresis in
// 0x60 (fold_bits); 16 starts at a time where the processor has SSE2.
// Only starts that pass, and the few near a line's end whose match would
// run on into the next piece of the paragraph, are compared in full.
#include "editor/search.h"

#include <cstring>

#include "editor/lines.h"
#include "editor/selection.h"
#include "editor/view.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

char search_last[SEARCH_MAX + 1];

// Case folding: A-Z, the Latin-1 capitals (not the multiplication sign) and
// the capitals of Windows-1252 (S, Z with caron, OE, Y with diaeresis).
static unsigned char fold_table[256];
static bool fold_ready = false;

static void fold_init()
{
    for (int c = 0; c < 256; c++) {
        int f = c;
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            f = c + 0x20;
        else if (c == 0x8A || c == 0x8C || c == 0x8E)
            f = c + 0x10;
        else if (c == 0x9F)
            f = 0xFF;
        fold_table[c] = (unsigned char)f;
    }
    fold_ready = true;
}

// The bits in which the cases of a folded character may differ.
static unsigned char fold_bits(unsigned char folded)
{
    if (folded == 0x9A || folded == 0x9C || folded == 0x9E)
        return 0x30;
    if (folded == 0xFF)
        return 0x60;
    return 0x20;
}

unsigned char search_fold(unsigned char c)
{
    if (!fold_ready)
        fold_init();
    return fold_table[c];
}

// The text being searched for, folded.
static unsigned char needle[SEARCH_MAX];
static int needle_len;

static bool soft_break(int i)
{
    const text_line* rec = line_get(i);
    return rec && (rec->flags & LINE_SOFT_WRAP) && i + 1 < ed->line_count;
}

static int text_len(const text_line* rec)
{
    return rec && rec->text ? rec->len : 0;
}

// Whether the whole text matches from column k of line l on, running on
// across soft breaks.
static bool match_at(int l, int k)
{
    const text_line* rec = line_get(l);
    int len = text_len(rec);
    for (int j = 0; j < needle_len; j++) {
        while (k >= len) {
            if (!soft_break(l))
                return false;
            l++;
            k = 0;
            rec = line_get(l);
            len = text_len(rec);
        }
        unsigned char c = (unsigned char)rec->text[k];
        if (fold_table[c] != needle[j])
            return false;
        k++;
    }
    return true;
}

// Whether the text matches the line's bytes from t on (all of it inside).
static bool match_inside(const unsigned char* t)
{
    for (int j = 0; j < needle_len; j++)
        if (fold_table[t[j]] != needle[j])
            return false;
    return true;
}

// The first start in [from, to) of line l where the text matches; -1 none.
// A start whose window runs past the line's end can match only across a
// soft break.
static int scan_line(int l, int from, int to)
{
    const text_line* rec = ed->lines[l];
    int len = rec && rec->text ? rec->len : 0;
    bool soft = rec && (rec->flags & LINE_SOFT_WRAP) && l + 1 < ed->line_count;
    if (to > len)
        to = len;
    if (from < 0)
        from = 0;
    if (from >= to)
        return -1;
    int inside = len - needle_len + 1; // starts whose window stays in the line
    if (inside > to)
        inside = to;
    int i = from;
    const unsigned char* t = (const unsigned char*)(rec ? rec->text : nullptr);
    if (i < inside) {
        const int last = needle_len - 1;
        const unsigned char a_bits = fold_bits(needle[0]), b_bits = fold_bits(needle[last]);
        const unsigned char a = needle[0] | a_bits;
        const unsigned char b = needle[last] | b_bits;
#if defined(__SSE2__)
        if (inside - i >= 16) {
            const __m128i va = _mm_set1_epi8((char)a);
            const __m128i vb = _mm_set1_epi8((char)b);
            const __m128i bit_a = _mm_set1_epi8((char)a_bits);
            const __m128i bit_b = _mm_set1_epi8((char)b_bits);
            for (;;) {
                // The last block overlaps the one before; starts already
                // looked at are masked out.
                int at = i + 16 <= inside ? i : inside - 16;
                __m128i x = _mm_or_si128(_mm_loadu_si128((const __m128i*)(t + at)), bit_a);
                __m128i y = _mm_or_si128(_mm_loadu_si128((const __m128i*)(t + at + last)), bit_b);
                unsigned mask =
                    (unsigned)_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(y, vb)));
                mask &= 0xFFFFu << (i - at);
                while (mask) {
                    int j = __builtin_ctz(mask);
                    if (match_inside(t + at + j))
                        return at + j;
                    mask &= mask - 1;
                }
                i = at + 16;
                if (i >= inside)
                    break;
            }
        }
#endif
        for (; i < inside; i++)
            if ((t[i] | a_bits) == a && (t[i + last] | b_bits) == b && match_inside(t + i))
                return i;
    }
    if (!soft)
        return -1;
    for (; i < to; i++)
        if (fold_table[t[i]] == needle[0] && match_at(l, i))
            return i;
    return -1;
}

// Folds text into needle. Returns its length.
static int needle_set(const char* text)
{
    if (!fold_ready)
        fold_init();
    int n = 0;
    while (n < SEARCH_MAX && text[n]) {
        needle[n] = fold_table[(unsigned char)text[n]];
        n++;
    }
    needle_len = n;
    return n;
}

int search_find(const char* text, int line, int col, int* found_line, int* found_col)
{
    if (!text || needle_set(text) == 0)
        return 0;
    int count = ed->line_count;
    if (line < 0)
        line = 0;
    if (line >= count)
        line = count - 1;
    if (col < 0)
        col = -1;
    // A column past every start of its line begins at the next line.
    int start = col >= MAX_LINE_LEN + 1 ? MAX_LINE_LEN + 1 : col + 1;
    for (int pass = 0; pass < 2; pass++) {
        int from_line = pass == 0 ? line : 0;
        int to_line = pass == 0 ? count : line + 1;
        for (int l = from_line; l < to_line; l++) {
            int from = (pass == 0 && l == line) ? start : 0;
            int to = (pass == 1 && l == line) ? start : MAX_LINE_LEN + 2;
            int k = scan_line(l, from, to);
            if (k >= 0) {
                *found_line = l;
                *found_col = k;
                return 1;
            }
        }
    }
    return 0;
}

int search_next()
{
    int l, k;
    if (!search_find(search_last, ed->cur_line, ed->cur_col, &l, &k))
        return 0;
    ed->cursor_moved = 1;
    ed->cur_line = l;
    ed->cur_col = k;
    ed->at_line_end = 0;
    view_fix_column(1);
    view_fix_row();
    sel_follow();
    return 1;
}
