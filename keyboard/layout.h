// On-screen keyboard model: the key codes and the six layouts, read by the
// keyboard's input mapping, its drawing and the skin's picture generator.
#pragma once

// Key codes besides characters. 0 means nothing; 0x20..0x7E are ASCII
// characters; a Latin-1 character above 0x9F is its UTF-8 pair packed as
// lead * 256 + second byte (0xC3A9 is e acute).
const int OSK_MENU = 1;         // MENU pressed on the keyboard: hide it
const int OSK_SELECT = 2;       // SELECT pressed on the keyboard: hide it
const int KEY_BACKSPACE = 8;    // delete before the cursor
const int KEY_TAB = 9;          // insert a tab
const int KEY_CLEAR = 12;       // empty the current line
const int KEY_ENTER = 13;       // split the line
const int KEY_PAGE_UP = 15;     // up one screen of rows
const int KEY_PAGE_DOWN = 16;   // down one screen of rows
const int KEY_END = 17;         // end of the line
const int KEY_TOP = 18;         // start of the text
const int KEY_UNDO = 0x15;      // take back the last change
const int KEY_REDO = 0x16;      // do again what undo took back
const int KEY_FIND = 0x17;      // ask for a text and find it
const int KEY_FIND_NEXT = 0x18; // find the last text again

const int OSK_MODES = 6;  // three pages, each with and without shift
const int OSK_SIZE = 150; // the keyboard square's side in pixels
const int OSK_CELL = 50;  // one of its 3 x 3 cells

// Key codes by [mode][row][column][slot]; slot 0..3 = Y/top, A/left,
// X/bottom, B/right.
extern const int osk_layout[OSK_MODES][3][3][4];

// What the keyboard's face shows for an editing code ("DEL", "Undo" ...);
// null for characters and for codes no screen acts on.
const char* osk_code_label(int code);
