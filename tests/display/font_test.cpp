// Glyph painting and text drawing, checked pixel by pixel against the glyph
// bitmaps read independently here.
#include "display/font.h"
#include "display/screen.h"
#include "util/latin1.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Pixel (col, row) of glyph g of font f, read straight from the stored bytes.
int glyph_bit(int f, int g, int col, int row)
{
    const font_desc& d = font_table[f];
    // Narrow fonts use one byte per row, aligned to the low bits: at width 6, column 0 is bit 5
    // and column 5 is bit 0.
    if (d.width <= 8) {
        unsigned char b = d.bitmap[g * d.height + row];
        return (b >> (d.width - 1 - col)) & 1;
    }
    // Wide fonts use two bytes per row, high byte first, with column 0 in bit 15. At 22 rows a
    // glyph takes 44 bytes, so row 3 of glyph 2 starts at byte 94.
    const unsigned char* r = d.bitmap + g * d.height * 2 + row * 2;
    unsigned bits = ((unsigned)r[0] << 8) | r[1];
    return (bits >> (15 - col)) & 1;
}

const uint16_t FG = 0xF81F, BG = 0x07E0, UNTOUCHED = 0x1234;

// Each test starts with font 0, no picture and a screen full of UNTOUCHED, so a pixel still
// holding that value was not painted.
class Font : public ::testing::Test {
  protected:
    void SetUp() override
    {
        test_screen_open();
        screen_forget_background();
        select_font(0);
        fill_screen(UNTOUCHED);
    }
    void TearDown() override
    {
        // The screen lets go of the picture before its surface is freed.
        screen_forget_background();
        if (picture)
            SDL_FreeSurface(picture);
        select_font(0);
    }
    // How the cell at (x, y) differs from glyph g painted with set pixels
    // `set` and clear pixels `clear` (-1: the background picture's colour).
    std::string cell_mismatch(int x, int y, int g, int set, int clear)
    {
        // Works in the font selected at the time of the call, so callers select it first. It stops
        // at the first wrong pixel and names it; an empty string means the whole cell matches.
        int f = font_index();
        for (int row = 0; row < font_height; row++)
            for (int col = 0; col < font_width; col++) {
                int want = glyph_bit(f, g, col, row) ? set : clear;
                // The marker cannot clash with a real colour, because 16-bit values held in an int
                // are not negative.
                if (want == -1)
                    want = (int)background_pixel(x + col, y + row);
                if (*pixel_at(x + col, y + row) != want)
                    return "pixel " + std::to_string(col) + "," + std::to_string(row) + " of glyph " +
                           std::to_string(g) + " at " + std::to_string(x) + "," + std::to_string(y);
            }
        return "";
    }
    int font_index()
    {
        // Finds the selected font by its bitmap pointer, since size alone is not enough: two fonts
        // are 8x8.
        for (int i = 0; i < FONT_COUNT; i++)
            if (font_table[i].bitmap == font_bitmap)
                return i;
        return -1;
    }
    void use_picture()
    {
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) {
                Uint8* p = (Uint8*)picture->pixels + y * picture->pitch + x * 3;
                // Red follows x and green follows y, wrapping at 256 (x 100 gives 300, stored as
                // 44), so a background taken from the wrong place shows up.
                p[0] = (Uint8)(x * 3);
                p[1] = (Uint8)(y * 5);
                // This blue becomes 8 in five bits, while UNTOUCHED has 20 there, so no picture
                // pixel passes for an unpainted one.
                p[2] = 0x40;
            }
        show_background(picture);
        // Covers the picture again, so it reappears only where text drawing restores it.
        fill_screen(UNTOUCHED);
    }
    SDL_Surface* picture = nullptr;
};

