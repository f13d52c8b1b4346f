// Framebuffer primitives and background pictures on a real SDL surface.
#include "display/screen.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"
#include "tools/common/png_write.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the drawing primitives and the background pictures on a real 320x240 surface by painting
// and then reading pixels back through pixel_at. The first fixture draws on the shared screen with
// pictures built in memory, which it owns and frees. The second writes PNG files into a temporary
// directory and takes them through background_load, show_background and background_free. The
// screen and its current background outlive a single test, so the first fixture resets both before
// each one.
class Screen : public ::testing::Test {
  protected:
    void SetUp() override
    {
        test_screen_open();
        screen_forget_background();
        // 0x1234 marks untouched pixels: a test that still finds it knows that nothing was drawn
        // there.
        fill_screen(0x1234);
    }
    void TearDown() override
    {
        // The background goes first, because the current one may be a surface from made and would
        // otherwise point at freed memory.
        screen_forget_background();
        for (SDL_Surface* s : made)
            SDL_FreeSurface(s);
    }
    // A 320x240 picture in red-green-blue byte order whose pixel (x, y) has
    // the bytes (x & 0xFF, y & 0xFF, (x + y) & 0xFF).
    SDL_Surface* gradient(int bytes_per_pixel)
    {
        // The masks put red in the lowest byte, which is the first in memory on a little-endian
        // machine. Without an alpha byte the alpha mask must be 0.
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, bytes_per_pixel * 8, 0x0000FF,
                                              0x00FF00, 0xFF0000, bytes_per_pixel == 4 ? 0xFF000000 : 0);
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) {
                // Rows are stepped by pitch, since SDL may pad a row beyond 320 * bytes_per_pixel
                // bytes.
                Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * bytes_per_pixel;
                p[0] = (Uint8)x;
                p[1] = (Uint8)y;
                p[2] = (Uint8)(x + y);
                if (bytes_per_pixel == 4)
                    p[3] = 255;
            }
        // From here the fixture owns the surface, so a test must not free it as well.
        made.push_back(s);
        return s;
    }
    // Count of pixels of the whole screen that hold value.
    int count(uint16_t value)
    {
        int n = 0;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                n += *pixel_at(x, y) == value;
        return n;
    }
    std::vector<SDL_Surface*> made;
};

TEST_F(Screen, SurfaceHasTheFixedPitch)
{
    EXPECT_EQ(screen->pitch, SCREEN_PITCH);
    // Pixel (3, 2) is entry 2 * 320 + 3 = 643, which holds only if rows follow each other without
    // padding.
    EXPECT_EQ(pixel_at(3, 2), (uint16_t*)screen->pixels + 2 * 320 + 3);
}

struct box_case {
    int x, y, w, h;
    int painted; // pixels the box covers
};

TEST_F(Screen, FillBoxIncludesBothEnds)
{
    // Width and height are offsets to the last column and row: {5, 5, 2, 5} covers 3 * 6 = 18
    // pixels, 0 by 0 is one pixel, and -1 in either paints nothing.
    const box_case cases[] = {
        {5, 5, 0, 0, 1},    {5, 5, 2, 5, 18},   {0, 0, 319, 239, 320 * 240},
        {10, 10, -1, 4, 0}, {10, 10, 4, -1, 0}, {0, 0, 0, 239, 240},
    };
    for (const auto& c : cases) {
        // Wipes the previous case's box, which would otherwise be counted again.
        fill_screen(0x1234);
        fill_box(c.x, c.y, c.w, c.h, 0xABCD);
        EXPECT_EQ(count(0xABCD), c.painted) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (c.painted) {
            EXPECT_EQ(*pixel_at(c.x, c.y), 0xABCD);
            EXPECT_EQ(*pixel_at(c.x + c.w, c.y + c.h), 0xABCD);
        }
    }
}

TEST_F(Screen, FillBoxStoresTheLow16Bits)
{
    fill_box(0, 0, 0, 0, 0x12345678);
    EXPECT_EQ(*pixel_at(0, 0), 0x5678);
}

TEST_F(Screen, RestoreBoxWithoutBackgroundPaintsBlack)
{
    restore_box(10, 20, 3, 2);
    // The box spans columns 10 to 13 and rows 20 to 22, so 4 * 3 pixels turn black and column 14
    // is the first left alone.
    EXPECT_EQ(count(0), 4 * 3);
    EXPECT_EQ(*pixel_at(13, 22), 0);
    EXPECT_EQ(*pixel_at(14, 22), 0x1234);
}

TEST_F(Screen, RestoreBoxCopiesTheBackgroundPicture)
{
    show_background(gradient(3));
    // Showing the picture has already drawn it, so the screen is painted over; whatever shows the
    // picture afterwards came from restore_box.
    fill_screen(0x1234);
    restore_box(0, 15, 190, 200);
    for (int y : {15, 100, 215})
        for (int x : {0, 77, 190})
            EXPECT_EQ(*pixel_at(x, y), map_rgb(x, y, x + y)) << x << "," << y;
    // The three neighbours just right of, below and above the box prove that the copy stops at its
    // edges, x 190 and y 15 to 215.
    EXPECT_EQ(*pixel_at(191, 15), 0x1234);
    EXPECT_EQ(*pixel_at(0, 216), 0x1234);
    EXPECT_EQ(*pixel_at(0, 14), 0x1234);
}

