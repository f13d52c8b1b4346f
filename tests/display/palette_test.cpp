// The colour list.
#include "display/palette.h"
#include "display/screen.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

TEST(Palette, NamesAndColoursOfTheList)
{
    // The screen is opened first because the colours are compared in its pixel format, through
    // map_rgb.
    test_screen_open();
    palette_init();
    const struct {
        const char* name;
        int r, g, b;
    } want[PALETTE_SIZE] = {{"white", 255, 255, 255}, {"black", 0, 0, 0},
                            {"dark blue", 0, 0, 85},  {"green", 0, 170, 0},
                            {"red", 170, 0, 0},       {"brown", 170, 85, 0},
                            {"magenta", 170, 0, 170}, {"orange", 255, 170, 0},
                            {"yellow", 255, 255, 85}, {"bright green", 0, 255, 0},
                            {"cyan", 0, 170, 170},    {"bright blue", 85, 85, 255},
                            {"blue", 0, 0, 170},      {"pink", 255, 0, 255},
                            {"gray", 85, 85, 85},     {"bright gray", 170, 170, 170},
                            {"image", 255, 255, 255}};
    for (int i = 0; i < PALETTE_SIZE; i++) {
        // Order counts: names and colours are two separate arrays that share an index, so an entry
        // moved in only one of them fails here.
        EXPECT_STREQ(colour_names[i], want[i].name);
        EXPECT_EQ(palette[i], map_rgb(want[i].r, want[i].g, want[i].b)) << i;
    }
    // The image entry comes after the sixteen plain colours, at indexes 0 to 15, and carries the
    // same value as white.
    EXPECT_EQ(PALETTE_IMAGE, 16);
}
