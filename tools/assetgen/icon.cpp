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

// Coverage (0..16 of 16 samples) of the pixel at (x, y) by a ring around
// (cx, cy) between radii r0 and r1, all in eighths of a pixel: integers only,
// so every build draws the same bytes.
static int ring_cover(int x, int y, int cx, int cy, int r0, int r1)
{
    int hits = 0;
    for (int sy = 0; sy < 4; sy++)
        for (int sx = 0; sx < 4; sx++) {
            int dx = 8 * x + 2 * sx + 1 - cx, dy = 8 * y + 2 * sy + 1 - cy;
            int d2 = dx * dx + dy * dy;
            if (d2 >= r0 * r0 && d2 <= r1 * r1)
                hits++;
        }
    return hits;
}

int assets_probe_icon(const char* path)
{
    canvas c = canvas_make(ICON, ICON, {0, 0, 0, 0});
    const rgba body = {200, 200, 210, 255}, edge = {90, 90, 100, 255}, pad = {40, 40, 50, 255};
    const rgba lens = {170, 210, 240, 255}, rim = {30, 40, 90, 255}, lit = {220, 60, 40, 255};
    // The console's body: x 1..30, y 6..25, with the d-pad on the left and a
    // face button lit on the right, as the live test lights it.
    for (int y = 6; y <= 25; y++)
        for (int x = 1; x <= 30; x++) {
            bool corner = (x == 1 || x == 30) && (y == 6 || y == 25);
            if (!corner)
                canvas_set(c, x, y, x == 1 || x == 30 || y == 6 || y == 25 ? edge : body);
        }
    canvas_fill(c, 5, 14, 9, 3, pad);
    canvas_fill(c, 8, 11, 3, 9, pad);
    canvas_fill(c, 23, 10, 3, 3, lit);
    canvas_fill(c, 23, 18, 3, 3, pad);
    // A magnifying glass over the middle: a pale lens, its rim, a handle
    // down to the right.
    const int cx = 8 * 17, cy = 8 * 13;
    for (int y = 0; y < ICON; y++)
        for (int x = 0; x < ICON; x++) {
            int in = ring_cover(x, y, cx, cy, 0, 8 * 5);
            if (in > 0)
                canvas_blend(c, x, y, {lens.r, lens.g, lens.b, (unsigned char)(in * 200 / 16)});
            int r = ring_cover(x, y, cx, cy, 8 * 5, 8 * 7);
            if (r > 0)
                canvas_blend(c, x, y, {rim.r, rim.g, rim.b, (unsigned char)(r * 255 / 16)});
        }
    for (int i = 0; i < 7; i++)
        canvas_fill(c, 21 + i, 18 + i, 3, 2, rim);
    return canvas_save(c, path, 1);
}
