// The letters of words in the 8-bit set (ASCII and Latin-1 letters), their
// case and the folding that makes "Été" and "été" the same word. Table
// lookups, inline: the dictionary's checks and searches run them per byte.
#pragma once

const int WORD_MAX = 31; // the longest word completed, in bytes

// Per byte of the 8-bit set.
struct word_tables {
    unsigned char char_class[256]; // bit 0 a letter, bit 1 a capital letter
    unsigned char fold[256];       // its small letter (É to é), other bytes unchanged
    unsigned char upper[256];      // its capital (ß and ÿ have none), other bytes unchanged
};
extern const word_tables word_table;

// 1 for an ASCII or Latin-1 letter (not the multiplication and division signs).
inline int word_is_letter(unsigned char c)
{
    return word_table.char_class[c] & 1;
}
// 1 for a capital letter.
inline int word_is_upper(unsigned char c)
{
    return word_table.char_class[c] >> 1;
}
inline unsigned char word_fold(unsigned char c)
{
    return word_table.fold[c];
}
inline unsigned char word_upper(unsigned char c)
{
    return word_table.upper[c];
}
// Compares the folded forms of two words as bytes: <0, 0 or >0.
int word_compare_folded(const unsigned char* a, int alen, const unsigned char* b, int blen);
// 1 when the folded word starts with the folded prefix.
int word_has_prefix(const unsigned char* word, int len, const unsigned char* prefix, int plen);
