// Cursor moves over the document, bound to the pad and the touch screen.
// Every move sets cursor_moved, runs the view clamps and drags an active
// selection along (sel_follow).
#pragma once
#include <cstdint>

// Where the text area lies on the screen, as the editor screen draws it.
struct text_area {
    int64_t origin_x; // left pixel of the grid (negative when wider than the screen)
    int64_t origin_y; // top pixel of the grid
    int cell_w;       // one character cell in pixels
    int cell_h;
    int64_t cols; // columns and rows of the grid
    int64_t rows;
};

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
// Moves the cursor to the character cell of the text area under the
// tapped point (x, y); a point outside the area leaves it where it is.
void cursor_touch(int x, int y, const text_area& area);

// Where the cursor is in the file as saving writes it: its line (from 1) and
// its column within that line (from 1), soft breaks joining the pieces of a
// paragraph into one line.
void cursor_file_position(int& line, int& col);
