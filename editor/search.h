// Finding text in the document: letters match whatever their case (ASCII,
// Latin-1 and the letters of Windows-1252), a match may run across the soft breaks of a paragraph (a soft
// break stands for nothing: the blanks there end the line before it) but
// never across a line end.
#pragma once

// Characters a search text may hold (as many as a file name).
const int SEARCH_MAX = 510;

// The last text searched for, NUL-terminated; "" before the first search.
extern char search_last[SEARCH_MAX + 1];

// The letter's other case folded away: capitals become small letters.
unsigned char search_fold(unsigned char c);

// Looks for text (NUL-terminated, at most SEARCH_MAX characters used) from
// the character after (line, col) to the end of the document, then from its
// start back to (line, col) itself. 1 when found, with *found_line and
// *found_col at the start of the match; 0 for none (or an empty text).
int search_find(const char* text, int line, int col, int* found_line, int* found_col);

// Find next: searches for search_last from the cursor and moves the cursor
// to the start of the match, scrolling it into view. 1 found, 0 not (the
// cursor then stays).
int search_next();
