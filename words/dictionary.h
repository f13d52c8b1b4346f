// A language's dictionary: the words of a dictionary file with a frequency
// class each, sorted by their folded form, for finding every word that
// starts with a prefix. A file that is damaged in any way is refused whole.
//
// The file: the 7 bytes "IQDIC1\n", then one record per word: the class
// byte (1..255, higher is more frequent), the word's bytes in the 8-bit set
// (1..31 letters, apostrophes only between letters) and '\n'; the folded
// words strictly increasing.
#pragma once

const long long DICT_MAX_BYTES = 1 << 20; // bigger files are refused
const int DICT_BEST_CACHED = 5;           // best records kept for each one-letter prefix
extern const char DICT_MAGIC[8];          // the file's first bytes, 7 of them

// Loads a dictionary file in place of the one loaded. 0 when it was read
// whole; 1 when it is missing or damaged, and then no dictionary is loaded.
int dict_load(const char* path);
// The same from bytes in memory (copied).
int dict_load_bytes(const unsigned char* bytes, long long size);
// Forgets the dictionary and frees its memory.
void dict_clear();
// Words loaded (0 when none).
int dict_count();
// The records whose folded word starts with the folded prefix: [*lo, *hi).
void dict_prefix_range(const unsigned char* prefix, int len, int* lo, int* hi);
// The best max records of [lo, hi) with a length other than skip_len, in
// rank order (complete_before's: higher class, then shorter, then earlier
// in folded order) into out; their count.
int dict_best(int lo, int hi, int skip_len, int max, int* out);
// The best max records whose folded word starts with the folded prefix and
// is longer (the typed word itself left out), in dict_best's order; their
// count. One-letter prefixes are answered from what the load worked out.
int dict_prefix_best(const unsigned char* prefix, int len, int max, int* out);
// The record of exactly this word (folded), or -1.
int dict_find(const unsigned char* word, int len);
// Record i's word (not terminated) and its length.
const unsigned char* dict_word(int i, int* len);
// Record i's frequency class.
int dict_class(int i);
// Bytes held: the file and the index.
long long dict_memory();
