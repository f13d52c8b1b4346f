// Editing: typing, backspace, delete, new line and clearing a line, and the
// line primitives they are built from.
#pragma once

// Puts one character at column k of line L, filling with spaces up to k.
// code may carry a two-byte UTF-8 lead (0xC2/0xC3) in bits 8..15. Returns 0,
// or 1 when refused (the line is full or memory runs out): nothing changed.
int char_insert(int L, int k, int code);
// Removes the character at column k of the cursor line (0 <= k < len).
void char_delete(int k);
// Removes the character at column k - 1 of the cursor line.
void char_delete_before(int k);
// Moves the text of line L from column k on into a new line L + 1.
// Returns 0, or 1 when nothing was done (full table, memory).
int line_split(int L, int k);
// Appends line L to line L - 1 and puts the cursor at the joint. Characters
// that do not fit in max_line_len stay behind as line L. Returns 0, or 1 when
// memory ran out (nothing changed).
int line_join(int L);
// Empties the cursor line (keyboard clear key).
void line_clear();

void edit_insert(int code);
void edit_backspace();
void edit_delete();
void edit_newline();
