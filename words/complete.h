// Completion of the word being typed: the candidates of the dictionary and
// of the document's and personal words, ranked, with the case the typing
// asks for. Ranking, ties and case are all defined here.
#pragma once

const int COMPLETE_MAX = 5; // suggestions asked for at most

// Score of a word from each source; the higher the better. A dictionary
// word's is its frequency class (1..255, ten classes a doubling).
const int COMPLETE_DOC_BASE = 120; // a document word seen once
const int COMPLETE_DOC_STEP = 10;  // and ten more each time its count doubles
const int COMPLETE_PERSONAL = 150; // a word of the personal word file

// One suggestion.
struct complete_item {
    unsigned char text[32]; // the word as it replaces the typed part (not terminated)
    int len;                // its length
    int score;              // its rank's score
};

// A doc_words entry's score: the best of its dictionary class, its count's
// and the personal word's.
int complete_doc_score(int count, int personal, int dict_class);
// 1 when a ranks before b: higher score, then the shorter word, then the
// folded form's byte order, then the bytes' own.
int complete_before(const complete_item& a, const complete_item& b);
// Puts the typed part's case on a word: all capitals when two or more
// capitals were typed; the first letter capital when the typed part starts
// with one or the word starts a sentence; else the word as it is written.
void complete_case(const unsigned char* word, int len, const unsigned char* typed, int typed_len,
                   int sentence_start, unsigned char* out);
// Up to max suggestions for the typed part (best first), never the typed
// word itself; the count.
int complete_lookup(const unsigned char* typed, int len, int sentence_start, int max, complete_item* out);
// The word being typed: letters and apostrophes after a letter, ending at
// column col of the line and not followed by a letter. Its length (0: none,
// or longer than WORD_MAX), and its first column in *start.
int complete_word_before(const unsigned char* line, int line_len, int col, int* start);
// Whether a word after these bytes starts a sentence: nothing before it, a
// blank line ('\n' stands for a line end), or . ! ? before it (spaces,
// quotes and opening brackets between).
int complete_sentence_start(const unsigned char* before, int len);
// 1 for the characters that take the place of the space put after a chosen
// word: . , ; : ! ? )
int complete_replaces_space(int c);
// Where suggestion i (best first) shows: the bar's row (0, or 1 for the
// fourth and fifth) and the keyboard column (1: middle, picked with no
// direction held; 0 left; 2 right). The best is the cheapest to pick.
void complete_slot(int i, int* row, int* col);
