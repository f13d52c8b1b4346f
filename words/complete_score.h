// The score a word ranks by, from each source it comes from: the first
// part of the ranking, which the document's word table keeps up to date for
// its entries and completion (words/complete) compares.
#pragma once

// Score of a word from each source; the higher the better. A dictionary
// word's is its frequency class (1..255, ten classes a doubling).
const int COMPLETE_DOC_BASE = 120; // a document word seen once
const int COMPLETE_DOC_STEP = 10;  // and ten more each time its count doubles
const int COMPLETE_PERSONAL = 150; // a word of the personal word file

// A doc_words entry's score: the best of its dictionary class, its count's
// and the personal word's.
int complete_doc_score(int count, int personal, int dict_class);
