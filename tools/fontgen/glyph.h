// Glyph cells of the converter and the row and column operations that fit a
// source font's glyphs into the cell of a built-in font.
#pragma once
#include "tools/fontgen/font_source.h"

const int GLYPH_MAX = 32;

// One glyph on a pixel grid, 0 or 1 per pixel.
struct glyph {
    int w;                                  // width in pixels
    int h;                                  // height in pixels
    unsigned char px[GLYPH_MAX][GLYPH_MAX]; // px[y][x]
};

// How the rows and columns added around a glyph are filled.
enum glyph_edge {
    EDGE_BLANK,  // clear pixels: text glyphs get room around them
    EDGE_EXTEND, // copies of the outermost row or column: lines and blocks reach the cell's edge
};

glyph glyph_blank(int w, int h);
int glyph_get(const glyph& g, int x, int y); // 0 outside the grid
void glyph_set(glyph& g, int x, int y, int on);
void glyph_fill(glyph& g, int x0, int y0, int x1, int y1, int on); // inclusive corners, clipped
int glyph_ink(const glyph& g);                                     // number of set pixels
int glyph_equal(const glyph& a, const glyph& b);
// The glyph of code `code` of a source font, in the source's own cell; 0 if missing.
int glyph_from_source(const src_font& font, uint32_t code, glyph& out);
// Adds (or, when negative, crops) rows and columns on each side.
glyph glyph_pad(const glyph& g, int left, int right, int top, int bottom, glyph_edge edge);
glyph glyph_remove_row(const glyph& g, int row);
// Removes the row within [lo, hi] whose loss changes the glyph least: a row
// equal to a neighbour costs nothing, so stems shorten and curves stay whole.
glyph glyph_remove_cheapest_row(const glyph& g, int lo, int hi);
// Takes `count` rows out of [lo, hi]: each time one row of the longest run
// of equal rows there, so separate strokes (the two bars of a double dagger)
// never merge; once no row repeats, the cheapest row as above.
glyph glyph_remove_repeated_rows(const glyph& g, int lo, int hi, int count);
// The first and last rows with ink; 0 for a blank glyph.
int glyph_ink_rows(const glyph& g, int& top, int& bottom);
// Widens every stroke by one pixel to the right, as X11 makes a bold face.
glyph glyph_embolden(const glyph& g);
// Whether the glyph is a repeating pattern (a shade) with periods of at most 4.
int glyph_is_pattern(const glyph& g, int& period_x, int& period_y);
// The pattern of `g` repeated over a w x h cell, anchored at its top-left corner.
glyph glyph_retile(const glyph& g, int w, int h);
