// Letters, case and folding of the 8-bit set's words.
#include "words/word_chars.h"

int word_is_letter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return 1;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

int word_is_upper(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

unsigned char word_fold(unsigned char c)
{
    return word_is_upper(c) ? (unsigned char)(c + 0x20) : c;
}

unsigned char word_upper(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return (unsigned char)(c - 0x20);
    return c;
}

int word_compare_folded(const unsigned char* a, int alen, const unsigned char* b, int blen)
{
    int n = alen < blen ? alen : blen;
    for (int i = 0; i < n; i++) {
        int d = word_fold(a[i]) - word_fold(b[i]);
        if (d != 0)
            return d;
    }
    return alen - blen;
}

int word_has_prefix(const unsigned char* word, int len, const unsigned char* prefix, int plen)
{
    if (len < plen)
        return 0;
    for (int i = 0; i < plen; i++)
        if (word_fold(word[i]) != word_fold(prefix[i]))
            return 0;
    return 1;
}
