// Converter-drawn glyphs. Box pieces are composed from arms so that every
// corner, tee and crossing meets its neighbours exactly, in the positions and
// weights the font's own straight lines use.
#include "tools/fontgen/standin.h"

// Runs of set pixels along one column (vertical = 0: along a row) of a glyph,
// sampled at its middle; fills at most two bands and returns how many there were.
static int measure_bands(const glyph& g, int across_rows, band out[2])
{
    int n = 0;
    int length = across_rows ? g.h : g.w;
    int at = across_rows ? g.w / 2 : g.h / 2;
    int in = 0;
    for (int i = 0; i <= length; i++) {
        int on = i < length && (across_rows ? glyph_get(g, at, i) : glyph_get(g, i, at));
        if (on && !in) {
            if (n < 2)
                out[n].lo = i;
            in = 1;
        } else if (!on && in) {
            if (n < 2)
                out[n].hi = i - 1;
            n++;
            in = 0;
        }
    }
    return n;
}

int box_measure(const glyph* horizontal, const glyph* vertical, const glyph* double_h, const glyph* double_v,
                box_geometry& out)
{
    if (!horizontal || !vertical || horizontal->w != vertical->w || horizontal->h != vertical->h)
        return 0;
    band b[2];
    out.w = horizontal->w;
    out.h = horizontal->h;
    if (measure_bands(*horizontal, 1, b) != 1)
        return 0;
    out.single_h = b[0];
    if (measure_bands(*vertical, 0, b) != 1)
        return 0;
    out.single_v = b[0];
    int th = out.single_h.hi - out.single_h.lo + 1;
    int tv = out.single_v.hi - out.single_v.lo + 1;
    if (double_h && double_h->h == out.h && measure_bands(*double_h, 1, b) == 2) {
        out.double_h[0] = b[0];
        out.double_h[1] = b[1];
    } else {
        // Two lines with a line-width gap, around the single line.
        out.double_h[0] = {out.single_h.lo - th, out.single_h.lo - 1};
        out.double_h[1] = {out.single_h.hi + 1, out.single_h.hi + th};
    }
    if (double_v && double_v->w == out.w && measure_bands(*double_v, 0, b) == 2) {
        out.double_v[0] = b[0];
        out.double_v[1] = b[1];
    } else {
        out.double_v[0] = {out.single_v.lo - tv, out.single_v.lo - 1};
        out.double_v[1] = {out.single_v.hi + 1, out.single_v.hi + tv};
    }
    return 1;
}

// Arms of a box piece: 0 none, 1 single, 2 double; up, down, left, right.
struct box_arms {
    int up;    // arm towards the top edge
    int down;  // arm towards the bottom edge
    int left;  // arm towards the left edge
    int right; // arm towards the right edge
};

// The straight-armed pieces of U+2500..U+256C that the fonts use.
static int box_arms_of(uint32_t code, box_arms& a)
{
    struct entry {
        uint32_t code;
        int u, d, l, r;
    };
    static const entry table[] = {
        {0x2500, 0, 0, 1, 1}, {0x2502, 1, 1, 0, 0}, {0x250C, 0, 1, 0, 1}, {0x2510, 0, 1, 1, 0},
        {0x2514, 1, 0, 0, 1}, {0x2518, 1, 0, 1, 0}, {0x251C, 1, 1, 0, 1}, {0x2524, 1, 1, 1, 0},
        {0x252C, 0, 1, 1, 1}, {0x2534, 1, 0, 1, 1}, {0x253C, 1, 1, 1, 1}, {0x2550, 0, 0, 2, 2},
        {0x2551, 2, 2, 0, 0}, {0x2552, 0, 1, 0, 2}, {0x2553, 0, 2, 0, 1}, {0x2554, 0, 2, 0, 2},
        {0x2555, 0, 1, 2, 0}, {0x2556, 0, 2, 1, 0}, {0x2557, 0, 2, 2, 0}, {0x2558, 1, 0, 0, 2},
        {0x2559, 2, 0, 0, 1}, {0x255A, 2, 0, 0, 2}, {0x255B, 1, 0, 2, 0}, {0x255C, 2, 0, 1, 0},
        {0x255D, 2, 0, 2, 0}, {0x255E, 1, 1, 0, 2}, {0x255F, 2, 2, 0, 1}, {0x2560, 2, 2, 0, 2},
        {0x2561, 1, 1, 2, 0}, {0x2562, 2, 2, 1, 0}, {0x2563, 2, 2, 2, 0}, {0x2564, 0, 1, 2, 2},
        {0x2565, 0, 2, 1, 1}, {0x2566, 0, 2, 2, 2}, {0x2567, 1, 0, 2, 2}, {0x2568, 2, 0, 1, 1},
        {0x2569, 2, 0, 2, 2}, {0x256A, 1, 1, 2, 2}, {0x256B, 2, 2, 1, 1}, {0x256C, 2, 2, 2, 2},
    };
    for (const entry& e : table) {
        if (e.code == code) {
            a = {e.u, e.d, e.l, e.r};
            return 1;
        }
    }
    return 0;
}

