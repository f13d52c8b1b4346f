// The touchable text items shared by the list screens, and the string filler.
#include "ui/widgets.h"

#include "input/pad.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Checks the touch boxes and the string padding with tables of worked cases. menu_item_place turns
// a label and a position into a box, and menu_item_hit compares a touch with that box, so an item
// has to be placed before it is hit.
pad_input touch_at(int x, int y)
{
    pad_input in;
    // Clears the other fields too, so the input holds nothing but the touch point.
    std::memset(&in, 0, sizeof in);
    in.touch_x = (uint16_t)x;
    in.touch_y = (uint16_t)y;
    return in;
}

TEST(MenuItem, BoxFollowsTheLabelWithSixPixelsPerCharacter)
{
    // The expected boxes follow x2 = x + 6 * length + 12, y1 = y + 1 and y2 = y + h - 2. The 13
    // characters of the first label give 10 + 78 + 12 = 100.
    struct {
        const char* label;
        int x, y, h;
        int x1, y1, x2, y2;
    } cases[] = {
        {"Tab size   : ", 10, 110, 10, 10, 111, 100, 118},
        {"Reset settings", 10, 160, 10, 10, 161, 106, 168},
        {"Back to Menu", 10, 180, 10, 10, 181, 94, 188},
        {"File: ", 10, 10, 10, 10, 11, 58, 18},
        {"", 0, 0, 10, 0, 1, 12, 8},
    };
    for (const auto& c : cases) {
        menu_item item{c.label, 0, 0, 0, 0};
        menu_item_place(item, c.x, c.y, c.h);
        EXPECT_EQ(item.x1, c.x1) << c.label;
        EXPECT_EQ(item.y1, c.y1) << c.label;
        EXPECT_EQ(item.x2, c.x2) << c.label;
        EXPECT_EQ(item.y2, c.y2) << c.label;
    }
}

TEST(MenuItem, HitTellsTheHalfAndMissesOutsideTheBox)
{
    menu_item item{"Tab size   : ", 0, 0, 0, 0};
    menu_item_place(item, 10, 110, 10); // x 10..100, y 111..118, middle 55
    struct {
        int x, y, hit;
    } cases[] = {
        {30, 114, -1}, {80, 114, 1},  {95, 114, 1},  {150, 114, 0}, {10, 114, -1},
        {9, 114, 0},   {55, 114, -1}, {56, 114, 1},  {100, 114, 1}, {101, 114, 0},
        {30, 110, 0},  {30, 111, -1}, {30, 118, -1}, {30, 119, 0},  {0, 0, 0},
    };
    // The edges belong to the box: x 10 and 100 hit, 9 and 101 miss. The middle, 55, still counts
    // as the left half (-1), and 56 is the right (1).
    for (const auto& c : cases)
        EXPECT_EQ(menu_item_hit(item, touch_at(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

TEST(PadSpaces, FillsToTheWidthOrCutsThere)
{
    struct {
        const char* in;
        int n;
        const char* out;
    } cases[] = {
        {"abc", 5, "abc  "}, {"abcdef", 3, "abc"}, {"", 0, ""}, {"", 3, "   "}, {"xyz", 3, "xyz"},
    };
    for (const auto& c : cases) {
        char buf[16];
        // The Q's mark bytes that neither strcpy nor pad_spaces should touch.
        std::memset(buf, 'Q', sizeof buf);
        std::strcpy(buf, c.in);
        pad_spaces(buf, c.n);
        EXPECT_STREQ(buf, c.out) << c.in << " to " << c.n;
        // Checked only where n + 1 lies past the input's own terminator: "abcdef" cut to 3 is
        // skipped, as buf[4] still holds its 'e'.
        if (c.n + 1 > (int)std::strlen(c.in)) {
            EXPECT_EQ(buf[c.n + 1], 'Q') << "nothing written past the terminator";
        }
    }
}

} // namespace
