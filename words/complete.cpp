// Ranking and case of suggestions, and finding them in the two word tables.
#include "words/complete.h"

#include "words/dictionary.h"
#include "words/doc_words.h"
#include "words/word_chars.h"

#include <cstring>

int complete_before(const complete_item& a, const complete_item& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.len != b.len)
        return a.len < b.len;
    int c = word_compare_folded(a.text, a.len, b.text, b.len);
    if (c != 0)
        return c < 0;
    return memcmp(a.text, b.text, (size_t)a.len) < 0;
}

void complete_case(const unsigned char* word, int len, const unsigned char* typed, int typed_len,
                   int sentence_start, unsigned char* out)
{
    int caps = 0;
    for (int i = 0; i < typed_len; i++)
        caps += word_is_upper(typed[i]);
    memcpy(out, word, (size_t)len);
    if (caps >= 2) {
        for (int i = 0; i < len; i++)
            out[i] = word_upper(out[i]);
    } else if (len > 0 && ((typed_len > 0 && word_is_upper(typed[0])) || sentence_start)) {
        out[0] = word_upper(out[0]);
    }
}

// Puts a candidate into the best max, kept in rank order; n is their count.
static void keep_best(complete_item* best, int* n, int max, const complete_item& c)
{
    if (*n == max && !complete_before(c, best[max - 1]))
        return;
    int at = *n < max ? (*n)++ : max - 1;
    while (at > 0 && complete_before(c, best[at - 1])) {
        best[at] = best[at - 1];
        at--;
    }
    best[at] = c;
}

int complete_lookup(const unsigned char* typed, int len, int sentence_start, int max, complete_item* out)
{
    if (max > COMPLETE_MAX)
        max = COMPLETE_MAX;
    if (len < 1 || len > WORD_MAX || max < 1)
        return 0;
    // The best of each source, in the words' own case. A word in both ranks
    // in the document's table at least as high as in the dictionary, so the
    // best max of the two together are among the best max of each.
    complete_item best[2 * COMPLETE_MAX];
    int found[COMPLETE_MAX];
    int n = dict_prefix_best(typed, len, max, found);
    for (int i = 0; i < n; i++) {
        const unsigned char* w = dict_word(found[i], &best[i].len);
        memcpy(best[i].text, w, (size_t)best[i].len);
        best[i].score = dict_class(found[i]);
    }
    int lo, hi;
    doc_words_prefix_range(typed, len, &lo, &hi);
    int m = doc_words_best(lo, hi, len, max, found);
    for (int i = 0; i < m; i++) {
        const doc_word* d = doc_words_at(found[i]);
        complete_item& c = best[n + i];
        c.len = d->len;
        memcpy(c.text, d->text, d->len);
        c.score = d->score;
    }
    // Merged: a word of both sources once, with its document score (the
    // higher) and the document's way of writing it.
    int count = 0;
    complete_item merged[2 * COMPLETE_MAX];
    for (int i = 0; i < n + m; i++) {
        const complete_item& c = best[i];
        int dup = 0;
        for (int j = 0; j < n + m && !dup; j++)
            dup = j != i && word_compare_folded(best[j].text, best[j].len, c.text, c.len) == 0 &&
                  (best[j].score > c.score || (best[j].score == c.score && j > i));
        if (!dup)
            keep_best(merged, &count, max, c);
    }
    for (int i = 0; i < count; i++) {
        out[i] = merged[i];
        complete_case(merged[i].text, merged[i].len, typed, len, sentence_start, out[i].text);
    }
    return count;
}

int complete_word_before(const unsigned char* line, int line_len, int col, int* start)
{
    *start = col;
    if (col < 0 || col > line_len)
        return 0;
    if (col < line_len && word_is_letter(line[col]))
        return 0; // inside a word
    int i = col;
    while (i > 0 &&
           (word_is_letter(line[i - 1]) || (line[i - 1] == '\'' && i >= 2 && word_is_letter(line[i - 2]))))
        i--;
    if (col - i > WORD_MAX)
        return 0;
    *start = i;
    return col - i;
}

int complete_sentence_start(const unsigned char* before, int len)
{
    int i = len;
    while (i > 0 && (before[i - 1] == ' ' || before[i - 1] == '\t' || before[i - 1] == '"' ||
                     before[i - 1] == '(' || before[i - 1] == '\''))
        i--;
    if (i == 0)
        return 1;
    unsigned char c = before[i - 1];
    if (c == '\n') {
        i--;
        while (i > 0 && (before[i - 1] == ' ' || before[i - 1] == '\t'))
            i--;
        if (i == 0 || before[i - 1] == '\n')
            return 1;
        c = before[i - 1];
    }
    return c == '.' || c == '!' || c == '?';
}

int complete_replaces_space(int c)
{
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')';
}

void complete_slot(int i, int* row, int* col)
{
    static const int columns[3] = {1, 0, 2};
    *row = i / 3;
    *col = columns[i % 3];
}