TEST_F(Screen, BackgroundPixelReadsRedGreenBlueInByteOrder)
{
    for (int bpp : {3, 4}) {
        SDL_Surface* image = gradient(bpp);
        Uint8* p = (Uint8*)image->pixels + 7 * image->pitch + 9 * bpp;
        // Three different bytes, so that a swap of red and blue gives another colour and fails the
        // second check.
        p[0] = 0x10;
        p[1] = 0x20;
        p[2] = 0x30;
        show_background(image);
        EXPECT_EQ(background_pixel(9, 7), map_rgb(0x10, 0x20, 0x30)) << bpp;
        EXPECT_NE(background_pixel(9, 7), map_rgb(0x30, 0x20, 0x10)) << bpp;
    }
}

TEST_F(Screen, MapRgbTakesComponentsModulo256)
{
    // 511 keeps 255 in its low byte and -256 keeps 0, so both calls describe pure red.
    EXPECT_EQ(map_rgb(256 + 255, 0, -256), map_rgb(255, 0, 0));
    EXPECT_EQ(map_rgb(255, 255, 255), 0xFFFFu);
    EXPECT_EQ(map_rgb(255, 0, 0), 0xF800u);
}

TEST_F(Screen, FillScreenKeepsTheCurrentBackground)
{
    SDL_Surface* image = gradient(3);
    EXPECT_EQ(current_background(), nullptr);
    show_background(image);
    EXPECT_EQ(*pixel_at(100, 50), map_rgb(100, 50, 150));
    fill_screen(0);
    // Compares pointers: the current background is the caller's surface itself, still set after
    // the screen was cleared.
    EXPECT_EQ(current_background(), image);
}

// Background pictures: written as real PNG files and loaded back.
class Background : public ::testing::Test {
  protected:
    void SetUp() override
    {
        test_screen_open();
        dir = tmp_dir_make("background");
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string write_png(const char* name, int w, int h, int channels)
    {
        std::vector<unsigned char> px((size_t)w * h * channels, 0x80);
        std::string path = dir + "/" + name;
        // Not an ASSERT, because gtest allows those only in functions that return void.
        EXPECT_EQ(png_write(path.c_str(), w, h, channels, px.data()), 0);
        return path;
    }
    std::string dir;
};

TEST_F(Background, LoadAcceptsOnlyFullScreenTruecolour)
{
    struct {
        int w, h, channels;
        bool accepted;
    } cases[] = {{320, 240, 3, true},
                 {320, 240, 4, true},
                 {100, 100, 3, false},
                 {320, 200, 3, false},
                 {640, 480, 4, false}};
    for (const auto& c : cases) {
        std::string path = write_png("picture.png", c.w, c.h, c.channels);
        // Starts as a non-null text, so the null expected after a successful load must have been
        // written by the loader.
        const char* reason = "unset";
        SDL_Surface* image = background_load(path.c_str(), &reason);
        EXPECT_EQ(image != nullptr, c.accepted) << c.w << "x" << c.h << "x" << c.channels;
        if (image) {
            EXPECT_EQ(reason, nullptr);
            background_free(image);
        } else {
            EXPECT_STREQ(reason, "format");
        }
    }
}

TEST_F(Background, LoadedPictureShowsAndReadsAsItsBytesMapped)
{
    // A picture with a different colour in every pixel, through a real file.
    std::vector<unsigned char> px(320 * 240 * 3);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            unsigned char* p = &px[(y * 320 + x) * 3];
            p[0] = (unsigned char)(x * 7);
            p[1] = (unsigned char)(y * 3);
            p[2] = (unsigned char)(x ^ y);
        }
    std::string path = dir + "/colours.png";
    ASSERT_EQ(png_write(path.c_str(), 320, 240, 3, px.data()), 0);
    SDL_Surface* image = background_load(path.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    fill_screen(0x1234);
    show_background(image);
    // Mismatches are counted, so a broken picture gives two failures and not one for each of
    // 76,800 pixels.
    int wrong_shown = 0, wrong_read = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            const unsigned char* p = &px[(y * 320 + x) * 3];
            // The wanted colour comes from the bytes that were written, not from the loaded
            // surface, so errors in writing, loading or mapping all show.
            uint32_t want = map_rgb(p[0], p[1], p[2]);
            wrong_shown += *pixel_at(x, y) != want;
            wrong_read += background_pixel(x, y) != want;
        }
    EXPECT_EQ(wrong_shown, 0);
    EXPECT_EQ(wrong_read, 0);
    background_free(image);
    // Freeing the shown picture must also drop it as the current background, or later calls would
    // use freed memory.
    EXPECT_EQ(current_background(), nullptr);
}

TEST_F(Background, MissingOrBrokenFilesAreRefused)
{
    const char* reason = nullptr;
    EXPECT_EQ(background_load((dir + "/none.png").c_str(), &reason), nullptr);
    EXPECT_STREQ(reason, "missing");
    std::string whole = file_read(write_png("whole.png", 320, 240, 3));
    // Half of a real PNG starts correctly and then breaks off, which tests a later stage of
    // loading than the text file below.
    ASSERT_TRUE(file_write(dir + "/cut.png", whole.substr(0, whole.size() / 2)));
    EXPECT_EQ(background_load((dir + "/cut.png").c_str(), &reason), nullptr);
    ASSERT_TRUE(file_write(dir + "/text.png", "not a picture\n"));
    EXPECT_EQ(background_load((dir + "/text.png").c_str(), &reason), nullptr);
}

} // namespace
