// The letters of words in the 8-bit set (ASCII and Latin-1 letters), their
// case and the folding that makes "Été" and "été" the same word.
#pragma once

const int WORD_MAX = 31; // the longest word completed, in bytes

// 1 for an ASCII or Latin-1 letter (not the multiplication and division signs).
int word_is_letter(unsigned char c);
// 1 for a capital letter.
int word_is_upper(unsigned char c);
// The small letter of a capital, other bytes unchanged (É to é).
unsigned char word_fold(unsigned char c);
// The capital of a small letter, other bytes unchanged (ß and ÿ have none).
unsigned char word_upper(unsigned char c);
// Compares the folded forms of two words as bytes: <0, 0 or >0.
int word_compare_folded(const unsigned char* a, int alen, const unsigned char* b, int blen);
// 1 when the folded word starts with the folded prefix.
int word_has_prefix(const unsigned char* word, int len, const unsigned char* prefix, int plen);
