// The key codes of the on-screen keyboard: what its layouts hold and what
// the screens and the editor's command table act on. Below both, so that
// the keyboard model and the editor model name the same codes.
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
