// The words of the document being edited and of the personal word file, for
// completion: each distinct word (by its folded form) once, with how often
// the document holds it, kept sorted by the folded form.
#pragma once

const int DOC_WORDS_MAX = 8192;       // distinct words kept; later new words are not
const int DOC_WORDS_MIN_LEN = 2;      // shorter words are not worth completing
const long long PERSONAL_MAX = 65536; // bytes of the personal word file read

// One word of the table.
struct doc_word {
    unsigned char text[32]; // the word as it is best written (not terminated)
    unsigned char len;      // its length, DOC_WORDS_MIN_LEN..WORD_MAX
    unsigned char personal; // 1 when it comes from the personal word file
    unsigned short count;   // times the document holds it (stops at 65535)
    unsigned short score;   // its rank's score (complete_doc_score), kept up to date
    int dict_index;         // the same word's dictionary record, or -1
};

// Drops the document's words and keeps the personal ones (New and Load).
void doc_words_reset();
// Drops every word, the personal ones too.
void doc_words_clear();
// Counts one finished word of the document (letters and inner apostrophes;
// anything else, or a word too short or too long, is ignored). sentence_start
// says whether it begins a sentence, where a capital says nothing.
void doc_words_add(const unsigned char* word, int len, int sentence_start);
// Counts every word of a line of text (a new or loaded document's); the
// sentence state carries from line to line: 1 before the first line.
void doc_words_scan(const unsigned char* text, int len, int* sentence_start);
// Reads the personal word file (one word a line) into the table. 0 when it
// was read (words that are not words are skipped), 1 when it is missing or
// too large.
int doc_words_load_personal(const char* path);
// Looks every word up in the dictionary again (after one was loaded).
void doc_words_relink();
// Words in the table.
int doc_words_count();
// The words whose folded form starts with the folded prefix: the sorted
// positions [*lo, *hi).
void doc_words_prefix_range(const unsigned char* prefix, int len, int* lo, int* hi);
// The best max words at sorted positions [lo, hi) with a length other than
// skip_len, in rank order (as dict_best's, by score) into out; their count.
int doc_words_best(int lo, int hi, int skip_len, int max, int* out);
// The word at sorted position i.
const doc_word* doc_words_at(int i);
// Bytes held by the table.
long long doc_words_memory();
