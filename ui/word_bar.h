// The suggestion bar of word completion: while the keyboard is shown, the
// best completions of the word left of the cursor in slots under the
// keyboard's three columns (a second row for the fourth and fifth), picked
// with VOL_DOWN (VOL_UP for the second row) and the d-pad's LEFT or RIGHT,
// or with a tap. The chosen word replaces the typed part as one undo step
// and is followed by a space, which a following . , ; : ! ? ) replaces.
#pragma once
#include <cstdint>

// Where the words come from, in the program directory.
extern const char WORD_BAR_DICT_DIR[]; // "dict"
extern const char WORD_BAR_PERSONAL[]; // the personal word file in it
// The dictionaries by the "dictionary" setting: en, fr, de, es.
extern const char* const word_bar_languages[];
const int WORD_BAR_LANGUAGES = 4;

// The document was replaced (New, Load, recovery): its words are counted
// again when next needed.
void word_bar_document_changed();
// Counts the word that ends at the cursor as finished (called before a
// character that ends it is typed).
void word_bar_learn_before_cursor();
// Works out the bar for this frame: shown only while the keyboard is shown,
// completion is on and the word left of the cursor has completions. Loads
// the dictionary and the personal words the first time. Returns 1 once,
// when the dictionary could not be read: completion is then off for the run
// and the caller says so.
int word_bar_update(int keyboard_shown);
// 1 when this frame shows the bar.
int word_bar_shown();
// Draws the bar (when shown), after the text and before the keyboard.
void word_bar_draw();
// What word_bar_draw draws this frame, as a hash: it changes whenever the
// bar's place, rows or words do (the same value while nothing is shown).
uint64_t word_bar_look();
// What a poll means to the bar: a slot to pick (0..COMPLETE_MAX - 1), an
// empty slot (the press is the bar's and does nothing), or not the bar's.
const int WORD_BAR_EMPTY_SLOT = 5; // COMPLETE_MAX: past every suggestion
const int WORD_BAR_NOT_TAKEN = -1;
// The pad while the bar is shown: a press of VOL_DOWN or VOL_UP (not held
// in previous) names the slot of its row (VOL_UP the second) in the column
// the d-pad is held towards (LEFT, RIGHT, neither: the middle).
int word_bar_pad_slot(uint32_t buttons, uint32_t previous);
// A tap at x, y: the slot under it, or WORD_BAR_NOT_TAKEN.
int word_bar_touch_slot(int x, int y);
// Puts the suggestion of a slot in place of the typed part, then a space,
// as one undo step ("pick word" of the command table). An empty slot does
// nothing.
void word_bar_pick(int slot);
// Before the keyboard types code k: when k takes the place of the space a
// pick put after its word, and the cursor is still just after that space,
// the space goes.
void word_bar_before_key(int k);
