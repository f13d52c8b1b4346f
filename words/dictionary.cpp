// Dictionary files: checked whole as they are read, then an index of the
// records' offsets for binary search on the folded words.
#include "words/dictionary.h"

#include "util/file_read.h"
#include "words/top_ranks.h"
#include "words/word_chars.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

const char DICT_MAGIC[8] = "IQDIC1\n";
static const int MAGIC_LEN = 7;

// The loaded dictionary.
static struct {
    unsigned char* data; // the file's bytes
    long long size;      // their count
    uint32_t* offsets;   // each record's class byte, then one past the last record
    int count;           // records
    long long slots;     // entries of offsets
    // The best COMPLETE_MAX records of every one-letter prefix (the longest
    // scans), by the folded first byte, found once when the file is read.
    int first_best[256][DICT_BEST_CACHED];
    unsigned char first_count[256]; // how many of them there are
} dict;

void dict_clear()
{
    free(dict.data);
    free(dict.offsets);
    dict.data = nullptr;
    dict.offsets = nullptr;
    dict.size = 0;
    dict.count = 0;
    dict.slots = 0;
    memset(dict.first_count, 0, sizeof dict.first_count);
}

// Checks the records and fills the index; 0 when every record is sound.
static int index_records()
{
    const unsigned char* p = dict.data;
    long long size = dict.size;
    if (size < MAGIC_LEN || memcmp(p, DICT_MAGIC, MAGIC_LEN) != 0)
        return 1;
    // Every record ends in a newline: as many slots as there are newlines.
    long long slots = 1;
    for (const unsigned char* q = p; (q = (const unsigned char*)memchr(q, '\n', (size_t)(p + size - q))); q++)
        slots++;
    dict.slots = slots;
    dict.offsets = (uint32_t*)malloc(sizeof(uint32_t) * (size_t)slots);
    if (!dict.offsets)
        return 1;
    const unsigned char* prev = nullptr;
    int prev_len = 0;
    int n = 0;
    long long at = MAGIC_LEN;
    const unsigned char* end = p + size;
    const unsigned char* q = p + at;
    while (q < end) {
        // One record: its class byte, letters with single apostrophes
        // between them, and the newline, in one pass.
        if (*q == 0)
            return 1;
        const unsigned char* word = q + 1;
        const unsigned char* limit = end - word > WORD_MAX + 1 ? word + WORD_MAX + 1 : end;
        const unsigned char* c = word;
        for (;;) {
            while (c < limit && (word_table.char_class[*c] & 1))
                c++;
            if (c + 1 < limit && *c == '\'' && c > word && (word_table.char_class[c[1]] & 1))
                c++;
            else
                break;
        }
        int len = (int)(c - word);
        if (c == limit || *c != '\n' || len < 1)
            return 1;
        // Strictly after the record before, by the folded bytes.
        if (prev) {
            int k = 0;
            int shorter = prev_len < len ? prev_len : len;
            while (k < shorter && word_table.fold[prev[k]] == word_table.fold[word[k]])
                k++;
            if (k < shorter ? word_table.fold[prev[k]] > word_table.fold[word[k]] : prev_len >= len)
                return 1;
        }
        dict.offsets[n++] = (uint32_t)(q - p);
        prev = word;
        prev_len = len;
        q = c + 1;
    }
    dict.offsets[n] = (uint32_t)size;
    dict.count = n;
    // Records are in folded order: each first letter's records are one run.
    for (int i = 0; i < n;) {
        unsigned char first = word_table.fold[p[dict.offsets[i] + 1]];
        int end = i + 1;
        while (end < n && word_table.fold[p[dict.offsets[end] + 1]] == first)
            end++;
        dict.first_count[first] =
            (unsigned char)dict_best(i, end, 1, DICT_BEST_CACHED, dict.first_best[first]);
        i = end;
    }
    return 0;
}

