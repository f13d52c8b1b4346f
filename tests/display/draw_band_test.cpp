// The drawing primitives against plain oracles: every glyph of every font in
// each painting mode checked pixel by pixel against font_pixel, and every
// primitive drawn inside a band of rows checked against the same drawing on
// the whole screen (rows inside the band alike, rows outside untouched).
#include "display/font.h"
#include "display/screen.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"
#include "tools/common/png_write.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const uint16_t FG = 0xF81F, BG = 0x07E0, UNTOUCHED = 0x1234;

// The picture's bytes at (x, y): red, green, blue.
void picture_bytes(int x, int y, unsigned char* p)
{
    p[0] = (unsigned char)(x * 3);
    p[1] = (unsigned char)(y * 5);
    p[2] = (unsigned char)(x ^ y);
}

// A pattern unlike any colour drawn, different from pixel to pixel.
uint16_t pattern_at(int x, int y)
{
    return (uint16_t)(x * 31 + y * 977 + 7);
}

class DrawBand : public ::testing::Test {
  protected:
    void SetUp() override
    {
        test_screen_open();
        screen_clip_all();
        screen_forget_background();
        select_font(0);
        dir = tmp_dir_make("draw-band");
        // The same picture twice: loaded from a file (kept converted to
        // screen values) and made in memory (no converted copy: drawing
        // falls back to reading it pixel by pixel and to SDL's blit).
        std::vector<unsigned char> px(320 * 240 * 3);
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                picture_bytes(x, y, &px[(size_t)(y * 320 + x) * 3]);
        std::string path = dir + "/picture.png";
        ASSERT_EQ(png_write(path.c_str(), 320, 240, 3, px.data()), 0);
        converted = background_load(path.c_str(), nullptr);
        ASSERT_NE(converted, nullptr);
        show_background(converted);
        ASSERT_NE(background_row(0), nullptr);
        plain = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
        ASSERT_NE(plain, nullptr);
        for (int y = 0; y < 240; y++)
            std::memcpy((Uint8*)plain->pixels + y * plain->pitch, &px[(size_t)y * 320 * 3], 320 * 3);
        show_background(plain);
        ASSERT_EQ(background_row(0), nullptr);
        screen_forget_background();
    }
    void TearDown() override
    {
        screen_clip_all();
        screen_forget_background();
        background_free(converted);
        if (plain)
            SDL_FreeSurface(plain);
        select_font(0);
        tmp_dir_remove(dir);
    }
    // The picture's colour at (x, y), mapped independently of the screen code.
    static uint16_t picture_at(int x, int y)
    {
        unsigned char p[3];
        picture_bytes(x, y, p);
        return (uint16_t)map_rgb(p[0], p[1], p[2]);
    }
    static void paint_pattern()
    {
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                *pixel_at(x, y) = pattern_at(x, y);
    }
    static std::vector<uint16_t> grab()
    {
        const uint16_t* p = pixel_at(0, 0);
        return std::vector<uint16_t>(p, p + 320 * 240);
    }
    std::string dir;
    SDL_Surface* converted = nullptr; // the picture with a converted copy
    SDL_Surface* plain = nullptr;     // the same picture without one
};

// How a glyph's cell is painted in a case of the oracle test.
enum glyph_mode { SET_ONLY, CLEAR_ONLY, BOTH, TEXT_CONVERTED, TEXT_PLAIN_PICTURE, TEXT_NO_PICTURE };

struct mode_case {
    const char* name;
    glyph_mode mode;
    int set, clear; // colours of set and clear pixels; -1 the picture's, -2 untouched
};

const mode_case mode_cases[] = {
    {"set pixels only (text)", SET_ONLY, FG, -2},
    {"clear pixels only (a selected cell)", CLEAR_ONLY, -2, BG},
    {"both", BOTH, FG, BG},
    {"text over a converted picture", TEXT_CONVERTED, FG, -1},
    {"text over a picture without its copy", TEXT_PLAIN_PICTURE, FG, -1},
    {"text without a picture", TEXT_NO_PICTURE, FG, 0},
};

