// Shared set-up of the frame benchmarks: the real SDL screen on the dummy
// video driver, the staged pictures and keyboard skin, and a full editor
// frame (24 rows of 53 characters, a selection across three lines, the
// cursor, the see-through keyboard with a highlighted cell).
#pragma once

// Opens the screen, loads the pictures and the skin from the staged program
// directory, makes the document. 0 on success; else a message naming `who`.
int frame_setup(const char* who);
// Draws the editor frame (not presented).
void frame_draw_editor();
