// Glyphs the converter draws itself, for characters a source font lacks or
// draws only approximately: box-drawing pieces built from the font's own
// line positions, block elements, and the visible-space mark.
#pragma once
#include "tools/fontgen/glyph.h"

// A run of rows or columns [lo, hi].
struct band {
    int lo; // first row or column
    int hi; // last row or column
};

// Where a font's box-drawing lines lie in its cell.
struct box_geometry {
    int w;            // cell width
    int h;            // cell height
    band single_v;    // columns of the single vertical line
    band single_h;    // rows of the single horizontal line
    band double_v[2]; // columns of the two lines of the double vertical, left first
    band double_h[2]; // rows of the two lines of the double horizontal, top first
};

// Measures the geometry from a font's own line glyphs, fitted to its cell:
// single (U+2500, U+2502) and, when the font draws them as two lines, double
// (U+2550, U+2551). Missing doubles are placed one line-width around the
// single line. 0 when no usable single line glyphs were given.
int box_measure(const glyph* horizontal, const glyph* vertical, const glyph* double_h, const glyph* double_v,
                box_geometry& out);
// Draws a box-drawing character U+2500..U+257F made of straight single and
// double arms. 0 for other characters (arcs, dashes, heavy lines).
int box_draw(uint32_t code, const box_geometry& geo, glyph& out);

// Draws the block elements U+2580..U+259F (halves, eighths at the edges, full
// block, quadrants) over a w x h cell; the shades U+2591..U+2593 as dot
// patterns. 0 for other characters.
int block_draw(uint32_t code, int w, int h, glyph& out);

// The open box U+2423 that marks a visible space: its bottom on the baseline
// row, spanning the columns and the stem width of the font's capital H.
int visible_space_draw(const glyph& capital_h, const glyph& small_x, glyph& out);
