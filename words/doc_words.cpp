// The document's word table: a fixed pool of records and their positions
// sorted by the folded word, found by binary search and grown by insertion.
#include "words/doc_words.h"

#include "util/file_read.h"
#include "words/complete_score.h"
#include "words/dictionary.h"
#include "words/top_ranks.h"
#include "words/word_chars.h"

#include <cstdlib>
#include <cstring>

// The table.
static struct {
    doc_word pool[DOC_WORDS_MAX];        // the records, in the order they came
    unsigned short order[DOC_WORDS_MAX]; // pool positions, sorted by folded word
    // Per pool record, its rank packed for the scans: the score above five
    // bits of WORD_MAX - length, so a higher key ranks first.
    unsigned int rank[DOC_WORDS_MAX];
    int count; // records in use
} table;

// Brings a record's score up to date after its count or link changed.
static void rescore(doc_word* d)
{
    d->score = (unsigned short)complete_doc_score(d->count, d->personal,
                                                  d->dict_index >= 0 ? dict_class(d->dict_index) : 0);
    table.rank[d - table.pool] = (unsigned)d->score << 5 | (unsigned)(WORD_MAX - d->len);
}

static int capitals(const unsigned char* w, int len)
{
    int n = 0;
    for (int i = 0; i < len; i++)
        n += word_is_upper(w[i]);
    return n;
}

// The sorted position of the first word not below the folded word.
static int lower_bound(const unsigned char* word, int len)
{
    int lo = 0;
    int hi = table.count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const doc_word& d = table.pool[table.order[mid]];
        if (word_compare_folded(d.text, d.len, word, len) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Finds or makes the record of a word; null when the table is full.
static doc_word* find_or_add(const unsigned char* word, int len)
{
    int at = lower_bound(word, len);
    if (at < table.count) {
        doc_word& d = table.pool[table.order[at]];
        if (word_compare_folded(d.text, d.len, word, len) == 0)
            return &d;
    }
    if (table.count == DOC_WORDS_MAX)
        return nullptr;
    int slot = table.count;
    doc_word& d = table.pool[slot];
    memcpy(d.text, word, (size_t)len);
    d.len = (unsigned char)len;
    d.personal = 0;
    d.count = 0;
    d.score = 0;
    d.dict_index = dict_find(word, len);
    memmove(&table.order[at + 1], &table.order[at], sizeof(table.order[0]) * (size_t)(table.count - at));
    table.order[at] = (unsigned short)slot;
    table.count++;
    return &d;
}

// 1 when the bytes are a word the table keeps.
static int is_word(const unsigned char* w, int len)
{
    if (len < DOC_WORDS_MIN_LEN || len > WORD_MAX)
        return 0;
    for (int i = 0; i < len; i++) {
        if (word_is_letter(w[i]))
            continue;
        if (w[i] != '\'' || i == 0 || i == len - 1 || !word_is_letter(w[i + 1]))
            return 0;
    }
    return 1;
}

void doc_words_add(const unsigned char* word, int len, int sentence_start)
{
    if (!is_word(word, len))
        return;
    doc_word* d = find_or_add(word, len);
    if (!d)
        return;
    if (d->count < 65535)
        d->count++;
    rescore(d);
    // The form kept is the one with the fewest capitals, not counting the
    // capital a sentence start puts on the first letter.
    unsigned char form[32];
    memcpy(form, word, (size_t)len);
    if (sentence_start && capitals(word, len) == 1 && word_is_upper(word[0]))
        form[0] = word_fold(word[0]);
    if (capitals(form, len) < capitals(d->text, d->len))
        memcpy(d->text, form, (size_t)len);
}

void doc_words_scan(const unsigned char* text, int len, int* sentence_start)
{
    if (len == 0)
        *sentence_start = 1; // a blank line ends a paragraph
    int i = 0;
    while (i < len) {
        if (!word_is_letter(text[i])) {
            unsigned char c = text[i];
            if (c == '.' || c == '!' || c == '?')
                *sentence_start = 1;
            else if (c != ' ' && c != '\t' && c != '"' && c != '\'' && c != '(' && c != ')')
                *sentence_start = 0;
            i++;
            continue;
        }
        int start = i;
        while (i < len &&
               (word_is_letter(text[i]) || (text[i] == '\'' && i + 1 < len && word_is_letter(text[i + 1]))))
            i++;
        doc_words_add(text + start, i - start, *sentence_start);
        *sentence_start = 0;
    }
}

void doc_words_reset()
{
    // Keeps the personal words, in their order, with the document's counts gone.
    int kept = 0;
    static unsigned short remap[DOC_WORDS_MAX];
    for (int i = 0; i < table.count; i++) {
        if (table.pool[i].personal) {
            table.pool[kept] = table.pool[i];
            table.pool[kept].count = 0;
            rescore(&table.pool[kept]);
            remap[i] = (unsigned short)kept++;
        } else {
            remap[i] = 0xFFFF;
        }
    }
    int n = 0;
    for (int i = 0; i < table.count; i++)
        if (remap[table.order[i]] != 0xFFFF)
            table.order[n++] = remap[table.order[i]];
    table.count = kept;
}

void doc_words_clear()
{
    table.count = 0;
}

int doc_words_load_personal(const char* path)
{
    size_t size = 0;
    char* bytes = file_read_whole(path, PERSONAL_MAX, &size);
    if (!bytes)
        return 1;
    const unsigned char* p = (const unsigned char*)bytes;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && p[end] != '\n')
            end++;
        size_t len = end;
        while (len > at && (p[len - 1] == '\r' || p[len - 1] == ' ' || p[len - 1] == '\t'))
            len--;
        size_t start = at;
        while (start < len && (p[start] == ' ' || p[start] == '\t'))
            start++;
        if (is_word(p + start, (int)(len - start))) {
            doc_word* d = find_or_add(p + start, (int)(len - start));
            if (d) {
                memcpy(d->text, p + start, len - start);
                d->personal = 1;
                rescore(d);
            }
        }
        at = end + 1;
    }
    free(bytes);
    return 0;
}

void doc_words_relink()
{
    for (int i = 0; i < table.count; i++) {
        table.pool[i].dict_index = dict_find(table.pool[i].text, table.pool[i].len);
        rescore(&table.pool[i]);
    }
}

int doc_words_count()
{
    return table.count;
}

void doc_words_prefix_range(const unsigned char* prefix, int len, int* lo, int* hi)
{
    *lo = lower_bound(prefix, len);
    // The first word past them: its first len folded bytes are above the prefix.
    int a = *lo;
    int b = table.count;
    while (a < b) {
        int mid = a + (b - a) / 2;
        const doc_word& d = table.pool[table.order[mid]];
        if (word_compare_folded(d.text, d.len > len ? len : d.len, prefix, len) <= 0)
            a = mid + 1;
        else
            b = mid;
    }
    *hi = a;
}

int doc_words_best(int lo, int hi, int skip_len, int max, int* out)
{
    // A later word of the same score and length ranks after the earlier.
    top_ranks t;
    top_ranks_start(t, out, max);
    const unsigned* rank = table.rank;
    const unsigned short* order = table.order;
    for (int i = lo; i < hi; i++) {
        unsigned k = rank[order[i]];
        if (k > t.worst && WORD_MAX - (int)(k & 31) != skip_len)
            top_ranks_keep(t, k, i);
    }
    return t.n;
}

const doc_word* doc_words_at(int i)
{
    return &table.pool[table.order[i]];
}

long long doc_words_memory()
{
    return (long long)sizeof(table);
}
