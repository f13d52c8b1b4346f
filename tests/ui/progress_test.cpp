// The progress box of long loads and saves: the bar is as full as the work
// is done, with the title and the file's name above it.
#include "ui/progress.h"

#include "display/screen.h"
#include "tests/support/screen_support.h"
#include "ui/widgets.h"

#include <gtest/gtest.h>

namespace {

const int X = 150, Y = 60;
const int BAR_Y = Y + 2 * MSG_LINE + 2; // the bar's top outline
const int BAR_W = 160;

// Pixels of the colour in the row between x0 and x1 (inclusive).
int run_of(int y, int x0, int x1, uint32_t colour)
{
    int n = 0;
    for (int x = x0; x <= x1; x++)
        n += *pixel_at(x, y) == (uint16_t)colour;
    return n;
}

TEST(Progress, TheBarIsAsFullAsTheWorkIsDone)
{
    test_screen_open();
    uint32_t ink = map_rgb(255, 255, 0);
    struct {
        long done, total;
        int filled; // pixels inside the outline drawn in the colour
    } cases[] = {
        {0, 1000, 0}, {250, 1000, 40}, {500, 1000, 80}, {1000, 1000, 159}, {2000, 1000, 159}, {5, 0, 0},
    };
    for (const auto& c : cases) {
        fill_screen(0);
        progress_draw(X, Y, "Saving...", "/txt/notes.txt", c.done, c.total, ink);
        int inside = run_of(BAR_Y + 3, X + 1, X + BAR_W - 1, ink);
        EXPECT_EQ(inside, c.filled) << c.done << " of " << c.total;
        EXPECT_EQ(run_of(BAR_Y, X, X + BAR_W, ink), BAR_W + 1) << "the outline";
        EXPECT_GT(run_of(Y + 4, X, 319, ink), 0) << "the title";
        EXPECT_GT(run_of(Y + MSG_LINE + 4, X, 319, ink), 0) << "the name";
    }
}

} // namespace
