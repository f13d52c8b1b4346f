// The score a word ranks by.
#include "words/complete_score.h"

// Starts from the dictionary class and lets the count or personal score only raise it, never add
// to it.
static int log2_floor(unsigned n)
{
    int b = 0;
    while (n > 1) {
        n >>= 1;
        b++;
    }
    return b;
}

int complete_doc_score(int count, int personal, int dict_class)
{
    int s = dict_class;
    // Count 5 halves twice to reach 1, giving 120 + 10 * 2 = 140; a class of 200 stays.
    if (count > 0 && COMPLETE_DOC_BASE + COMPLETE_DOC_STEP * log2_floor((unsigned)count) > s)
        s = COMPLETE_DOC_BASE + COMPLETE_DOC_STEP * log2_floor((unsigned)count);
    if (personal && COMPLETE_PERSONAL > s)
        s = COMPLETE_PERSONAL;
    return s;
}
