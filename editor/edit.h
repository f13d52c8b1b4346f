// The editing commands bound to the pad and the keyboard: typing, backspace,
// delete and new line. Backspace and delete cut a marked selection.
#pragma once

void edit_insert(int code);
void edit_backspace();
void edit_delete();
void edit_newline();