static void fill_rows(glyph& g, band rows, int x0, int x1)
{
    glyph_fill(g, x0, rows.lo, x1, rows.hi, 1);
}
static void fill_cols(glyph& g, band cols, int y0, int y1)
{
    glyph_fill(g, cols.lo, y0, cols.hi, y1, 1);
}

int box_draw(uint32_t code, const box_geometry& geo, glyph& out)
{
    box_arms a;
    if (!box_arms_of(code, a))
        return 0;
    out = glyph_blank(geo.w, geo.h);
    const int right = geo.w - 1, bottom = geo.h - 1;
    const band sv = geo.single_v, sh = geo.single_h;
    const band lv = geo.double_v[0], rv = geo.double_v[1];
    const band th = geo.double_h[0], bh = geo.double_h[1];
    int vertical = a.up > a.down ? a.up : a.down; // kind of the vertical arms
    int horizontal = a.left > a.right ? a.left : a.right;

    if (vertical != 2 && horizontal != 2) {
        // Single lines: each arm runs from its edge across the junction.
        if (a.up)
            fill_cols(out, sv, 0, sh.hi);
        if (a.down)
            fill_cols(out, sv, sh.lo, bottom);
        if (a.left)
            fill_rows(out, sh, 0, sv.hi);
        if (a.right)
            fill_rows(out, sh, sv.lo, right);
    } else if (vertical == 2 && horizontal == 2) {
        // Double lines: a side without an arm has a straight outer line; two
        // neighbouring arms leave an inner corner between them.
        if (!a.up)
            fill_rows(out, th, a.left ? 0 : lv.lo, a.right ? right : rv.hi);
        if (!a.down)
            fill_rows(out, bh, a.left ? 0 : lv.lo, a.right ? right : rv.hi);
        if (!a.left)
            fill_cols(out, lv, a.up ? 0 : th.lo, a.down ? bottom : bh.hi);
        if (!a.right)
            fill_cols(out, rv, a.up ? 0 : th.lo, a.down ? bottom : bh.hi);
        if (a.up && a.left) {
            fill_cols(out, lv, 0, th.hi);
            fill_rows(out, th, 0, lv.hi);
        }
        if (a.up && a.right) {
            fill_cols(out, rv, 0, th.hi);
            fill_rows(out, th, rv.lo, right);
        }
        if (a.down && a.left) {
            fill_cols(out, lv, bh.lo, bottom);
            fill_rows(out, bh, 0, lv.hi);
        }
        if (a.down && a.right) {
            fill_cols(out, rv, bh.lo, bottom);
            fill_rows(out, bh, rv.lo, right);
        }
    } else if (horizontal == 2) {
        // Single vertical meeting double horizontals: a lone vertical arm
        // stops at the nearer line when the horizontals pass through, and
        // reaches the farther one at a corner or tee.
        int through = a.left && a.right;
        if (a.up)
            fill_cols(out, sv, 0, through && !a.down ? th.hi : bh.hi);
        if (a.down)
            fill_cols(out, sv, through && !a.up ? bh.lo : th.lo, bottom);
        if (a.left) {
            fill_rows(out, th, 0, sv.hi);
            fill_rows(out, bh, 0, sv.hi);
        }
        if (a.right) {
            fill_rows(out, th, sv.lo, right);
            fill_rows(out, bh, sv.lo, right);
        }
    } else {
        // Double verticals meeting single horizontals, the same way turned.
        int through = a.up && a.down;
        if (a.left)
            fill_rows(out, sh, 0, through && !a.right ? lv.hi : rv.hi);
        if (a.right)
            fill_rows(out, sh, through && !a.left ? rv.lo : lv.lo, right);
        if (a.up) {
            fill_cols(out, lv, 0, sh.hi);
            fill_cols(out, rv, 0, sh.hi);
        }
        if (a.down) {
            fill_cols(out, lv, sh.lo, bottom);
            fill_cols(out, rv, sh.lo, bottom);
        }
    }
    return 1;
}

