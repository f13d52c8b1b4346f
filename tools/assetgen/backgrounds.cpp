// The four full-screen backgrounds: the splash with the program's name, the
// main menu, the dark picture behind the help viewer, browser and settings
// screen, and the paper the editor writes on. Everything is drawn in code
// from fixed seeds, so every build makes the same pictures.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/canvas.h"

#include "display/font.h"

#include <cmath>
#include <string>
#include <vector>

static unsigned char clamp_byte(float v)
{
    return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f);
}

static float clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

static rgba mix(rgba a, rgba b, float t)
{
    return {clamp_byte(a.r + (b.r - a.r) * t), clamp_byte(a.g + (b.g - a.g) * t),
            clamp_byte(a.b + (b.b - a.b) * t), 255};
}

static rgba with_alpha(rgba c, float a)
{
    return {c.r, c.g, c.b, clamp_byte(a * 255)};
}

// A well-mixed integer hash of a lattice point, in 0..1.
static float hash01(int x, int y, unsigned seed)
{
    unsigned h = seed * 0x9E3779B1u ^ (unsigned)x * 0x85EBCA77u ^ (unsigned)y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / 16777215.0f;
}

// Smoothly interpolated lattice noise in 0..1, one feature per unit.
static float value_noise(float x, float y, unsigned seed)
{
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float top = hash01(ix, iy, seed) + (hash01(ix + 1, iy, seed) - hash01(ix, iy, seed)) * fx;
    float bottom = hash01(ix, iy + 1, seed) + (hash01(ix + 1, iy + 1, seed) - hash01(ix, iy + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

// --- Surfaces -------------------------------------------------------------

// Fills the picture with a radial blend from `inner` at (cx, cy) to `outer`
// at `radius` pixels and beyond, stretched vertically by `squash`.
static void fill_radial(canvas& c, float cx, float cy, float radius, float squash, rgba inner, rgba outer)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float dx = x - cx, dy = (y - cy) * squash;
            float t = clamp01(std::sqrt(dx * dx + dy * dy) / radius);
            canvas_set(c, x, y, mix(inner, outer, t * t * (3 - 2 * t)));
        }
}

// Darkens towards the corners by up to `strength` (0..1) of the brightness.
static void vignette(canvas& c, float strength)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float dx = (x - c.w / 2.0f) / (c.w / 2.0f), dy = (y - c.h / 2.0f) / (c.h / 2.0f);
            float d = clamp01((dx * dx + dy * dy) / 2);
            float k = 1 - strength * d * d;
            rgba p = canvas_get(c, x, y);
            canvas_set(c, x, y, {clamp_byte(p.r * k), clamp_byte(p.g * k), clamp_byte(p.b * k), 255});
        }
}

// Brightens or darkens each pixel by soft blotches `mottle` pixels across
// (strength `blotch`) and by per-pixel grain (strength `grain`), in levels.
static void texture(canvas& c, unsigned seed, float mottle, float blotch, float grain)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float n = value_noise(x / mottle, y / mottle, seed) * 0.65f +
                      value_noise(x / (mottle * 0.3f), y / (mottle * 0.3f), seed + 1) * 0.35f;
            float d = (n - 0.5f) * 2 * blotch + (hash01(x, y, seed + 2) - 0.5f) * 2 * grain;
            rgba p = canvas_get(c, x, y);
            canvas_set(c, x, y, {clamp_byte(p.r + d), clamp_byte(p.g + d), clamp_byte(p.b + d * 0.9f), 255});
        }
}

// Brings every pixel to a value the 16-bit screen shows exactly (5 bits red
// and blue, 6 bits green), with a random dither so smooth blends keep their
// smoothness instead of breaking into bands.
static void dither_to_screen(canvas& c, unsigned seed)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float t = hash01(x, y, seed);
            rgba p = canvas_get(c, x, y);
            auto quantise = [t](int v, int step) {
                v += (int)(t * step);
                return (unsigned char)((v > 255 ? 255 : v) / step * step);
            };
            canvas_set(c, x, y, {quantise(p.r, 8), quantise(p.g, 4), quantise(p.b, 8), 255});
        }
}

// --- Quill ----------------------------------------------------------------

