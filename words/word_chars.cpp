// Letters, case and folding of the 8-bit set's words: the tables, made by
// the compiler from the rules.
#include "words/word_chars.h"

// Derives per-byte tables from the letter rules; comparison and prefix test both read the fold
// table, so they agree on which bytes match.
static constexpr word_tables make_tables()
{
    word_tables t{};
    for (int c = 0; c < 256; c++) {
        int letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
        int upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        int lower_with_capital = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        // A capital gets 3, a small letter 1; word_is_upper shifts without masking, so another bit
        // here would break it.
        t.char_class[c] = (unsigned char)(letter | upper << 1);
        t.fold[c] = (unsigned char)(upper ? c + 0x20 : c);
        t.upper[c] = (unsigned char)(lower_with_capital ? c - 0x20 : c);
    }
    return t;
}

const word_tables word_table = make_tables();

int word_compare_folded(const unsigned char* a, int alen, const unsigned char* b, int blen)
{
    int n = alen < blen ? alen : blen;
    for (int i = 0; i < n; i++) {
        int d = word_table.fold[a[i]] - word_table.fold[b[i]];
        if (d != 0)
            return d;
    }
    // With the shared length equal, the shorter word sorts first: "car" against "Card" gives 3 - 4
    // = -1.
    return alen - blen;
}

int word_has_prefix(const unsigned char* word, int len, const unsigned char* prefix, int plen)
{
    // Keeps the loop from reading past the word's end.
    if (len < plen)
        return 0;
    for (int i = 0; i < plen; i++)
        if (word_table.fold[word[i]] != word_table.fold[prefix[i]])
            return 0;
    return 1;
}
