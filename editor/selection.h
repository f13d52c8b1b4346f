// The mark-and-cursor selection: setting the mark, dragging the selection
// along with the cursor, and the copy and cut commands.
#pragma once

// Sets or drops the mark at the cursor.
void sel_mark_toggle();
// Drags an active selection to the cursor; every cursor move ends with it.
void sel_follow();
// 1 when the mark is set and start and end differ.
int sel_nonempty();
// Copies the selection into the clipboard and drops the mark; nothing
// without a selection, and nothing changes when memory runs out.
void sel_copy();
// Copies the selection into the clipboard and removes it from the document,
// the cursor at its start; one undo step.
void sel_cut();
