// The keyboard's own blend against SDL's blit, on real SDL surfaces: every
// alpha over every 16-bit destination value with random and edge source
// colours, parts of pictures, the real skin drawn through osk_draw at many
// places and clip bands; and the pictures SDL would blend another way are
// left to SDL.
#include "display/blend.h"
#include "display/screen.h"
#include "tests/support/screen_support.h"
#include "ui/osk_draw.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

const int SIDE = 256; // 256 x 256 pictures and targets: every alpha, every 16-bit value

// A 32-bit picture with alpha in a PNG's byte order (as the picture loader
// gives it), pixel (x, y) = colour(x, y) as 0xAARRGGBB.
template <typename Colour> SDL_Surface* argb_picture(int w, int h, Colour colour)
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, 0xff, 0xff00, 0xff0000, 0xff000000);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c = colour(x, y);
            Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * 4;
            p[0] = (Uint8)(c >> 16);
            p[1] = (Uint8)(c >> 8);
            p[2] = (Uint8)c;
            p[3] = (Uint8)(c >> 24);
        }
    return s;
}

// A 16-bit target of the screen's layout holding every value once, in an
// order that puts each next to unlike neighbours.
SDL_Surface* every_value_target()
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* t = SDL_CreateRGBSurface(SDL_SWSURFACE, SIDE, SIDE, 16, f->Rmask, f->Gmask, f->Bmask, 0);
    for (int y = 0; y < SIDE; y++)
        for (int x = 0; x < SIDE; x++)
            ((uint16_t*)((Uint8*)t->pixels + y * t->pitch))[x] = (uint16_t)((y * SIDE + x) * 40503u);
    return t;
}

SDL_Surface* copy_of(SDL_Surface* t)
{
    return SDL_ConvertSurface(t, t->format, SDL_SWSURFACE);
}

// The first pixel where a and b differ, as text; empty when equal.
std::string first_difference(SDL_Surface* a, SDL_Surface* b)
{
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++) {
            uint16_t pa = ((uint16_t*)((Uint8*)a->pixels + y * a->pitch))[x];
            uint16_t pb = ((uint16_t*)((Uint8*)b->pixels + y * b->pitch))[x];
            if (pa != pb) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): SDL %04x, own %04x", x, y, pa, pb);
                return text;
            }
        }
    return "";
}

// picture's part (sx, sy, w, h) drawn at (x, y) both ways on two copies of
// the every-value target; the first difference, or empty.
std::string both_ways(SDL_Surface* picture, int sx, int sy, int w, int h, int x, int y)
{
    SDL_Surface* ready = SDL_DisplayFormatAlpha(picture);
    blend_picture* own = blend_convert(ready, screen->format);
    EXPECT_NE(own, nullptr);
    SDL_Surface* by_sdl = every_value_target();
    SDL_Surface* by_own = copy_of(by_sdl);
    SDL_Rect src = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
    SDL_Rect dst = {(Sint16)x, (Sint16)y, 0, 0};
    SDL_BlitSurface(ready, &src, by_sdl, &dst);
    blend_draw(own, by_own, sx, sy, w, h, x, y);
    std::string diff = first_difference(by_sdl, by_own);
    // The picture made back from the converted one blits to the same bits.
    SDL_Surface* back = blend_surface(own);
    SDL_Surface* by_back = every_value_target();
    SDL_Rect again = dst;
    SDL_BlitSurface(back, &src, by_back, &again);
    if (diff.empty() && !first_difference(by_sdl, by_back).empty())
        diff = "made back: " + first_difference(by_sdl, by_back);
    SDL_FreeSurface(back);
    SDL_FreeSurface(by_back);
    blend_free(own);
    SDL_FreeSurface(by_own);
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(ready);
    return diff;
}

class OskBlend : public ::testing::Test {
  protected:
    void SetUp() override
    {
        test_screen_open();
    }
};