// Draws a feather along the curve from the nib (x0, y0) bent towards
// (x1, y1) to the tip (x2, y2): a bare barrel, then a vane `width` pixels
// wide on its wider side, with barbs slanting towards the tip and a few
// splits. `alpha` sets its opacity over the picture.
static void draw_quill(canvas& c, float x0, float y0, float x1, float y1, float x2, float y2, float width,
                       rgba vane, rgba shaft, float alpha)
{
    const int n = 400;
    std::vector<float> sx(n + 1), sy(n + 1), arc(n + 1);
    for (int i = 0; i <= n; i++) {
        float t = (float)i / n, u = 1 - t;
        sx[i] = u * u * x0 + 2 * u * t * x1 + t * t * x2;
        sy[i] = u * u * y0 + 2 * u * t * y1 + t * t * y2;
        arc[i] = i ? arc[i - 1] + std::hypot(sx[i] - sx[i - 1], sy[i] - sy[i - 1]) : 0;
    }
    const float barrel = 0.2f; // share of the length without vane
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            int best = 0;
            float best_d = 1e9f;
            for (int i = 0; i <= n; i += 2) {
                float d = (x - sx[i]) * (x - sx[i]) + (y - sy[i]) * (y - sy[i]);
                if (d < best_d) {
                    best_d = d;
                    best = i;
                }
            }
            if (best_d > width * width * 4)
                continue;
            int a = best > 0 ? best - 1 : best, b = best < n ? best + 1 : best;
            float tx = sx[b] - sx[a], ty = sy[b] - sy[a], len = std::hypot(tx, ty);
            float side = ((x - sx[best]) * -ty + (y - sy[best]) * tx) / len; // signed distance
            float t = (float)best / n;

            float shaft_w = 0.5f + 1.4f * (1 - t);
            float cover = clamp01(shaft_w - std::fabs(side) + 0.5f) * 0.95f;
            rgba colour = shaft;
            if (t > barrel && cover < 0.9f) {
                float s = (t - barrel) / (1 - barrel);
                float reach =
                    width * (side > 0 ? 1.0f : 0.62f) * std::sqrt(std::sin(3.14159f * s)) * (1 - 0.35f * s);
                float edge = clamp01(reach - std::fabs(side) + 0.5f);
                float phase = (arc[best] - std::fabs(side) * 1.8f) / 3.0f;
                float across = std::fabs(side) / (reach > 1 ? reach : 1);
                if (across > 0.55f && hash01((int)std::floor(phase), side > 0, 77) < 0.06f)
                    edge *= 0.3f; // a split between barbs near the edge
                float stripe = 0.8f + 0.2f * std::cos(6.28318f * phase);
                float v = edge * stripe * (0.55f + 0.45f * (1 - across));
                if (v > cover) {
                    cover = v;
                    colour = mix(shaft, vane, clamp01(across * 2));
                }
            }
            if (cover > 0)
                canvas_blend(c, x, y, with_alpha(colour, cover * alpha));
        }
}

// --- Lettering ------------------------------------------------------------

// A coverage map, 0..255 per pixel, for building up smooth lettering.
struct coverage {
    int w, h;
    std::vector<unsigned char> v;
};

static unsigned char cover_at(const coverage& m, int x, int y)
{
    if (x < 0 || y < 0 || x >= m.w || y >= m.h)
        return 0;
    return m.v[(size_t)y * m.w + x];
}

// The text in a bitmap font, set with `gap` pixels between the glyphs' ink
// rather than in the font's fixed cells (the fonts are fixed-width, which
// looks loose at display sizes), with `margin` empty pixels all round.
static coverage text_coverage(const char* text, int font, int gap, int margin)
{
    const font_desc& f = font_table[font];
    std::vector<int> left, right; // ink columns of each glyph, right < left when blank
    int width = 0;
    for (const char* s = text; *s; s++) {
        int l = f.width, r = -1;
        for (int col = 0; col < f.width; col++)
            for (int row = 0; row < f.height; row++)
                if (font_pixel(f, (unsigned char)*s, col, row)) {
                    l = col < l ? col : l;
                    r = col > r ? col : r;
                }
        left.push_back(l);
        right.push_back(r);
        width += (r < l ? f.width / 2 : r - l + 1) + (s[1] ? gap : 0);
    }
    coverage m{width + 2 * margin, f.height + 2 * margin, {}};
    m.v.assign((size_t)m.w * m.h, 0);
    int x = margin;
    for (size_t i = 0; text[i]; i++) {
        for (int col = left[i]; col <= right[i]; col++)
            for (int row = 0; row < f.height; row++)
                if (font_pixel(f, (unsigned char)text[i], col, row))
                    m.v[(size_t)(margin + row) * m.w + x + col - left[i]] = 255;
        x += (right[i] < left[i] ? f.width / 2 : right[i] - left[i] + 1) + gap;
    }
    return m;
}

