// count_words load|lookup|memory: the console's budgets of completion,
// counted with valgrind's callgrind inside measured_work (scripts/bench):
//   load    reading and checking the English dictionary file;
//   lookup  the worst lookup: the one-letter prefix with the most words in
//           the dictionary, with the document's table full (8192 distinct
//           words, spread over the letters as the dictionary's are);
//   crowded the same with every word of the table starting with that
//           letter, which no real document comes near;
//   pair    the two-letter prefix with the most dictionary words, the table
//           full as for lookup (the one-letter prefixes' best are worked
//           out when the dictionary is read, so a pair may scan more);
//   memory  prints the bytes the dictionary and the table hold.
// The set-up is not counted. Without valgrind it simply runs once.
#include "words/complete.h"
#include "words/dictionary.h"
#include "words/doc_words.h"

#include <cstdio>
#include <cstring>
#include <string>

enum { MEASURE_LOAD, MEASURE_LOOKUP, MEASURE_CROWDED, MEASURE_PAIR, MEASURE_MEMORY };
static int mode;
static unsigned char prefix[2]; // the prefix looked up
static int prefix_len = 1;
static int result; // suggestions found, so the work is not dropped

extern "C" __attribute__((noinline)) void measured_work()
{
    if (mode == MEASURE_LOAD) {
        result = dict_load(IQ_DICT_DIR "/en.dic");
    } else {
        complete_item items[COMPLETE_MAX];
        result = complete_lookup(prefix, prefix_len, 0, 3, items);
    }
}

int main(int argc, char** argv)
{
    static const char* const modes[] = {"load", "lookup", "crowded", "pair", "memory"};
    mode = -1;
    for (int i = 0; i < 5; i++)
        if (argc == 2 && std::strcmp(argv[1], modes[i]) == 0)
            mode = i;
    if (mode < 0) {
        std::fprintf(stderr, "usage: count_words load|lookup|crowded|pair|memory\n");
        return 2;
    }
    if (mode == MEASURE_LOAD) {
        measured_work();
        return result;
    }
    if (dict_load(IQ_DICT_DIR "/en.dic") != 0)
        return 1;
    int widest = 0;
    for (int c = 'a'; c <= 'z'; c++) {
        unsigned char p = (unsigned char)c;
        int lo, hi;
        dict_prefix_range(&p, 1, &lo, &hi);
        if (hi - lo > widest) {
            widest = hi - lo;
            prefix[0] = p;
        }
    }
    if (mode == MEASURE_CROWDED) {
        // Made-up words of the prefix, none in the dictionary, counted unevenly.
        for (int i = 0; i < DOC_WORDS_MAX; i++) {
            char w[16];
            std::snprintf(w, sizeof w, "%cq%x", prefix[0], (unsigned)i);
            for (char* p = w; *p; p++)
                if (*p >= '0' && *p <= '9')
                    *p = (char)('g' + (*p - '0'));
            for (int k = 0; k <= i % 7; k++)
                doc_words_add((const unsigned char*)w, (int)strlen(w), 0);
        }
    } else {
        // Every fifth dictionary word, counted unevenly: a long document's.
        int step = dict_count() / DOC_WORDS_MAX;
        for (int i = 0, k = 0; i < dict_count() && doc_words_count() < DOC_WORDS_MAX; i += step, k++) {
            int len;
            const unsigned char* w = dict_word(i, &len);
            for (int c = 0; c <= k % 5; c++)
                doc_words_add(w, len, 0);
        }
    }
    if (doc_words_count() != DOC_WORDS_MAX)
        return 1;
    if (mode == MEASURE_MEMORY) {
        long long bytes = dict_memory() + doc_words_memory();
        std::printf("dictionary %lld bytes, document table %lld bytes: %lld\n", dict_memory(),
                    doc_words_memory(), bytes);
        return 0;
    }
    if (mode == MEASURE_PAIR) {
        widest = 0;
        for (int c = 'a'; c <= 'z'; c++)
            for (int d = 'a'; d <= 'z'; d++) {
                unsigned char p[2] = {(unsigned char)c, (unsigned char)d};
                int lo, hi;
                dict_prefix_range(p, 2, &lo, &hi);
                if (hi - lo > widest) {
                    widest = hi - lo;
                    prefix[0] = p[0];
                    prefix[1] = p[1];
                }
            }
        prefix_len = 2;
    }
    measured_work();
    std::printf("prefix '%.*s': %d dictionary words, %d suggestions\n", prefix_len, (const char*)prefix,
                widest, result);
    return result == 3 ? 0 : 1;
}