TEST_F(Font, TableGivesTheEightFontsInOrder)
{
    const struct {
        const char* name;
        int w, h;
    } want[] = {{"6x10", 6, 10}, {"8x8-1", 8, 8}, {"8x8", 8, 8},   {"8x10", 8, 10},
                {"8x12", 8, 12}, {"8x14", 8, 14}, {"8x16", 8, 16}, {"16x22", 16, 22}};
    for (int i = 0; i < FONT_COUNT; i++) {
        EXPECT_STREQ(font_table[i].name, want[i].name);
        EXPECT_EQ(font_table[i].width, want[i].w);
        EXPECT_EQ(font_table[i].height, want[i].h);
        // Selecting must update all three globals, which the helpers here read too.
        select_font(i);
        EXPECT_EQ(font_width, want[i].w);
        EXPECT_EQ(font_height, want[i].h);
        EXPECT_EQ(font_bitmap, font_table[i].bitmap);
    }
}

TEST_F(Font, DrawGlyphFlagCombinations)
{
    struct {
        int draw_fg, draw_bg;
        int set, clear; // expected colours; UNTOUCHED where nothing is painted
    } cases[] = {{1, 1, FG, BG}, {1, 0, FG, UNTOUCHED}, {0, 1, UNTOUCHED, BG}, {0, 0, UNTOUCHED, UNTOUCHED}};
    // One font from each storage format: one byte per row and two.
    for (int f : {0, 7}) {
        select_font(f);
        for (const auto& c : cases) {
            fill_screen(UNTOUCHED);
            draw_glyph(30, 40, FG, BG, 'A', c.draw_fg, c.draw_bg);
            EXPECT_EQ(cell_mismatch(30, 40, 'A', c.set, c.clear), "")
                << "font " << f << " flags " << c.draw_fg << c.draw_bg;
            // The pixels just right of the cell and just below it catch a glyph that spills over.
            EXPECT_EQ(*pixel_at(30 + font_width, 40), UNTOUCHED);
            EXPECT_EQ(*pixel_at(30, 40 + font_height), UNTOUCHED);
        }
    }
}

TEST_F(Font, WideFontReadsTwoBytesPerRow)
{
    select_font(7);
    ASSERT_EQ(font_width, 16);
    ASSERT_EQ(font_height, 22);
    // Pick glyphs whose right half has pixels, so the second byte matters.
    for (int g : {0xDB, 0xE9, (int)'W', (int)'M'}) {
        fill_screen(UNTOUCHED);
        draw_glyph(100, 100, FG, BG, g, 1, 1);
        EXPECT_EQ(cell_mismatch(100, 100, g, FG, BG), "");
    }
    // The full block fills both halves of the cell.
    int right_half = 0;
    // Proves the test data: if columns 8 to 15 were blank in this glyph, the comparison above
    // would say little about the second byte.
    for (int row = 0; row < 22; row++)
        for (int col = 8; col < 16; col++)
            right_half += glyph_bit(7, 0xDB, col, row);
    EXPECT_GT(right_half, 0);
}

TEST_F(Font, FoldUtf8)
{
    // A C2 lead returns the next byte as it is, and C3 returns it with bit 0x40 set, so A9 becomes
    // E9. Zero means no folding. The second byte need not be a continuation byte (C3 41 gives 41),
    // and bits above the low eight are ignored.
    struct {
        int lead, next, folded;
    } cases[] = {{0xC3, 0xA9, 0xE9}, {0xC2, 0xA3, 0xA3}, {0xC3, 0x41, 0x41 | 0x40},
                 {0xE2, 0x82, 0},    {0x41, 0x42, 0},    {0x1C3, 0x1A9, 0xE9}};
    for (const auto& c : cases)
        EXPECT_EQ(fold_utf8(c.lead, c.next), c.folded) << std::hex << c.lead << " " << c.next;
}

// Glyphs a string paints in order, with the cell positions of 6x10 from x0 0.
struct text_case {
    const char* name;
    std::string text;
    // One byte per painted cell, so a folded pair makes this one shorter than `text`.
    std::string glyphs;
};

