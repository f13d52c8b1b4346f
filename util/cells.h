// The screen's size and the character cells of the eight built-in fonts, as
// plain numbers: the display draws with them, and the settings and the
// editor model size the text area with them without knowing the display.
#pragma once

const int SCREEN_W = 320; // screen width in pixels
const int SCREEN_H = 240; // screen height in pixels

// One font's character cell.
struct font_cell {
    int width;  // glyph width in pixels, also the advance
    int height; // glyph height in pixels, also the line pitch
};

const int FONT_COUNT = 8;
// In font_table order: 6x10, 8x8-1, 8x8, 8x10, 8x12, 8x14, 8x16, 16x22.
constexpr font_cell font_cells[FONT_COUNT] = {{6, 10}, {8, 8},  {8, 8},  {8, 10},
                                              {8, 12}, {8, 14}, {8, 16}, {16, 22}};
