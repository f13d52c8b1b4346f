// Pixel-grid operations on glyph cells: padding, cropping, row removal and
// the re-tiling of shade patterns.
#include "tools/fontgen/glyph.h"

#include <cstring>

// Clamps both sizes to 0..GLYPH_MAX, so a caller that computes a negative or oversized cell, such
// as a heavy crop in glyph_pad, still gets a grid whose loops stay inside px.
glyph glyph_blank(int w, int h)
{
    glyph g;
    // Clears the full array, including the part beyond w x h, so a function that builds on a blank
    // glyph has to write set pixels only.
    std::memset(&g, 0, sizeof g);
    g.w = w < 0 ? 0 : w > GLYPH_MAX ? GLYPH_MAX : w;
    g.h = h < 0 ? 0 : h > GLYPH_MAX ? GLYPH_MAX : h;
    return g;
}

int glyph_get(const glyph& g, int x, int y)
{
    if (x < 0 || y < 0 || x >= g.w || y >= g.h)
        return 0;
    return g.px[y][x];
}

// Stores 1 for any nonzero `on`. glyph_ink and the row costs add pixel values up, so they rely on
// px holding just 0 or 1.
void glyph_set(glyph& g, int x, int y, int on)
{
    if (x < 0 || y < 0 || x >= g.w || y >= g.h)
        return;
    g.px[y][x] = on ? 1 : 0;
}

void glyph_fill(glyph& g, int x0, int y0, int x1, int y1, int on)
{
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            glyph_set(g, x, y, on);
}

int glyph_ink(const glyph& g)
{
    int n = 0;
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++)
            n += g.px[y][x];
    return n;
}

int glyph_equal(const glyph& a, const glyph& b)
{
    if (a.w != b.w || a.h != b.h)
        return 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++)
            if (a.px[y][x] != b.px[y][x])
                return 0;
    return 1;
}

int glyph_from_source(const src_font& font, uint32_t code, glyph& out)
{
    int index = src_find(font, code);
    // A font whose cell exceeds GLYPH_MAX is treated like one that lacks the glyph. `out` is left
    // untouched whenever 0 is returned.
    if (index < 0 || font.width > GLYPH_MAX || font.height > GLYPH_MAX)
        return 0;
    out = glyph_blank(font.width, font.height);
    for (int y = 0; y < font.height; y++)
        for (int x = 0; x < font.width; x++)
            out.px[y][x] = (unsigned char)src_pixel(font, index, x, y);
    return 1;
}

glyph glyph_pad(const glyph& g, int left, int right, int top, int bottom, glyph_edge edge)
{
    glyph out = glyph_blank(g.w + left + right, g.h + top + bottom);
    for (int y = 0; y < out.h; y++) {
        for (int x = 0; x < out.w; x++) {
            // Maps each output pixel back to its source. With left = -2, output column 0 reads
            // source column 2, which is how a negative margin crops. Without EDGE_EXTEND,
            // coordinates outside `g` reach glyph_get and come back as 0.
            int sx = x - left, sy = y - top;
            if (edge == EDGE_EXTEND) {
                sx = sx < 0 ? 0 : sx >= g.w ? g.w - 1 : sx;
                sy = sy < 0 ? 0 : sy >= g.h ? g.h - 1 : sy;
            }
            out.px[y][x] = (unsigned char)glyph_get(g, sx, sy);
        }
    }
    return out;
}

glyph glyph_remove_row(const glyph& g, int row)
{
    glyph out = glyph_blank(g.w, g.h - 1);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < g.w; x++)
            out.px[y][x] = g.px[y < row ? y : y + 1][x];
    return out;
}

// Pixels by which two rows differ.
static int row_distance(const glyph& g, int a, int b)
{
    // A missing neighbour costs g.w + 1, more than any real difference, so for the first and last
    // row the minimum falls to the neighbour that exists.
    if (a < 0 || b < 0 || a >= g.h || b >= g.h)
        return g.w + 1;
    int d = 0;
    for (int x = 0; x < g.w; x++)
        d += g.px[a][x] != g.px[b][x];
    return d;
}

