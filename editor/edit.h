// The editing commands bound to the pad and the keyboard: typing, backspace,
// delete, new line, clearing a line and reflowing a paragraph. Backspace and
// delete cut a marked selection. Each is one undo step, or part of a run.
#pragma once

void edit_insert(int code);
void edit_backspace();
void edit_delete();
void edit_newline();
// The new line command: splits the cursor line at the cursor and moves to
// the new line's start. Returns 1 when memory for the split ran out (then
// nothing changed, the cursor included), 0 otherwise.
int edit_newline_split();
// Empties the cursor line (keyboard clear key).
void edit_clear_line();
// Re-wraps the cursor's paragraph whatever wrap_mode says (R + A).
void edit_reflow();
