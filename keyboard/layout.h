// On-screen keyboard model: the six layouts of key codes, read by the
// keyboard's input mapping, its drawing and the skin's picture generator.
#pragma once

#include "util/key_codes.h"

const int OSK_MODES = 6;  // three pages, each with and without shift
const int OSK_SIZE = 150; // the keyboard square's side in pixels
const int OSK_CELL = 50;  // one of its 3 x 3 cells

// Key codes by [mode][row][column][slot]; slot 0..3 = Y/top, A/left,
// X/bottom, B/right.
extern const int osk_layout[OSK_MODES][3][3][4];