int dict_load_bytes(const unsigned char* bytes, long long size)
{
    dict_clear();
    if (size < 0 || size > DICT_MAX_BYTES)
        return 1;
    dict.data = (unsigned char*)malloc((size_t)size + 1);
    if (!dict.data)
        return 1;
    if (size > 0)
        memcpy(dict.data, bytes, (size_t)size);
    dict.size = size;
    if (index_records() != 0) {
        dict_clear();
        return 1;
    }
    return 0;
}

int dict_load(const char* path)
{
    dict_clear();
    size_t len = 0;
    char* bytes = file_read_whole(path, DICT_MAX_BYTES, &len);
    if (!bytes)
        return 1;
    dict.data = (unsigned char*)bytes;
    dict.size = (long long)len;
    if (index_records() != 0) {
        dict_clear();
        return 1;
    }
    return 0;
}

int dict_count()
{
    return dict.count;
}

const unsigned char* dict_word(int i, int* len)
{
    *len = (int)(dict.offsets[i + 1] - dict.offsets[i]) - 2;
    return dict.data + dict.offsets[i] + 1;
}

int dict_class(int i)
{
    return dict.data[dict.offsets[i]];
}

// The first record whose folded word, cut to the prefix's length, is above
// the folded prefix.
static int prefix_end(const unsigned char* prefix, int len, int from)
{
    int lo = from;
    int hi = dict.count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int wlen;
        const unsigned char* w = dict_word(mid, &wlen);
        if (word_compare_folded(w, wlen > len ? len : wlen, prefix, len) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void dict_prefix_range(const unsigned char* prefix, int len, int* lo, int* hi)
{
    *lo = 0;
    *hi = 0;
    if (dict.count == 0 || len <= 0)
        return;
    // First record not below the prefix, then the first whose first len
    // folded bytes are above it.
    int a = 0;
    int b = dict.count;
    while (a < b) {
        int mid = a + (b - a) / 2;
        int wlen;
        const unsigned char* w = dict_word(mid, &wlen);
        if (word_compare_folded(w, wlen, prefix, len) < 0)
            a = mid + 1;
        else
            b = mid;
    }
    *lo = a;
    *hi = prefix_end(prefix, len, a);
}

int dict_best(int lo, int hi, int skip_len, int max, int* out)
{
    // Each record's rank packed: its class above five bits of WORD_MAX -
    // length, so a higher key ranks first; a later record of the same class
    // and length comes after in folded order.
    top_ranks t;
    top_ranks_start(t, out, max);
    const uint32_t* off = dict.offsets;
    const unsigned char* data = dict.data;
    for (int i = lo; i < hi; i++) {
        int len = (int)(off[i + 1] - off[i]) - 2;
        unsigned k = (unsigned)data[off[i]] << 5 | (unsigned)(WORD_MAX - len);
        if (k > t.worst && len != skip_len)
            top_ranks_keep(t, k, i);
    }
    return t.n;
}

int dict_prefix_best(const unsigned char* prefix, int len, int max, int* out)
{
    if (len == 1 && max <= DICT_BEST_CACHED) {
        unsigned char first = word_table.fold[prefix[0]];
        int n = dict.first_count[first] < max ? dict.first_count[first] : max;
        for (int i = 0; i < n; i++)
            out[i] = dict.first_best[first][i];
        return n;
    }
    int lo, hi;
    dict_prefix_range(prefix, len, &lo, &hi);
    return dict_best(lo, hi, len, max, out);
}

int dict_find(const unsigned char* word, int len)
{
    int lo, hi;
    dict_prefix_range(word, len, &lo, &hi);
    if (lo < hi) {
        int wlen;
        dict_word(lo, &wlen);
        if (wlen == len)
            return lo;
    }
    return -1;
}

long long dict_memory()
{
    return dict.data ? dict.size + 1 + (long long)sizeof(uint32_t) * dict.slots : 0;
}
