// Glyph bitmaps of the eight fonts, generated at build time by tools/fontgen.
#pragma once

extern const unsigned char font_glyphs_6x10[256 * 10];
extern const unsigned char font_glyphs_8x8_1[256 * 8];
extern const unsigned char font_glyphs_8x8[256 * 8];
extern const unsigned char font_glyphs_8x10[256 * 10];
extern const unsigned char font_glyphs_8x12[256 * 12];
extern const unsigned char font_glyphs_8x14[256 * 14];
extern const unsigned char font_glyphs_8x16[256 * 16];
extern const unsigned char font_glyphs_16x22[256 * 44];