TEST_F(OskBlend, EveryAlphaOverEveryValueAsSdlBlendsIt)
{
    // Column x has alpha x; every target value lies under every row once.
    // Random colours, then the edges of the channels' ranges and of the
    // 5- and 6-bit steps, whose borrows cross from one channel to the next.
    std::mt19937 rng(20);
    for (int round = 0; round < 8; round++) {
        std::vector<uint32_t> colours(SIDE);
        for (uint32_t& c : colours)
            c = rng() & 0xffffff;
        SDL_Surface* p =
            argb_picture(SIDE, SIDE, [&](int x, int y) { return (uint32_t)x << 24 | colours[y]; });
        EXPECT_EQ(both_ways(p, 0, 0, SIDE, SIDE, 0, 0), "") << "round " << round;
        SDL_FreeSurface(p);
    }
    const uint8_t edges[] = {0x00, 0x03, 0x04, 0x07, 0x08, 0x7f, 0x80, 0xf8, 0xfb, 0xfc, 0xff};
    const int n = sizeof edges;
    SDL_Surface* p = argb_picture(SIDE, SIDE, [&](int x, int y) {
        int k = y % (n * n * n);
        return (uint32_t)x << 24 | (uint32_t)edges[k / (n * n)] << 16 | (uint32_t)edges[k / n % n] << 8 |
               edges[k % n];
    });
    EXPECT_EQ(both_ways(p, 0, 0, SIDE, SIDE, 0, 0), "");
    SDL_FreeSurface(p);
}

TEST_F(OskBlend, PartsOfAPictureAsSdlBlitsThem)
{
    // Runs of clear, opaque and translucent pixels of many lengths, cut by
    // the part's edges anywhere in a run.
    std::mt19937 rng(7);
    std::vector<uint32_t> px(SIDE * SIDE);
    for (size_t i = 0; i < px.size();) {
        const uint32_t alphas[] = {0x00, 0x07, 0xff, 0xf8, 0x28, 0xaa};
        uint32_t a = alphas[rng() % 6];
        for (size_t run = 1 + rng() % 12; run > 0 && i < px.size(); run--, i++)
            px[i] = (a == 0xaa ? rng() & 0xff : a) << 24 | (rng() & 0xffffff);
    }
    SDL_Surface* p = argb_picture(SIDE, SIDE, [&](int x, int y) { return px[(size_t)y * SIDE + x]; });
    const int parts[][6] = {
        // sx, sy, w, h, x, y
        {0, 0, SIDE, SIDE, 0, 0}, {64, 64, 64, 64, 100, 30}, {1, 2, 3, 4, 250, 251},
        {255, 0, 1, SIDE, 0, 0},  {13, 200, 199, 56, 57, 0},
    };
    for (const auto& r : parts)
        EXPECT_EQ(both_ways(p, r[0], r[1], r[2], r[3], r[4], r[5]), "")
            << r[0] << "," << r[1] << " " << r[2] << "x" << r[3] << " at " << r[4] << "," << r[5];
    SDL_FreeSurface(p);
}

TEST_F(OskBlend, OnlyWhatSdlBlendsTheSameWayIsConverted)
{
    SDL_Surface* raw = argb_picture(4, 4, [](int, int) { return 0x80123456u; });
    SDL_Surface* ready = SDL_DisplayFormatAlpha(raw);
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* flat = SDL_DisplayFormat(raw); // the screen's own 16 bits: no alpha
    SDL_Surface* bgr565 = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 16, f->Bmask, f->Gmask, f->Rmask, 0);
    SDL_Surface* rgb555 = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 16, 0x7c00, 0x3e0, 0x1f, 0);
    SDL_Surface* no_alpha = SDL_DisplayFormatAlpha(raw);
    SDL_SetAlpha(no_alpha, 0, 255); // alpha switched off: SDL copies
    SDL_Surface* keyed = SDL_DisplayFormatAlpha(raw);
    SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, 0);
    struct conversion {
        const char* name;          // the case
        SDL_Surface* image;        // picture converted
        const SDL_PixelFormat* to; // layout converted for
        bool converted;            // whether the own blend takes it
    };
    const conversion cases[] = {
        {"ARGB onto the screen", ready, f, true},
        {"PNG byte order onto the screen", raw, f, false},
        {"ARGB onto a 16-bit BGR target", ready, bgr565->format, false},
        {"ABGR onto a 16-bit BGR target", raw, bgr565->format, true},
        {"ARGB onto RGB555", ready, rgb555->format, false},
        {"no alpha", flat, f, false},
        {"alpha switched off", no_alpha, f, false},
        {"colour key", keyed, f, false},
        {"no picture", nullptr, f, false},
        {"no layout", ready, nullptr, false},
    };
    for (const conversion& c : cases) {
        blend_picture* own = blend_convert(c.image, c.to);
        EXPECT_EQ(own != nullptr, c.converted) << c.name;
        if (own) {
            EXPECT_EQ(blend_fits(own, screen), c.to == f) << c.name;
            EXPECT_EQ(blend_fits(own, bgr565), c.to == bgr565->format) << c.name;
            EXPECT_FALSE(blend_fits(own, rgb555)) << c.name;
        }
        blend_free(own);
    }
    for (SDL_Surface* s : {raw, ready, flat, bgr565, rgb555, no_alpha, keyed})
        SDL_FreeSurface(s);
}

