// Completion of the word being typed: the candidates of the dictionary and
// of the document's and personal words, ranked, with the case the typing
// asks for. Ranking (on the scores of words/complete_score), ties and case
// are defined here.
#pragma once
#include "words/complete_score.h"

const int COMPLETE_MAX = 5; // suggestions asked for at most

// One suggestion.
struct complete_item {
    unsigned char text[32]; // the word as it replaces the typed part (not terminated)
    int len;                // its length
    int score;              // its rank's score
};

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