TEST_F(Font, DrawTextFoldsUtf8PairsOverThePicture)
{
    use_picture();
    // A C3 at the very end is followed only by the terminator and must be painted as its own
    // glyph, not folded with it.
    const text_case cases[] = {
        {"e acute", "Caf\xC3\xA9", "Caf\xE9"},
        {"pound", "\xC2\xA3", "\xA3"},
        {"C3 then ASCII", "\xC3\x41", "\x41"},
        {"lone C3 at the end", "ab\xC3", "ab\xC3"},
        {"euro sign stays three glyphs", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_screen(UNTOUCHED);
        draw_text(0, 20, c.text.c_str(), FG);
        for (size_t i = 0; i < c.glyphs.size(); i++)
            EXPECT_EQ(cell_mismatch((int)i * 6, 20, (unsigned char)c.glyphs[i], FG, -1), "");
        // The next cell must be untouched, which shows that a folded pair advances by one cell:
        // the five bytes of the first case end at x 24, not 30.
        EXPECT_EQ(*pixel_at((int)c.glyphs.size() * 6, 20), UNTOUCHED);
    }
}

TEST_F(Font, DrawTextWithoutPictureGivesBlackCells)
{
    draw_text(12, 12, "x", FG);
    // Clear pixels become 0 instead of staying UNTOUCHED: text paints its whole cell even without
    // a picture.
    EXPECT_EQ(cell_mismatch(12, 12, 'x', FG, 0), "");
}

TEST_F(Font, DrawTextWrapsBeforeTheLastColumnThatWouldFit)
{
    use_picture();
    std::string text(60, 'W');
    // Marks the first glyph expected on the second row. 53 glyphs of 6 pixels end at 318, and one
    // more would reach 324.
    text[53] = 'Q';
    draw_text(0, 50, text.c_str(), FG);
    EXPECT_EQ(cell_mismatch(52 * 6, 50, 'W', FG, -1), "");
    EXPECT_EQ(cell_mismatch(0, 60, 'Q', FG, -1), ""); // the 54th glyph
    EXPECT_EQ(*pixel_at(53 * 6, 50), UNTOUCHED);
    // A row of the 8-pixel fonts holds 39 glyphs, of the 16-pixel font 19.
    for (auto f : {std::make_pair(2, 39), std::make_pair(7, 19)}) {
        select_font(f.first);
        fill_screen(UNTOUCHED);
        // One glyph more than the row holds. A cell ending exactly at 320 already wraps: the 40th
        // at 8 pixels, the 20th at 16.
        draw_text(0, 0, std::string(f.second + 1, 'M').c_str(), FG);
        EXPECT_EQ(cell_mismatch(0, font_height, 'M', FG, -1), "") << "font " << f.first;
        EXPECT_EQ(*pixel_at(f.second * font_width, 0), UNTOUCHED) << "font " << f.first;
    }
}

TEST_F(Font, DrawTextStopsAtTheBottom)
{
    use_picture();
    // A row at y 230 still fits (it ends on row 239); the wrap beyond ends it.
    std::string text(54, 'H');
    draw_text(0, 230, text.c_str(), FG);
    EXPECT_EQ(cell_mismatch(0, 230, 'H', FG, -1), "");
    EXPECT_EQ(cell_mismatch(52 * 6, 230, 'H', FG, -1), "");
    // Nothing was drawn anywhere else (no wrap to the top, no overrun).
    int changed = 0;
    for (int y = 0; y < 230; y++)
        for (int x = 0; x < 320; x++)
            changed += *pixel_at(x, y) != UNTOUCHED;
    EXPECT_EQ(changed, 0);
    fill_screen(UNTOUCHED);
    // This cell would end on row 240, one past the screen, so none of it may be drawn. With a
    // picture shown, clear pixels are painted too, so single pixels in column 0 are enough to
    // tell.
    draw_text(0, 231, "H", FG);
    EXPECT_EQ(*pixel_at(0, 231), UNTOUCHED);
    EXPECT_EQ(*pixel_at(0, 239), UNTOUCHED);
}

TEST_F(Font, PlainTextPaintsSetPixelsOnlyAndDoesNotFold)
{
    draw_text_plain(140, 224, "1.1.0\xC3\xA9", FG);
    const char* glyphs = "1.1.0\xC3\xA9";
    // Seven cells are expected, as the last two bytes stay separate glyphs. Their clear pixels
    // keep UNTOUCHED, unlike those of draw_text.
    for (int i = 0; glyphs[i]; i++)
        EXPECT_EQ(cell_mismatch(140 + i * 6, 224, (unsigned char)glyphs[i], FG, UNTOUCHED), "");
}

} // namespace
