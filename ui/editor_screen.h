// The editor screen: the program's outer loop.
#pragma once

// Runs the editor; never returns (the program ends through the Exit command).
void editor_loop();
// Draws the background and the visible text with the selection highlight.
void draw_document();
// Advances the cursor blink and draws the cursor bar.
void draw_cursor();
// With on set, every editor frame is drawn and presented whole, as it was
// before frames redrew only what changed: the replay tool's way to check
// that a partial redraw shows the same.
void editor_full_frames(int on);
// Draws the status line (name, modified mark, line:column) in the bottom
// row when the text grid leaves it free.
void draw_status_line();
