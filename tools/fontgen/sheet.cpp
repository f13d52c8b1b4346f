// Contact sheet drawing on a plain RGB canvas.
#include "tools/fontgen/sheet.h"

#include <vector>

#include "tools/common/png_write.h"

// An RGB picture being drawn.
struct canvas {
    int w;                          // width in pixels
    int h;                          // height in pixels
    std::vector<unsigned char> rgb; // h rows of w pixels, 3 bytes each
};

// Clips pixel by pixel, so a rectangle partly off the canvas still draws its visible part.
// `colour` is 0xRRGGBB.
static void canvas_fill(canvas& c, int x0, int y0, int w, int h, unsigned colour)
{
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) {
            if (x < 0 || y < 0 || x >= c.w || y >= c.h)
                continue;
            // The cast makes the whole offset computation run in size_t, not in int.
            unsigned char* p = &c.rgb[((size_t)y * c.w + x) * 3];
            p[0] = (unsigned char)(colour >> 16);
            p[1] = (unsigned char)(colour >> 8);
            p[2] = (unsigned char)colour;
        }
    }
}

// Each set pixel becomes a square of scale x scale. Clear pixels are not drawn, so the paper
// colour filled earlier stays visible.
static void canvas_glyph(canvas& c, const glyph& g, int x0, int y0, int scale, unsigned ink)
{
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++)
            if (g.px[y][x])
                canvas_fill(c, x0 + x * scale, y0 + y * scale, scale, scale, ink);
}

static void canvas_text(canvas& c, const built_font& font, const char* text, int x, int y, int scale,
                        unsigned ink)
{
    // Text bytes index the glyphs directly, without a look at `codes`, so the font must show the
    // label characters at their ASCII positions. The cast keeps bytes above 127 from becoming
    // negative indexes.
    for (const char* s = text; *s; s++, x += font.width * scale)
        canvas_glyph(c, font.glyphs[(unsigned char)*s], x, y, scale, ink);
}

// The byte that shows a code point in a font, or -1.
static int byte_of(const built_font& font, uint32_t code)
{
    // The lowest byte wins when a layout shows a character twice. Code 0 marks a blank byte, so it
    // never matches.
    for (int b = 0; b < 256; b++)
        if (font.codes[b] == code && code != 0)
            return b;
    return -1;
}

const unsigned SHEET_PAPER = 0xFFFFFF;
const unsigned SHEET_GENERATED = 0xDDEEFF;
const unsigned SHEET_EMPTY = 0xD8D8D8;
const unsigned SHEET_GRID = 0x8899AA;
const unsigned SHEET_INK = 0x000000;
const unsigned SHEET_LABEL = 0x445566;

// Sample lines: prose with accents, then box drawing whose pieces must join.
static const char32_t* const SAMPLES[] = {
    U"The quick brown fox jumps over the lazy dog.",
    U"0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    U"Façade, naïve Ærøskøbing: «Ça coûte 3½ £» ¿Señor? Ÿ",
    U"“Œuvre” – ‘Šnjež’ — €5… ‚Ž„ †‡ ˆ˜ ‰ • ‹œ› ƒ ™ šž",
    U"┌─┬─┐ ╔═╦═╗ ╒═╤═╕ ╓─╥─╖ ░░▒▒▓▓██ ▀▄▌▐",
    U"├─┼─┤ ╠═╬═╣ ╞═╪═╡ ╟─╫─╢ ▘▝▖▗ ►◄▲▼↑↓→←↔↕↵",
    U"└─┴─┘ ╚═╩═╝ ╘═╧═╛ ╙─╨─╜ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼⌂",
    U"␉␊␋␌␍␤ ◆ °± ≤≥π≠£· ⎺⎻─⎼⎽ ®©€‰⅓⅔⅛⅜⅝⅞ αßΓπΣσµτΦΘΩδ∞φε∩≡",
};

