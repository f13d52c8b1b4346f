// An RGBA picture in memory for the build-time drawings, with the few
// drawing operations the backgrounds and the skin share.
#pragma once
#include <vector>

struct canvas {
    int w;                             // width in pixels
    int h;                             // height in pixels
    std::vector<unsigned char> pixels; // w * h * 4 bytes, RGBA, rows packed
};

struct rgba {
    unsigned char r, g, b, a;
};

canvas canvas_make(int w, int h, rgba fill);
// Blends colour c over pixel (x, y) with c.a as its opacity; outside: nothing.
void canvas_blend(canvas& c, int x, int y, rgba colour);
void canvas_set(canvas& c, int x, int y, rgba colour);
rgba canvas_get(const canvas& c, int x, int y);
// Fills the rectangle [x, x+w) x [y, y+h), blending.
void canvas_fill(canvas& c, int x, int y, int w, int h, rgba colour);
// Draws text in font_table[font] scaled by `scale`, blending; returns the width drawn.
int canvas_text(canvas& c, int x, int y, const char* text, int font, int scale, rgba colour);
// Width in pixels canvas_text would draw.
int canvas_text_width(const char* text, int font, int scale);
// Writes the picture as PNG: with alpha (4 channels) or without (3). 0 on success.
int canvas_save(const canvas& c, const char* path, int with_alpha);
