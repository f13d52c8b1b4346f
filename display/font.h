// The eight built-in bitmap fonts, glyph painting and text drawing.
#pragma once
#include "util/cells.h"

#include <cstdint>

// One entry of the font table.
struct font_desc {
    const char* name;            // label shown by the settings screen
    const unsigned char* bitmap; // 256 glyphs in byte-value order
    int width;                   // glyph width in pixels, also the advance
    int height;                  // glyph height in pixels, also the line pitch
};

extern const font_desc font_table[FONT_COUNT];

// The current font, set together by select_font.
extern const unsigned char* font_bitmap;
extern int font_width;
extern int font_height;

// Makes font_table[index] current; index must be 0..7.
void select_font(int index);
// Whether pixel (col, row) of glyph `byte` of a font is set.
int font_pixel(const font_desc& font, int byte, int col, int row);

void draw_glyph(int x, int y, uint32_t fg, uint32_t bg, int byte, int draw_fg, int draw_bg);
void draw_text(int x, int y, const char* text, uint32_t fg);
void draw_text_plain(int x, int y, const char* text, uint32_t fg);
