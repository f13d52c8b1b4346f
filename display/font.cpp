// Font table and text drawing. Glyph rows are painted into the screen memory
// from a table of eight-pixel patterns, writing only the pixels a cell's mode
// names; over a picture, each clear pixel takes the picture's colour.
#include "display/font.h"

#include "display/font_glyphs.h"
#include "display/screen.h"
#include "util/latin1.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <utility>

const font_desc font_table[FONT_COUNT] = {
    {"6x10", font_glyphs_6x10, font_cells[0].width, font_cells[0].height},
    {"8x8-1", font_glyphs_8x8_1, font_cells[1].width, font_cells[1].height},
    {"8x8", font_glyphs_8x8, font_cells[2].width, font_cells[2].height},
    {"8x10", font_glyphs_8x10, font_cells[3].width, font_cells[3].height},
    {"8x12", font_glyphs_8x12, font_cells[4].width, font_cells[4].height},
    {"8x14", font_glyphs_8x14, font_cells[5].width, font_cells[5].height},
    {"8x16", font_glyphs_8x16, font_cells[6].width, font_cells[6].height},
    {"16x22", font_glyphs_16x22, font_cells[7].width, font_cells[7].height},
};

const unsigned char* font_bitmap = font_glyphs_6x10;
int font_width = 6;
int font_height = 10;

// Bytes one glyph of a font takes.
static int font_glyph_bytes(const font_desc& font)
{
    return font.height * (font.width > 8 ? 2 : 1);
}

// A font's rows as painting reads them: one or two bytes of eight pixels a
// row, shifted so that the leftmost pixel is bit 7, and each glyph's rows
// that hold set pixels, so that painting those alone skips the blank ones.
struct glyph_layout {
    int bytes;                    // bytes one glyph takes
    int wide;                     // 1 when a row takes two bytes (wider than 8 pixels)
    int first_shift;              // left shift putting a row's first byte's pixels at bit 7
    int second_shift;             // the same for the second byte of a wide row
    unsigned first_mask;          // the first byte's pixels after the shift
    unsigned second_mask;         // the second byte's pixels after the shift
    unsigned char ink_first[256]; // per glyph, its first row with a set pixel
    unsigned char ink_end[256];   // per glyph, one past its last such row (0 when blank)
};
static glyph_layout layouts[FONT_COUNT];
static bool layout_made[FONT_COUNT];
static const glyph_layout* layout = nullptr; // the current font's; null until a font is chosen

static void layout_make(int index, glyph_layout& l)
{
    const font_desc& f = font_table[index];
    l.bytes = font_glyph_bytes(f);
    l.wide = f.width > 8 ? 1 : 0;
    l.first_shift = l.wide ? 0 : 8 - f.width;
    l.second_shift = l.wide ? 16 - f.width : 0;
    l.first_mask = l.wide ? 0xFFu : (0xFFu << l.first_shift) & 0xFF;
    l.second_mask = l.wide ? (0xFFu << l.second_shift) & 0xFF : 0;
    for (int g = 0; g < 256; g++) {
        const unsigned char* rows = f.bitmap + g * l.bytes;
        int first = f.height, end = 0;
        for (int row = 0; row < f.height; row++) {
            bool ink = rows[row * (l.wide + 1)] != 0 || (l.wide && rows[row * 2 + 1] != 0);
            if (ink && row < first)
                first = row;
            if (ink)
                end = row + 1;
        }
        l.ink_first[g] = (unsigned char)(end ? first : 0);
        l.ink_end[g] = (unsigned char)end;
    }
}

void select_font(int index)
{
    const font_desc& f = font_table[index];
    font_bitmap = f.bitmap;
    font_width = f.width;
    font_height = f.height;
    if (!layout_made[index]) {
        layout_make(index, layouts[index]);
        layout_made[index] = true;
    }
    layout = &layouts[index];
}

int font_pixel(const font_desc& font, int byte, int col, int row)
{
    const unsigned char* glyph = font.bitmap + (byte & 0xFF) * font_glyph_bytes(font);
    if (font.width <= 8)
        return (glyph[row] >> (font.width - 1 - col)) & 1;
    if (col < 8)
        return (glyph[row * 2] >> (7 - col)) & 1;
    return (glyph[row * 2 + 1] >> (font.width - 9 - (col - 8))) & 1;
}

// Painting a glyph row: a table of 256 straight-line routines, one per
// pattern of eight pixels (bit 7 the leftmost), each writing the colour into
// just the pixels its pattern names. A row of up to eight pixels is one call,
// a row of the 16-pixel font two; no pixel is tested one at a time.
using ink_step = void (*)(uint16_t* p, uint16_t colour);

template <unsigned PATTERN, size_t... I> static void ink_pixels(uint16_t* p, uint16_t colour)
{
    ((PATTERN & (0x80u >> I) ? (void)(p[I] = colour) : (void)0), ...);
}

template <unsigned PATTERN, size_t... I> static constexpr ink_step ink_step_of(std::index_sequence<I...>)
{
    return &ink_pixels<PATTERN, I...>;
}

template <size_t... PATTERN>
static constexpr std::array<ink_step, 256> ink_steps_of(std::index_sequence<PATTERN...>)
{
    return {{ink_step_of<PATTERN>(std::make_index_sequence<8>())...}};
}

static constexpr std::array<ink_step, 256> ink_steps = ink_steps_of(std::make_index_sequence<256>());

// How a cell is painted: its set pixels, its clear ones, both, or the set
// ones over the shown picture's own pixels.
enum glyph_paint { PAINT_SET, PAINT_CLEAR, PAINT_BOTH, PAINT_PICTURE };