// A rectangle outside the picture or the target draws nothing at all.
TEST_F(OskBlend, RectanglesOutsideDrawNothing)
{
    SDL_Surface* raw = argb_picture(64, 64, [](int x, int) { return 0xff000000u | (uint32_t)x << 8; });
    SDL_Surface* ready = SDL_DisplayFormatAlpha(raw);
    blend_picture* own = blend_convert(ready, screen->format);
    ASSERT_NE(own, nullptr);
    SDL_Surface* target = every_value_target();
    SDL_Surface* before = copy_of(target);
    const int rects[][6] = {
        {-1, 0, 10, 10, 0, 0}, {0, -1, 10, 10, 0, 0}, {60, 0, 5, 10, 0, 0},   {0, 60, 10, 5, 0, 0},
        {0, 0, 10, 10, -1, 0}, {0, 0, 10, 10, 0, -1}, {0, 0, 10, 10, 250, 0}, {0, 0, 10, 10, 0, 250},
        {0, 0, 0, 10, 0, 0},   {0, 0, 10, -3, 0, 0},
    };
    for (const auto& r : rects) {
        blend_draw(own, target, r[0], r[1], r[2], r[3], r[4], r[5]);
        EXPECT_EQ(first_difference(before, target), "")
            << r[0] << "," << r[1] << " " << r[2] << "x" << r[3] << " at " << r[4] << "," << r[5];
    }
    blend_free(own);
    for (SDL_Surface* s : {raw, ready, target, before})
        SDL_FreeSurface(s);
}