int block_draw(uint32_t code, int w, int h, glyph& out)
{
    out = glyph_blank(w, h);
    const int hw = w / 2, hh = h / 2;
    const int r = w - 1, b = h - 1;
    if (code >= 0x2581 && code <= 0x2588) { // lower eighths up to the full block
        int rows = (h * (int)(code - 0x2580) + 4) / 8;
        glyph_fill(out, 0, h - rows, r, b, 1);
        return 1;
    }
    if (code >= 0x2589 && code <= 0x258F) { // left eighths
        int cols = (w * (int)(0x2590 - code) + 4) / 8;
        glyph_fill(out, 0, 0, cols - 1, b, 1);
        return 1;
    }
    if (code >= 0x2591 && code <= 0x2593) {
        // Light: one dot in four; medium: a checkerboard; dark: three in four.
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int light = (x % 2 == 0) && (y % 2 == 0) && ((x / 2 + y / 2) % 2 == 0);
                int medium = (x + y) % 2 == 0;
                int on = code == 0x2591   ? light
                         : code == 0x2592 ? medium
                                          : !((x % 2 == 1) && (y % 2 == 1) && ((x / 2 + y / 2) % 2 == 0));
                glyph_set(out, x, y, on);
            }
        }
        return 1;
    }
    // Quadrants: bit 1 upper left, 2 upper right, 4 lower left, 8 lower right.
    int quads = -1;
    switch (code) {
    case 0x2580:
        quads = 1 | 2;
        break;
    case 0x2590:
        quads = 2 | 8;
        break;
    case 0x2594:
        glyph_fill(out, 0, 0, r, (h + 4) / 8 - 1, 1);
        return 1; // upper eighth
    case 0x2595:
        glyph_fill(out, w - (w + 4) / 8, 0, r, b, 1);
        return 1; // right eighth
    case 0x2596:
        quads = 4;
        break;
    case 0x2597:
        quads = 8;
        break;
    case 0x2598:
        quads = 1;
        break;
    case 0x2599:
        quads = 1 | 4 | 8;
        break;
    case 0x259A:
        quads = 1 | 8;
        break;
    case 0x259B:
        quads = 1 | 2 | 4;
        break;
    case 0x259C:
        quads = 1 | 2 | 8;
        break;
    case 0x259D:
        quads = 2;
        break;
    case 0x259E:
        quads = 2 | 4;
        break;
    case 0x259F:
        quads = 2 | 4 | 8;
        break;
    default:
        return 0;
    }
    if (quads & 1)
        glyph_fill(out, 0, 0, hw - 1, hh - 1, 1);
    if (quads & 2)
        glyph_fill(out, hw, 0, r, hh - 1, 1);
    if (quads & 4)
        glyph_fill(out, 0, hh, hw - 1, b, 1);
    if (quads & 8)
        glyph_fill(out, hw, hh, r, b, 1);
    return 1;
}

int visible_space_draw(const glyph& capital_h, const glyph& small_x, glyph& out)
{
    const glyph& H = capital_h;
    int left = H.w, right = -1, bottom = -1;
    for (int y = 0; y < H.h; y++)
        for (int x = 0; x < H.w; x++)
            if (H.px[y][x]) {
                left = x < left ? x : left;
                right = x > right ? x : right;
                bottom = y > bottom ? y : bottom;
            }
    int x_top = small_x.h, x_bottom = -1;
    for (int y = 0; y < small_x.h; y++)
        for (int x = 0; x < small_x.w; x++)
            if (small_x.px[y][x]) {
                x_top = y < x_top ? y : x_top;
                x_bottom = y > x_bottom ? y : x_bottom;
            }
    if (right < 0 || x_bottom < 0)
        return 0;
    // The stem width: the run of set pixels from H's left edge at its bottom row.
    int stem = 0;
    while (left + stem <= right && H.px[bottom][left + stem])
        stem++;
    int x_height = x_bottom - x_top + 1;
    int tick = x_height / 4 > 1 ? x_height / 4 : 1;
    out = glyph_blank(H.w, H.h);
    glyph_fill(out, left, bottom, right, bottom, 1);
    glyph_fill(out, left, bottom - tick, left + stem - 1, bottom, 1);
    glyph_fill(out, right - stem + 1, bottom - tick, right, bottom, 1);
    return 1;
}
