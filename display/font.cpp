// Font table and text drawing. Glyphs are painted pixel by pixel into the
// screen memory; over a picture, each clear pixel takes the picture's colour.
#include "display/font.h"

#include "display/font_glyphs.h"
#include "display/screen.h"
#include "util/latin1.h"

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
static int font_current = 0;

// Bytes one glyph of a font takes.
static int font_glyph_bytes(const font_desc& font)
{
    return font.height * (font.width > 8 ? 2 : 1);
}

void select_font(int index)
{
    font_current = index;
    font_bitmap = font_table[index].bitmap;
    font_width = font_table[index].width;
    font_height = font_table[index].height;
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

// Bits of one glyph row, leftmost pixel in bit (width - 1).
static unsigned glyph_row_bits(const unsigned char* glyph, int row)
{
    if (font_width <= 8)
        return glyph[row];
    return ((unsigned)glyph[row * 2] << (font_width - 8)) | glyph[row * 2 + 1];
}

void draw_glyph(int x, int y, uint32_t fg, uint32_t bg, int byte, int draw_fg, int draw_bg)
{
    if (!draw_fg && !draw_bg)
        return;
    const unsigned char* glyph = font_bitmap + (byte & 0xFF) * font_glyph_bytes(font_table[font_current]);
    uint16_t fg16 = (uint16_t)fg, bg16 = (uint16_t)bg;
    const int first = y < screen_clip.top ? screen_clip.top - y : 0;
    const int end = y + font_height > screen_clip.bottom ? screen_clip.bottom - y : font_height;
    for (int row = first; row < end; row++) {
        unsigned bits = glyph_row_bits(glyph, row);
        uint16_t* p = pixel_at(x, y + row);
        for (int col = 0; col < font_width; col++) {
            if ((bits >> (font_width - 1 - col)) & 1) {
                if (draw_fg)
                    p[col] = fg16;
            } else if (draw_bg) {
                p[col] = bg16;
            }
        }
    }
}

static void draw_glyph_on_background(int x, int y, uint32_t fg, int byte)
{
    if (!current_background()) {
        draw_glyph(x, y, fg, 0, byte, 1, 1);
        return;
    }
    const unsigned char* glyph = font_bitmap + (byte & 0xFF) * font_glyph_bytes(font_table[font_current]);
    uint16_t fg16 = (uint16_t)fg;
    const int first = y < screen_clip.top ? screen_clip.top - y : 0;
    const int end = y + font_height > screen_clip.bottom ? screen_clip.bottom - y : font_height;
    for (int row = first; row < end; row++) {
        unsigned bits = glyph_row_bits(glyph, row);
        uint16_t* p = pixel_at(x, y + row);
        for (int col = 0; col < font_width; col++)
            p[col] =
                ((bits >> (font_width - 1 - col)) & 1) ? fg16 : (uint16_t)background_pixel(x + col, y + row);
    }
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
