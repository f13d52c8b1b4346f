// The main menu: the file-name field and the document, help and settings
// commands, and the touchable text items and the string filler that the
// other list screens share.
#pragma once

struct pad_input;

// One touchable text item; its hit box follows the drawn label.
struct menu_item {
    const char* label; // the text drawn for the item
    int x1, y1;        // top-left corner of the hit box
    int x2, y2;        // bottom-right corner of the hit box, inclusive
};

const int MENU_ITEMS = 8;       // entries of the main menu
const int MENU_NAME_MAX = 510;  // characters the file-name field takes
const int MENU_FIELD_SHOWN = 39; // last characters of the name shown
const int MENU_FIELD_WIDTH = 41; // the field's width with its cursor

// Index of the selected main menu item; "New" at start, kept between visits.
extern int menu_sel;

// Sets the hit box of an item drawn at (x, y) in a row of height h; the
// width counts 6 pixels per character whatever the font.
void menu_item_place(menu_item& item, int x, int y, int h);
// 0 when the poll's touch point lies outside the item's box; -1 in its left
// half, +1 in its right half.
int menu_item_hit(const menu_item& item, const pad_input& in);
// Fills s with spaces to n characters, or cuts it there; s holds n + 1 bytes.
void pad_spaces(char* s, int n);

// Draws the whole menu screen without flipping (the questions draw over it).
void draw_menu();
// Runs the menu until the user leaves it (or ends the program).
void main_menu();
