// The find field: asks for the text to find over the editor screen, typed on
// the on-screen keyboard like the file-name field, prefilled with the last
// search.
#pragma once
#include "ui/commands.h"

// Runs the field over the screen backdrop draws (the editor's text). 1 when confirmed (A, or the keyboard's enter key) with a
// text, which becomes search_last; 0 when cancelled (B or MENU with the
// keyboard hidden) or left empty.
int find_prompt(screen_redraw backdrop);
