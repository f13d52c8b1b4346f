// The mark-and-cursor selection: setting the mark and dragging the
// selection along with the cursor.
#pragma once

// Sets or drops the mark at the cursor.
void mark_toggle();
// Drags an active selection to the cursor; every cursor move ends with it.
void sel_follow();
// 1 when the mark is set and start and end differ.
int sel_nonempty();
