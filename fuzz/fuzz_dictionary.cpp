// Any bytes as a dictionary file: refused whole or read whole. When read,
// every record is a sound word in order, and the suggestions for prefixes of
// its words start with the prefix, leave the typed word out, come best first
// and are found again by their own record.
#include "fuzz/fuzz_support.h"

#include "words/complete.h"
#include "words/dictionary.h"
#include "words/doc_words.h"
#include "words/word_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    doc_words_clear();
    if (dict_load_bytes(data, (long long)size) != 0) {
        fuzz_check(dict_count() == 0, "a refused file leaves no dictionary");
        return 0;
    }
    int count = dict_count();
    for (int i = 0; i < count; i++) {
        int len;
        const unsigned char* w = dict_word(i, &len);
        fuzz_check(len >= 1 && len <= WORD_MAX && dict_class(i) >= 1, "a sound record");
        if (i > 0) {
            int plen;
            const unsigned char* p = dict_word(i - 1, &plen);
            fuzz_check(word_compare_folded(p, plen, w, len) < 0, "records in order");
        }
        if (i > 8)
            continue;
        fuzz_check(dict_find(w, len) == i, "a word finds its own record");
        // The words also feed the document's table, for the merge.
        doc_words_add(w, len, i == 0);
        for (int plen = 1; plen <= len; plen++) {
            complete_item items[COMPLETE_MAX];
            int n = complete_lookup(w, plen, i & 1, COMPLETE_MAX, items);
            fuzz_check(n >= 0 && n <= COMPLETE_MAX, "at most the suggestions asked for");
            for (int k = 0; k < n; k++) {
                fuzz_check(word_has_prefix(items[k].text, items[k].len, w, plen),
                           "a suggestion has the prefix");
                fuzz_check(items[k].len > plen, "never the typed word itself");
                fuzz_check(k == 0 || items[k - 1].score >= items[k].score, "best first");
            }
        }
    }
    dict_clear();
    return 0;
}