// The skin the build ships, drawn by osk_draw (its own blend) and by SDL's
// blit of the same pictures, over a background of every value, at places
// that cut the keyboard at every edge and within clip bands.
TEST_F(OskBlend, TheSkinDrawnAsSdlDrawsIt)
{
    osk_unload();
    std::string base = std::string(IQ_STAGE_DIR) + "/graphics/";
    ASSERT_GE(skin_scan(base.c_str()), 1);
    char failed[OSK_PATH_SIZE] = "";
    ASSERT_EQ(osk_load_skin(base.c_str(), failed, sizeof failed), 0) << failed;
    for (int k = 0; k < OSK_IMAGE_COUNT; k++) // the faces with alpha and the sheets take the own blend
        ASSERT_EQ(osk_blends[k] != nullptr, k % 3 != 0) << k;
    // The same pictures for SDL, in the screen's layout as the skin loads them.
    SDL_Surface* reference[OSK_IMAGE_COUNT];
    for (int k = 0; k < OSK_IMAGE_COUNT; k++) {
        std::string path = base + skin_names[skin_index] + osk_image_names[k];
        SDL_Surface* image = IMG_Load(path.c_str());
        ASSERT_NE(image, nullptr) << path;
        reference[k] = image->format->Amask ? SDL_DisplayFormatAlpha(image) : SDL_DisplayFormat(image);
        SDL_FreeSurface(image);
        ASSERT_NE(reference[k], nullptr) << path;
    }
    SDL_Surface* pattern = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, screen->format->Rmask,
                                                screen->format->Gmask, screen->format->Bmask, 0);
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++)
            ((uint16_t*)((Uint8*)pattern->pixels + y * pattern->pitch))[x] =
                (uint16_t)((y * SCREEN_W + x) * 40503u);
    SDL_Surface* expected = copy_of(pattern);
    auto sdl_blit = [&](SDL_Surface* image, int dx, int dy, int sx, int sy, int w, int h) {
        SDL_Rect src = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
        SDL_Rect dst = {(Sint16)(osk_x + dx), (Sint16)(osk_y + dy), 0, 0};
        SDL_BlitSurface(image, &src, expected, &dst);
    };
    struct place {
        int x, y;        // keyboard's top-left corner
        int top, bottom; // clip band
    };
    const place places[] = {
        {170, 90, 0, SCREEN_H}, {-37, -5, 0, SCREEN_H}, {200, 150, 0, SCREEN_H},
        {0, 0, 0, SCREEN_H},    {150, 70, 100, 101},    {150, 70, 0, 75},
        {150, 70, 215, 240},    {150, 70, 113, 180},    {150, 70, 10, 10},
    };
    osk_init(screen);
    for (const place& p : places)
        for (int m = 0; m < OSK_MODES; m++)
            for (int cell = 0; cell < 9; cell++)
                for (int see_through = 0; see_through < 2; see_through++) {
                    if (cell % 3 != m % 3 && cell != 4)
                        continue; // every cell in some mode, the centre in all
                    osk_x = p.x;
                    osk_y = p.y;
                    osk_mode = m;
                    osk_col = cell % 3;
                    osk_row = cell / 3;
                    SDL_BlitSurface(pattern, nullptr, screen, nullptr);
                    SDL_BlitSurface(pattern, nullptr, expected, nullptr);
                    screen_clip_rows(p.top, p.bottom);
                    SDL_Rect band = {0, (Sint16)p.top, SCREEN_W, (Uint16)(p.bottom - p.top)};
                    SDL_SetClipRect(expected, &band);
                    osk_draw(see_through);
                    bool centre = cell == 4;
                    SDL_Surface* face = reference[3 * m + (see_through == 0 && centre ? 0 : 1)];
                    sdl_blit(face, 0, 0, 0, 0, face->w, face->h);
                    if (!(see_through && centre))
                        sdl_blit(reference[3 * m + 2], OSK_HIGHLIGHT_STEP * osk_col,
                                 OSK_HIGHLIGHT_STEP * osk_row, OSK_HIGHLIGHT * osk_col,
                                 OSK_HIGHLIGHT * osk_row, OSK_HIGHLIGHT, OSK_HIGHLIGHT);
                    screen_clip_all();
                    SDL_SetClipRect(expected, nullptr);
                    ASSERT_EQ(first_difference(expected, screen), "")
                        << "at " << p.x << "," << p.y << " band " << p.top << "-" << p.bottom << " mode " << m
                        << " cell " << cell << " see-through " << see_through;
                }
    // A target of another 16-bit layout takes the pictures made back from
    // the converted ones through SDL: within one step of each channel of
    // SDL's blit of the pictures as loaded (their colours were cut to 16 bits
    // and their alpha to 5, and SDL blends them onto that layout with 8-bit
    // alpha).
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* other =
        SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, f->Bmask, f->Gmask, f->Rmask, 0);
    SDL_Surface* other_expected = copy_of(other);
    SDL_Surface* blank = copy_of(other);
    osk_init(other);
    osk_x = 150;
    osk_y = 70;
    osk_mode = 0;
    osk_col = 2;
    osk_row = 0;
    osk_draw(1);
    SDL_Rect face_at = {150, 70, 0, 0};
    SDL_BlitSurface(reference[1], nullptr, other_expected, &face_at);
    SDL_Rect part = {128, 0, 64, 64}, part_at = {236, 70, 0, 0};
    SDL_BlitSurface(reference[2], &part, other_expected, &part_at);
    int worst = 0; // largest difference of a channel, in its own steps
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            unsigned a = ((uint16_t*)((Uint8*)other->pixels + y * other->pitch))[x];
            unsigned b = ((uint16_t*)((Uint8*)other_expected->pixels + y * other_expected->pitch))[x];
            const unsigned shifts[3] = {0, 5, 11}, masks[3] = {0x1f, 0x3f, 0x1f};
            for (int c = 0; c < 3; c++) {
                int d = (int)(a >> shifts[c] & masks[c]) - (int)(b >> shifts[c] & masks[c]);
                worst = std::max(worst, std::abs(d));
            }
        }
    EXPECT_LE(worst, 1);
    EXPECT_NE(first_difference(other, blank), "") << "the keyboard was drawn";
    osk_init(screen);
    SDL_FreeSurface(blank);
    SDL_FreeSurface(other_expected);
    SDL_FreeSurface(other);
    for (SDL_Surface* r : reference)
        SDL_FreeSurface(r);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(pattern);
    osk_unload();
}

} // namespace