// Doubles the size, rounding off stair steps on diagonals: each pixel
// becomes four, and a quarter takes its neighbours' value where the two
// neighbours beside that corner agree and the other two differ.
static coverage double_smooth(const coverage& m)
{
    coverage out{m.w * 2, m.h * 2, {}};
    out.v.assign((size_t)out.w * out.h, 0);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            unsigned char p = cover_at(m, x, y), up = cover_at(m, x, y - 1), down = cover_at(m, x, y + 1);
            unsigned char left = cover_at(m, x - 1, y), right = cover_at(m, x + 1, y);
            unsigned char q[4] = {p, p, p, p};
            if (up != down && left != right) {
                if (up == left)
                    q[0] = up;
                if (up == right)
                    q[1] = up;
                if (down == left)
                    q[2] = down;
                if (down == right)
                    q[3] = down;
            }
            for (int k = 0; k < 4; k++)
                out.v[(size_t)(2 * y + k / 2) * out.w + 2 * x + k % 2] = q[k];
        }
    return out;
}

// Thickens strokes by `n` pixels to the right and `n / 2` downwards.
static coverage embolden(const coverage& m, int n)
{
    coverage out = m;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            for (int dy = 0; dy <= n / 2; dy++)
                for (int dx = 0; dx <= n; dx++)
                    if (cover_at(m, x - dx, y - dy))
                        out.v[(size_t)y * m.w + x] = 255;
    return out;
}

// Scales by `up`, then shrinks by `down`, averaging each down x down block.
static coverage resample(const coverage& m, int up, int down)
{
    coverage out{m.w * up / down, m.h * up / down, {}};
    out.v.assign((size_t)out.w * out.h, 0);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            int sum = 0;
            for (int j = 0; j < down; j++)
                for (int i = 0; i < down; i++)
                    sum += cover_at(m, (x * down + i) / up, (y * down + j) / up);
            out.v[(size_t)y * out.w + x] = (unsigned char)((sum + down * down / 2) / (down * down));
        }
    return out;
}

// Bitmap-font text as smooth, anti-aliased lettering `scale` times its size:
// rounded at four times the size, thickened by `weight` of those pixels,
// then brought to the wanted size.
static coverage lettering(const char* text, int font, int gap, int scale, int weight)
{
    coverage big = embolden(double_smooth(double_smooth(text_coverage(text, font, gap, 4))), weight);
    return resample(big, scale, 4);
}

// Spreads the coverage over `radius` pixels (two box passes each way).
static coverage blur(const coverage& m, int radius)
{
    coverage out = m;
    for (int pass = 0; pass < 4; pass++) {
        coverage src = out;
        int dx = pass % 2 == 0, dy = 1 - dx;
        for (int y = 0; y < m.h; y++)
            for (int x = 0; x < m.w; x++) {
                int sum = 0;
                for (int k = -radius; k <= radius; k++)
                    sum += cover_at(src, x + k * dx, y + k * dy);
                out.v[(size_t)y * m.w + x] = (unsigned char)(sum / (2 * radius + 1));
            }
    }
    return out;
}

// Paints the coverage with its top-left corner at (x, y), in a colour that
// runs from `top` to `bottom` down the map, at opacity `alpha`.
static void paint(canvas& c, const coverage& m, int x, int y, rgba top, rgba bottom, float alpha)
{
    for (int j = 0; j < m.h; j++) {
        rgba colour = mix(top, bottom, m.h > 1 ? (float)j / (m.h - 1) : 0);
        for (int i = 0; i < m.w; i++) {
            int v = m.v[(size_t)j * m.w + i];
            if (v)
                canvas_blend(c, x + i, y + j, with_alpha(colour, v / 255.0f * alpha));
        }
    }
}

// A pen stroke from x1 to x2 around height y: thick in the middle, fine at
// both ends, with a gentle wave.
static void draw_swash(canvas& c, int x1, int x2, float y, float thickness, rgba colour)
{
    for (int x = x1; x <= x2; x++) {
        float s = (float)(x - x1) / (x2 - x1);
        float centre = y + 2.5f * std::sin(s * 6.28318f) * (1 - s);
        float half = 0.4f + thickness * std::pow(std::sin(3.14159f * s), 1.5f) * (1 - 0.4f * s);
        for (int row = (int)(centre - half - 2); row <= (int)(centre + half + 2); row++) {
            float a = clamp01(half - std::fabs(row - centre) + 0.5f);
            if (a > 0)
                canvas_blend(c, x, row, with_alpha(colour, a));
        }
    }
}

