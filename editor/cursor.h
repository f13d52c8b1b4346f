// Cursor moves over the document, bound to the pad and the touch screen.
// Every move sets cursor_moved, runs the view clamps and drags an active
// selection along (sel_follow).
#pragma once
#include "input/pad.h"

void cursor_up();
void cursor_down();
void cursor_left();
void cursor_right();
void cursor_line_start();
void cursor_line_end();
void cursor_doc_top();
void cursor_doc_end();
void cursor_page_up();
void cursor_page_down();
void cursor_word_left();
void cursor_word_right();
// Moves the cursor to the tapped character cell of the text area.
void cursor_touch(const pad_input& in);
