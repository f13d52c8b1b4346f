// The 32x32 launcher icon beside inkquill.gpe: a sheet of ruled paper with a
// dog-eared corner and a dark quill laid across it, on a clear background.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/canvas.h"

#include <cmath>

static const int ICON = 32;

// Coverage (0..1) of the pixel at (x, y) by a stroke from (x0, y0) to (x1, y1)
// whose half width runs from w0 to w1: four by four samples a pixel.
static float stroke_cover(int x, int y, float x0, float y0, float x1, float y1, float w0, float w1)
{
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    int hits = 0;
    for (int sy = 0; sy < 4; sy++)
        for (int sx = 0; sx < 4; sx++) {
            float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
            float t = ((px - x0) * dx + (py - y0) * dy) / len2;
            if (t < 0 || t > 1)
                continue;
            float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            float w = w0 + (w1 - w0) * t;
            if (ex * ex + ey * ey <= w * w)
                hits++;
        }
    return hits / 16.0f;
}

int assets_icon(const char* path)
{
    canvas c = canvas_make(ICON, ICON, {0, 0, 0, 0});
    const rgba paper = {250, 246, 232, 255}, edge = {120, 110, 90, 255}, rule = {140, 170, 215, 255};
    const rgba fold = {215, 205, 180, 255}, ink = {30, 40, 90, 255}, quill = {60, 45, 35, 255};
    // The sheet: x 5..24, y 3..28, its top right corner folded over.
    for (int y = 3; y <= 28; y++)
        for (int x = 5; x <= 24; x++) {
            int corner = (x - 19) + (8 - y); // > 0 above the fold's diagonal
            if (corner > 0)
                continue;
            bool border = x == 5 || x == 24 || y == 3 || y == 28 || corner == 0;
            canvas_set(c, x, y, border ? edge : paper);
        }
    for (int y = 4; y <= 8; y++)
        for (int x = 19; x <= 23; x++)
            if ((x - 19) + (8 - y) < 0 && x - 19 <= y - 4)
                canvas_set(c, x, y, fold);
    for (int y = 11; y <= 25; y += 4)
        canvas_fill(c, 8, y, 14, 1, rule);
    // A line of writing on the first rule, as if just written.
    canvas_fill(c, 8, 10, 9, 1, ink);
    // The quill: from its tip at the end of the writing up to the right.
    for (int y = 0; y < ICON; y++)
        for (int x = 0; x < ICON; x++) {
            float a = stroke_cover(x, y, 17.5f, 10.0f, 29.5f, 0.5f, 0.4f, 2.6f);
            if (a > 0)
                canvas_blend(c, x, y, {quill.r, quill.g, quill.b, (unsigned char)std::lround(a * 255)});
        }
    return canvas_save(c, path, 1);
}