// `count` rows of a glyph from pixel p down, its row bytes from `rows`; fg
// and bg the colours, `picture` the shown picture's converted pixel under p
// (PAINT_PICTURE only). The layout's numbers come as arguments so that they
// stay in registers across the calls of the table.
template <int HOW, int WIDE>
static void paint_rows(uint16_t* p, const unsigned char* rows, int count, uint16_t fg, uint16_t bg,
                       const uint16_t* picture, const glyph_layout& l)
{
    const int first_shift = l.first_shift, second_shift = l.second_shift, width = font_width;
    const unsigned first_mask = l.first_mask, second_mask = l.second_mask;
    for (int r = 0; r < count; r++, p += SCREEN_W, rows += WIDE + 1) {
        const unsigned first = ((unsigned)rows[0] << first_shift) & 0xFF;
        const unsigned second = WIDE ? ((unsigned)rows[1] << second_shift) & 0xFF : 0;
        if (HOW == PAINT_PICTURE)
            for (int i = 0; i < width; i++)
                p[i] = picture[r * SCREEN_W + i];
        if (HOW == PAINT_CLEAR || HOW == PAINT_BOTH) {
            ink_steps[~first & first_mask](p, bg);
            if (WIDE)
                ink_steps[~second & second_mask](p + 8, bg);
        }
        if (HOW != PAINT_CLEAR) {
            if (first)
                ink_steps[first](p, fg);
            if (WIDE && second)
                ink_steps[second](p + 8, fg);
        }
    }
}

// Paints glyph `byte` at (x, y) as `HOW` says, cut to the band; the set
// pixels alone are painted over the glyph's rows that hold any. Kept out of
// line, so that draw_glyph stays a few tests and a jump.
template <int HOW> [[gnu::noinline]] static void paint_glyph(int x, int y, uint16_t fg, uint16_t bg, int byte)
{
    if (!layout)
        select_font(0);
    const glyph_layout& l = *layout;
    byte &= 0xFF;
    int first = 0, end = font_height;
    if (HOW == PAINT_SET) {
        first = l.ink_first[byte];
        end = l.ink_end[byte];
    }
    if (y + first < screen_clip.top)
        first = screen_clip.top - y;
    if (y + end > screen_clip.bottom)
        end = screen_clip.bottom - y;
    if (first >= end)
        return;
    const unsigned char* rows = font_bitmap + byte * l.bytes + first * (l.wide + 1);
    uint16_t* p = static_cast<uint16_t*>(screen->pixels) + (y + first) * SCREEN_W + x;
    const uint16_t* picture = HOW == PAINT_PICTURE ? background_row(y + first) + x : nullptr;
    if (l.wide)
        paint_rows<HOW, 1>(p, rows, end - first, fg, bg, picture, l);
    else
        paint_rows<HOW, 0>(p, rows, end - first, fg, bg, picture, l);
}

void draw_glyph(int x, int y, uint32_t fg, uint32_t bg, int byte, int draw_fg, int draw_bg)
{
    // A band of a few rows (a blinking cursor's) passes over most cells of
    // a frame: those are left at once.
    if (y >= screen_clip.bottom || y + font_height <= screen_clip.top)
        return;
    if (draw_fg && draw_bg)
        paint_glyph<PAINT_BOTH>(x, y, (uint16_t)fg, (uint16_t)bg, byte);
    else if (draw_fg)
        paint_glyph<PAINT_SET>(x, y, (uint16_t)fg, (uint16_t)bg, byte);
    else if (draw_bg)
        paint_glyph<PAINT_CLEAR>(x, y, (uint16_t)fg, (uint16_t)bg, byte);
}

// A glyph over the shown picture: each clear pixel takes the picture's own
// pixel, read from its converted copy a row at a time.
static void draw_glyph_on_background(int x, int y, uint32_t fg, int byte)
{
    if (!current_background()) {
        draw_glyph(x, y, fg, 0, byte, 1, 1);
        return;
    }
    if (background_row(0)) {
        paint_glyph<PAINT_PICTURE>(x, y, (uint16_t)fg, 0, byte);
        return;
    }
    // No converted copy (no memory for one at load): the picture's pixels
    // one at a time, then the set pixels.
    const int first = y < screen_clip.top ? screen_clip.top - y : 0;
    const int end = y + font_height > screen_clip.bottom ? screen_clip.bottom - y : font_height;
    for (int row = first; row < end; row++) {
        uint16_t* p = pixel_at(x, y + row);
        for (int col = 0; col < font_width; col++)
            p[col] = (uint16_t)background_pixel(x + col, y + row);
    }
    paint_glyph<PAINT_SET>(x, y, (uint16_t)fg, 0, byte);
}

// The shared loop of both text routines: fold selects UTF-8 folding and the
// cell painting over the background; without it only set pixels are drawn.
static void draw_string(int x0, int y, const char* text, uint32_t fg, int fold)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    int x = x0;
    while (*s) {
        int glyph = *s;
        if (fold && (glyph == 0xC2 || glyph == 0xC3) && s[1]) {
            glyph = fold_utf8(glyph, s[1]);
            s++;
        }
        if (y + font_height > SCREEN_H)
            return;
        if (fold)
            draw_glyph_on_background(x, y, fg, glyph);
        else
            draw_glyph(x, y, fg, 0, glyph, 1, 0);
        x += font_width;
        if (x >= SCREEN_W - font_width) {
            x = x0;
            y += font_height;
        }
        s++;
    }
}

void draw_text(int x, int y, const char* text, uint32_t fg)
{
    draw_string(x, y, text, fg, 1);
}

void draw_text_plain(int x, int y, const char* text, uint32_t fg)
{
    draw_string(x, y, text, fg, 0);
}
