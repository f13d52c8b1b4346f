// The mark-and-cursor selection and the clipboard of copied lines.
#pragma once

// Sets or drops the mark at the cursor, then waits for all buttons up.
void mark_toggle();
// Drags an active selection to the cursor; every cursor move ends with it.
void sel_follow();
// 1 when the mark is set and start and end differ.
int sel_nonempty();
void sel_copy();
void sel_cut();
void clip_paste();
// Removes the characters from .. to (inclusive) of line index.
void line_cut_range(int index, int from, int to);
// Releases every clipboard node.
void clip_clear();
// Appends a node with a copy of characters from .. to of line index.
// Returns 0, or 1 when memory runs out (the clipboard is then unchanged).
int clip_append(int index, int from, int to);