TEST_F(DrawBand, EveryGlyphOfEveryFontInEveryModeMatchesFontPixel)
{
    for (const auto& m : mode_cases) {
        SCOPED_TRACE(m.name);
        if (m.mode == TEXT_CONVERTED)
            show_background(converted);
        else if (m.mode == TEXT_PLAIN_PICTURE)
            show_background(plain);
        else
            screen_forget_background();
        const bool text = m.mode >= TEXT_CONVERTED;
        for (int f = 0; f < FONT_COUNT; f++) {
            select_font(f);
            const font_desc& font = font_table[f];
            // An even and an odd column, the screen's right and bottom edges.
            const int places[][2] = {{0, 0}, {37, 101}, {320 - font.width, 240 - font.height}};
            int wrong = 0;
            std::string first_wrong;
            for (int g = text ? 1 : 0; g < 256; g++)
                for (const auto& at : places) {
                    const int x = at[0], y = at[1];
                    // A border of untouched pixels round the cell, where it fits.
                    const int x0 = x > 0 ? x - 1 : x, y0 = y > 0 ? y - 1 : y;
                    const int x1 = x + font.width < 320 ? x + font.width : x + font.width - 1;
                    const int y1 = y + font.height < 240 ? y + font.height : y + font.height - 1;
                    fill_box(x0, y0, x1 - x0, y1 - y0, UNTOUCHED);
                    if (m.mode == SET_ONLY)
                        draw_glyph(x, y, FG, BG, g, 1, 0);
                    else if (m.mode == CLEAR_ONLY)
                        draw_glyph(x, y, FG, BG, g, 0, 1);
                    else if (m.mode == BOTH)
                        draw_glyph(x, y, FG, BG, g, 1, 1);
                    else {
                        const char s[2] = {(char)g, 0};
                        draw_text(x, y, s, FG);
                    }
                    for (int py = y0; py <= y1; py++)
                        for (int px = x0; px <= x1; px++) {
                            const int col = px - x, row = py - y;
                            int want = UNTOUCHED;
                            if (col >= 0 && col < font.width && row >= 0 && row < font.height) {
                                want = font_pixel(font, g, col, row) ? m.set : m.clear;
                                if (want == -1)
                                    want = picture_at(px, py);
                                else if (want == -2)
                                    want = UNTOUCHED;
                            }
                            if (*pixel_at(px, py) != want && wrong++ == 0)
                                first_wrong = "glyph " + std::to_string(g) + " at " + std::to_string(x) +
                                              "," + std::to_string(y) + ": pixel " + std::to_string(col) +
                                              "," + std::to_string(row);
                        }
                }
            EXPECT_EQ(wrong, 0) << "font " << font.name << ", first " << first_wrong;
        }
    }
}

// One primitive as a frame would call it: `setup` runs on the whole screen
// (the background it needs), `draw` is what the band cuts.
struct primitive_case {
    const char* name;
    std::function<void()> setup;
    std::function<void()> draw;
};

// Bands as screen_clip_rows takes them, cut ones and empty ones among them.
const int bands[][2] = {{0, 240},   {0, 0},   {17, 18},   {5, 33},  {0, 1},     {239, 240},
                        {100, 240}, {-5, 12}, {230, 300}, {50, 40}, {101, 109}, {95, 125}};

