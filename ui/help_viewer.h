// The help viewer: help.txt from the program directory, 24 rows at a time,
// scrolled by line and by page with the pad or the touch screen.
#pragma once

const int HELP_MAX_LINES = 4096; // lines of the file kept
const int HELP_COLUMNS = 53;     // characters per row

// Runs the viewer until MENU is pressed; returns 1.
int help_screen();
