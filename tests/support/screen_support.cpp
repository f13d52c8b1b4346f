// A real SDL screen on the dummy video driver for tests that draw.
#include "tests/support/screen_support.h"

#include "display/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

void test_screen_open()
{
    if (screen)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    char error[256];
    ASSERT_EQ(screen_open(error, sizeof error), 1) << error;
}

unsigned rgb565_to_rgb(unsigned pixel)
{
    unsigned r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}