TEST_F(DrawBand, EveryPrimitiveKeepsToTheBand)
{
    SDL_Surface* tile = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 60, 16, screen->format->Rmask,
                                             screen->format->Gmask, screen->format->Bmask, 0);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 40; x++)
            ((uint16_t*)((Uint8*)tile->pixels + y * tile->pitch))[x] = (uint16_t)(0x8000 + x * 64 + y);
    auto none = [] { screen_forget_background(); };
    auto with_converted = [this] { show_background(converted); };
    auto with_plain = [this] { show_background(plain); };
    // 60 characters: the text wraps onto a second row of cells.
    const std::string line(60, 'W');
    const primitive_case cases[] = {
        {"fill_screen", none, [] { fill_screen(0xABCD); }},
        {"fill_box", none, [] { fill_box(10, 3, 50, 130, 0xABCD); }},
        {"restore_box without a picture", none, [] { restore_box(7, 90, 200, 40); }},
        {"restore_box from a converted picture", with_converted, [] { restore_box(7, 0, 300, 239); }},
        {"restore_box from a picture without its copy", with_plain, [] { restore_box(1, 96, 30, 20); }},
        {"show_background, converted", none, [&] { show_background(converted); }},
        {"show_background, blitted", none, [&] { show_background(plain); }},
        {"draw_glyph, set pixels", none,
         [] {
             for (int f : {0, 4, 7}) {
                 select_font(f);
                 for (int y : {-3, 0, 9, 12, 97, 104, 116, 230, 240 - font_height})
                     draw_glyph(13, y, FG, BG, 'W', 1, 0);
             }
         }},
        {"draw_glyph, clear pixels", none,
         [] {
             for (int f : {0, 4, 7}) {
                 select_font(f);
                 for (int y : {0, 9, 12, 97, 104, 116, 240 - font_height})
                     draw_glyph(13, y, FG, BG, 'g', 0, 1);
             }
         }},
        {"draw_glyph, both", none,
         [] {
             for (int f : {0, 7}) {
                 select_font(f);
                 for (int y : {0, 12, 97, 104, 240 - font_height})
                     draw_glyph(60, y, FG, BG, 0xDB, 1, 1);
             }
         }},
        {"draw_text over a converted picture", with_converted,
         [&] {
             for (int y : {0, 14, 95, 100, 104, 220})
                 draw_text(1, y, line.c_str(), FG);
         }},
        {"draw_text over a picture without its copy", with_plain,
         [&] {
             for (int y : {0, 98, 222})
                 draw_text(1, y, line.c_str(), FG);
         }},
        {"draw_text without a picture", none, [&] { draw_text(3, 99, line.c_str(), FG); }},
        {"draw_text_plain", with_converted, [&] { draw_text_plain(2, 104, line.c_str(), FG); }},
        {"a blit (the keyboard's)", none,
         [&] {
             for (int y : {-20, 0, 90, 200}) {
                 SDL_Rect at = {150, (Sint16)y, 0, 0};
                 SDL_BlitSurface(tile, nullptr, screen, &at);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The drawing on the whole screen, over the pattern.
        c.setup();
        paint_pattern();
        select_font(0);
        c.draw();
        const std::vector<uint16_t> whole = grab();
        for (const auto& band : bands) {
            c.setup();
            paint_pattern();
            select_font(0);
            screen_clip_rows(band[0], band[1]);
            const int top = screen_clip.top, bottom = screen_clip.bottom;
            c.draw();
            screen_clip_all();
            int outside = 0, inside = 0, first_row = -1;
            for (int y = 0; y < 240; y++)
                for (int x = 0; x < 320; x++) {
                    const uint16_t v = *pixel_at(x, y);
                    const bool in = y >= top && y < bottom;
                    const bool wrong = in ? v != whole[(size_t)(y * 320 + x)] : v != pattern_at(x, y);
                    if (wrong && first_row < 0)
                        first_row = y;
                    (in ? inside : outside) += wrong;
                }
            EXPECT_EQ(outside, 0) << "band " << band[0] << ".." << band[1] << ", first wrong row "
                                  << first_row;
            EXPECT_EQ(inside, 0) << "band " << band[0] << ".." << band[1] << ", first wrong row "
                                 << first_row;
        }
    }
    SDL_FreeSurface(tile);
}

TEST_F(DrawBand, BandIsCutToTheScreen)
{
    const struct {
        int top, bottom;
        int want_top, want_bottom;
    } cases[] = {{0, 240, 0, 240}, {-5, 12, 0, 12}, {230, 300, 230, 240},
                 {50, 40, 50, 50}, {-10, -3, 0, 0}, {250, 260, 240, 240}};
    for (const auto& c : cases) {
        screen_clip_rows(c.top, c.bottom);
        EXPECT_EQ(screen_clip.top, c.want_top) << c.top << ".." << c.bottom;
        EXPECT_EQ(screen_clip.bottom, c.want_bottom) << c.top << ".." << c.bottom;
    }
    screen_clip_all();
    EXPECT_EQ(screen_clip.top, 0);
    EXPECT_EQ(screen_clip.bottom, 240);
}

} // namespace
