// The help viewer: help.txt from the program directory, 24 rows at a time.
#pragma once

// Runs the viewer until MENU is pressed; returns 1.
int help_screen();
