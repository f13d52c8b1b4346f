// The widgets every screen shares: touchable text items, text padded to a
// width, and the notice and question boxes drawn over a screen.
#pragma once
#include <cstdint>

struct pad_input;

// One touchable text item; its hit box follows the drawn label.
struct menu_item {
    const char* label; // the text drawn for the item
    int x1, y1;        // top-left corner of the hit box
    int x2, y2;        // bottom-right corner of the hit box, inclusive
};

const int MSG_LINE = 10; // a box's second line goes this much lower

// Sets the hit box of an item drawn at (x, y) in a row of height h; the
// width counts 6 pixels per character whatever the font.
void menu_item_place(menu_item& item, int x, int y, int h);
// 0 when the poll's touch point lies outside the item's box; -1 in its left
// half, +1 in its right half.
int menu_item_hit(const menu_item& item, const pad_input& in);
// Fills s with spaces to n characters, or cuts it there; s holds n + 1 bytes.
void pad_spaces(char* s, int n);

// Draws text (and second, when not null, one line lower) at (x, y) in colour
// over the screen the caller has just drawn, and flips. Without answer it is
// a notice: it stays one second and no input is read. With answer it is a
// question: it waits until every button is up, then for a press, which it
// leaves in *answer.
void msg_box(int x, int y, const char* text, const char* second, uint32_t colour, pad_input* answer);
// The colours of notices: yellow for success, red for failure and warnings.
uint32_t notice_yellow();
uint32_t notice_red();
