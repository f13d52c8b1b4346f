// The line primitives: characters put into and taken out of a line, lines
// split and joined. The editing commands, the selection and the clipboard
// are built from them.
#pragma once

struct text_line;

// The cursor line's record, created empty when the slot has none; null when
// memory runs out.
text_line* line_cursor_record();
// Inserts n bytes at column k of line L exactly as n successive line_char_insert
// calls moving one column right each would, in one move of the line's tail:
// the bytes that would overflow max_line_len are refused. Returns how many
// were inserted (0: nothing changed).
int line_chars_insert(int L, int k, const char* bytes, int n);
// Puts one character at column k of line L, filling with spaces up to k.
// code may carry a two-byte UTF-8 lead (0xC2/0xC3) in bits 8..15. Returns 0,
// or 1 when refused (the line is full or memory runs out): nothing changed.
int line_char_insert(int L, int k, int code);
// Removes the character at column k of the cursor line (0 <= k < len).
void line_char_delete(int k);
// Removes the character at column k - 1 of the cursor line.
void line_char_delete_before(int k);
// Appends line L to line L - 1 and puts the cursor at the joint. Characters
// that do not fit in max_line_len stay behind as line L. Returns 0, or 1 when
// memory ran out (nothing changed).
int line_join(int L);
// Removes the characters from .. to (inclusive) of line index.
void line_cut_range(int index, int from, int to);
// Splits the cursor line at the cursor and moves to the new line's start,
// re-wrapping and fixing the view (the new line command and the paste).
// Inside a soft-wrapped paragraph the line of the file ends at the cursor
// and the rest of the paragraph goes on in the new line.
// Returns 1 when memory for the split ran out (then nothing changed, the
// cursor included), 0 otherwise.
int line_split_cursor();
