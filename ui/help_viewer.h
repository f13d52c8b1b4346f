// The help viewer: help.txt from the program directory, 24 rows at a time,
// scrolled by line and by page with the pad or the touch screen.
#pragma once

const int HELP_MAX_LINES = 4096; // lines of the file kept
const int HELP_ROWS = 24;        // rows on screen
const int HELP_COLUMNS = 53;     // characters per row

// Kept lines and the top line, for the whole run.
struct help_state {
    char* help_lines[HELP_MAX_LINES]; // the file's lines without line ends
    int help_count;                   // kept lines; -1 until the file is read
    int help_top;                     // line shown in the top row
};

extern help_state help;

// Runs the viewer until MENU is pressed; returns 1.
int help_screen();