glyph glyph_remove_cheapest_row(const glyph& g, int lo, int hi)
{
    int best = lo, best_cost = 1 << 30;
    // Twice the middle of the band, which avoids fractions. For rows 2..5 it is 7, so rows 3 and 4
    // are both off by 1 and the strict comparison below keeps row 3.
    int middle2 = lo + hi;
    // Rows are read straight from px, so lo and hi must lie within the glyph.
    for (int r = lo; r <= hi; r++) {
        int ink = 0;
        for (int x = 0; x < g.w; x++)
            ink += g.px[r][x];
        int up = row_distance(g, r, r - 1), down = row_distance(g, r, r + 1);
        // A differing pixel weighs 64 and ink 32, while the distance from the middle adds at most
        // hi - lo, which is 31 in a full grid. Position therefore only decides between otherwise
        // equal rows.
        int cost = (up < down ? up : down) * 64;
        // A blank row at the cell's edge is only spacing: free to take. Other
        // things equal, a blank row costs less than one with ink.
        if (ink == 0 && (r == 0 || r == g.h - 1))
            cost = 0;
        else if (ink > 0)
            cost += 32;
        // Among equal costs, prefer the middle of the band.
        int off = 2 * r - middle2;
        cost += off < 0 ? -off : off;
        if (cost < best_cost) {
            best_cost = cost;
            best = r;
        }
    }
    return glyph_remove_row(g, best);
}

glyph glyph_remove_repeated_rows(const glyph& g, int lo, int hi, int count)
{
    glyph out = g;
    // hi falls with each removal because the rows below move up, which keeps rows beneath the band
    // out of reach. A band of 3..4 with count 5 loses just two rows.
    for (int n = 0; n < count && hi >= lo; n++, hi--) {
        // A run needs at least two rows to count, and the upper one wins a tie. Two strokes of 4
        // rows become 3 and 4, then 3 and 3, so they shrink evenly.
        int best = -1, best_len = 1;
        for (int r = lo; r <= hi;) {
            int end = r;
            while (end + 1 <= hi && row_distance(out, end + 1, r) == 0)
                end++;
            if (end - r + 1 > best_len) {
                best_len = end - r + 1;
                best = r;
            }
            r = end + 1;
        }
        out = best >= 0 ? glyph_remove_row(out, best) : glyph_remove_cheapest_row(out, lo, hi);
    }
    return out;
}

int glyph_ink_rows(const glyph& g, int& top, int& bottom)
{
    top = -1;
    bottom = -1;
    for (int y = 0; y < g.h; y++) {
        for (int x = 0; x < g.w; x++) {
            if (g.px[y][x]) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return top >= 0;
}

glyph glyph_embolden(const glyph& g)
{
    glyph out = g;
    // Reads from `g` and not from `out`, or new pixels would spread on: 0100 becomes 0110, not
    // 0111. Ink in the last column has no room to widen.
    for (int y = 0; y < g.h; y++)
        for (int x = 1; x < g.w; x++)
            out.px[y][x] |= g.px[y][x - 1];
    return out;
}

int glyph_is_pattern(const glyph& g, int& period_x, int& period_y)
{
    period_x = period_y = 0;
    for (int p = 1; p <= 4 && !period_x; p++) {
        // The period must divide the size so that the pattern continues across adjacent cells. A
        // width of 10 allows 1 or 2, but not 3 or 4.
        int ok = g.w % p == 0;
        for (int y = 0; y < g.h && ok; y++)
            for (int x = p; x < g.w && ok; x++)
                ok = g.px[y][x] == g.px[y][x - p];
        if (ok)
            period_x = p;
    }
    for (int p = 1; p <= 4 && !period_y; p++) {
        int ok = g.h % p == 0;
        for (int y = p; y < g.h && ok; y++)
            for (int x = 0; x < g.w && ok; x++)
                ok = g.px[y][x] == g.px[y - p][x];
        if (ok)
            period_y = p;
    }
    // A shade mixes set and clear pixels; a solid or empty cell is no pattern.
    int ink = glyph_ink(g);
    return period_x && period_y && ink > 0 && ink < g.w * g.h;
}

glyph glyph_retile(const glyph& g, int w, int h)
{
    int px, py;
    if (!glyph_is_pattern(g, px, py)) {
        // Overwrites the periods a solid or empty cell may have received. The whole glyph becomes
        // the tile, so a larger cell repeats it and a smaller one crops it.
        px = g.w;
        py = g.h;
    }
    glyph out = glyph_blank(w, h);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++)
            out.px[y][x] = g.px[y % py][x % px];
    return out;
}
