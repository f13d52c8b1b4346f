// The file browser behind the Load command: one directory at a time as a
// list over the help picture, with sub-directories, letter search and
// deleting, opening where the last chosen file was.
#pragma once
#include "settings/settings.h"

const int BROWSE_ROWS = 20;       // rows of the list
const int BROWSE_NAME_SHOWN = 30; // characters of a name shown

// What the browser keeps from one visit to the next.
struct browser_state {
    char browse_dir[PATH_SIZE]; // directory it opens in; ends in "/"
    int first_use;              // 1 until the first visit takes text_dir
    int browse_sel;             // index of the selected entry in the listing
    int jump_index;             // entry of the last letter search, -1 for none
    signed char jump_letter;    // letter of the last successful search
};

extern browser_state browser;

// Lets the user choose a file and loads it: 1 loaded, -1 chosen but it could
// not be read or loaded, 0 left without choosing. mode becomes browse_mode.
int browse_file(int mode);
// Index of the entry a letter key selects, continuing after the last match
// when asked to; -1 when no entry begins with it.
int find_by_letter(int code, int continuing);