// --- The pictures ---------------------------------------------------------

static const int TITLE_FONT = 7; // "16x22"
static const int LABEL_FONT = 6; // "8x16"

// Deep night-blue with a glow behind the name, a faint quill across it and
// a written swash below; the bottom centre stays dark for the version text.
static canvas draw_splash()
{
    canvas c = canvas_make(SCREEN_W, SCREEN_H, {0, 0, 0, 255});
    fill_radial(c, 160, 100, 230, 1.25f, {58, 52, 118, 255}, {6, 6, 22, 255});
    texture(c, 11, 60, 3, 1.5f);
    draw_quill(c, 52, 214, 150, 170, 306, 14, 26, {200, 204, 248, 255}, {236, 232, 255, 255}, 0.28f);

    coverage name = lettering("InkQuill", TITLE_FONT, 3, 3, 2);
    int x = (SCREEN_W - name.w) / 2, y = 46;
    paint(c, blur(name, 6), x, y, {150, 140, 255, 255}, {120, 110, 230, 255}, 0.55f);
    paint(c, blur(name, 2), x + 2, y + 3, {0, 0, 10, 255}, {0, 0, 10, 255}, 0.8f);
    paint(c, name, x, y, {255, 244, 200, 255}, {230, 168, 72, 255}, 1.0f);

    draw_swash(c, 70, 250, 136, 2.2f, {236, 190, 100, 230});

    const char* line = "a pocket text editor";
    coverage sub = text_coverage(line, LABEL_FONT, 1, 0);
    paint(c, sub, (SCREEN_W - sub.w) / 2, 148, {200, 198, 240, 255}, {160, 156, 214, 255}, 0.9f);
    vignette(c, 0.45f);
    dither_to_screen(c, 19);
    return c;
}

// Indigo lit from the top left, with a faint quill and the name low down,
// away from the menu's text and prompts.
static canvas draw_menu()
{
    canvas c = canvas_make(SCREEN_W, SCREEN_H, {0, 0, 0, 255});
    fill_radial(c, 70, 40, 330, 1.1f, {34, 40, 90, 255}, {10, 12, 34, 255});
    texture(c, 21, 70, 2, 1.0f);
    draw_quill(c, 178, 236, 250, 212, 318, 146, 20, {150, 160, 230, 255}, {190, 196, 250, 255}, 0.16f);
    coverage name = text_coverage("InkQuill", LABEL_FONT, 1, 0);
    paint(c, name, 10, 214, {120, 128, 200, 255}, {90, 96, 170, 255}, 0.35f);
    vignette(c, 0.35f);
    dither_to_screen(c, 29);
    return c;
}

// A mid-dark, even slate blue behind full screens of text: light enough that
// text in black still shows on the settings screen, calm everywhere.
static canvas draw_help()
{
    canvas c = canvas_make(SCREEN_W, SCREEN_H, {0, 0, 0, 255});
    fill_radial(c, 110, 60, 360, 1.2f, {60, 66, 106, 255}, {32, 36, 66, 255});
    texture(c, 31, 80, 1.5f, 0.8f);
    vignette(c, 0.25f);
    dither_to_screen(c, 39);
    return c;
}

// Light warm paper with a faint mottle and fine grain, a touch darker at
// the edges; nothing that competes with text anywhere on it.
static canvas draw_editor()
{
    canvas c = canvas_make(SCREEN_W, SCREEN_H, {246, 240, 224, 255});
    texture(c, 41, 48, 4, 3);
    vignette(c, 0.06f);
    dither_to_screen(c, 49);
    return c;
}

int assets_backgrounds(const char* dir)
{
    struct picture {
        const char* name;
        canvas image;
    };
    picture pictures[] = {{"splash.png", draw_splash()},
                          {"menu.png", draw_menu()},
                          {"help.png", draw_help()},
                          {"editor.png", draw_editor()}};
    for (const picture& p : pictures)
        if (canvas_save(p.image, (std::string(dir) + "/" + p.name).c_str(), 0) != 0)
            return 1;
    return 0;
}