int sheet_write(const char* path, const built_font& font, const built_font& label_font)
{
    const int scale = font.width > 8 ? 3 : 4;
    const int sample_scale = 2;
    // The extra pixel is the grid line to the left of and above each cell. An 8x16 font at scale 4
    // gives cells of 33 x 65.
    const int cell_w = font.width * scale + 1, cell_h = font.height * scale + 1;
    const int label_scale = 2;
    const int lw = label_font.width * label_scale, lh = label_font.height * label_scale;
    const int margin = 8;
    // Leaves three label characters to the left of the grid: two for a row label such as "4_" and
    // one as a gap.
    const int grid_x = margin + 3 * lw, grid_y = margin + lh + 4;
    // The final + 1 closes the grid on the right and bottom: 16 * 33 + 1 = 529 pixels for an
    // 8-pixel font.
    const int grid_w = 16 * cell_w + 1, grid_h = 16 * cell_h + 1;

    int sample_lines = (int)(sizeof SAMPLES / sizeof SAMPLES[0]);
    int sample_w = 0;
    for (int i = 0; i < sample_lines; i++) {
        int n = 0;
        // The samples are char32_t strings, so each step is one code point and takes one cell.
        for (const char32_t* s = SAMPLES[i]; *s; s++)
            n++;
        int w = n * font.width * sample_scale;
        sample_w = w > sample_w ? w : sample_w;
    }
    const int samples_y = grid_y + grid_h + margin * 2;
    canvas c;
    // The wider of the labelled grid and the longest sample line decides the width, with a margin
    // on both sides.
    c.w = margin * 2 + (grid_x - margin + grid_w > sample_w ? grid_x - margin + grid_w : sample_w);
    c.h = samples_y + sample_lines * (font.height * sample_scale + 4) + margin;
    c.rgb.assign((size_t)c.w * c.h * 3, 0xFF);

    char label[8];
    for (int i = 0; i < 16; i++) {
        std::snprintf(label, sizeof label, "%X", i);
        canvas_text(c, label_font, label, grid_x + i * cell_w + (cell_w - lw) / 2, margin, label_scale,
                    SHEET_LABEL);
        // The row label gives the high hex digit and the column label above the low one, so byte
        // 0x41 sits in row "4_", column "1".
        std::snprintf(label, sizeof label, "%X_", i);
        canvas_text(c, label_font, label, margin, grid_y + i * cell_h + (cell_h - lh) / 2, label_scale,
                    SHEET_LABEL);
    }
    // Fills the whole grid area with the line colour first. The cells painted over it are one
    // pixel smaller than their pitch, and what remains uncovered forms the lines.
    canvas_fill(c, grid_x, grid_y, grid_w, grid_h, SHEET_GRID);
    for (int b = 0; b < 256; b++) {
        int x = grid_x + (b % 16) * cell_w + 1, y = grid_y + (b / 16) * cell_h + 1;
        unsigned paper = font.origin[b] == ORIGIN_BLANK       ? SHEET_EMPTY
                         : font.origin[b] == ORIGIN_GENERATED ? SHEET_GENERATED
                                                              : SHEET_PAPER;
        canvas_fill(c, x, y, cell_w - 1, cell_h - 1, paper);
        canvas_glyph(c, font.glyphs[b], x, y, scale, SHEET_INK);
    }

    for (int i = 0; i < sample_lines; i++) {
        int x = margin, y = samples_y + i * (font.height * sample_scale + 4);
        // x advances even when the font lacks the character, so a gap appears and the box drawing
        // pieces after it stay aligned with the other lines.
        for (const char32_t* s = SAMPLES[i]; *s; s++, x += font.width * sample_scale) {
            int b = byte_of(font, (uint32_t)*s);
            if (b >= 0)
                canvas_glyph(c, font.glyphs[b], x, y, sample_scale, SHEET_INK);
        }
    }
    return png_write(path, c.w, c.h, 3, c.rgb.data());
}
