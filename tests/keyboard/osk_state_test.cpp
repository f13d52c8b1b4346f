// The keyboard model's pad and touch mappings: chords, latching, repeats,
// taps on the sides of a cell, swipes.
#include "keyboard/osk_state.h"

#include "keyboard/layout.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Resets the keyboard to its start state with the square at (150, 70).
class OskKeys : public ::testing::Test {
  protected:
    // The model keeps its state in globals that outlive a test, so each test must start from these
    // values. Page, shift and mode are set together because mode is expected to equal shift + 2 *
    // page. Column 1 and row 1 are the centre cell, and a latch of 0 means no button counts as
    // held.
    void SetUp() override
    {
        osk_x = 150;
        osk_y = 70;
        osk_page = 0;
        osk_shift = 0;
        osk_mode = 0;
        osk_col = 1;
        osk_row = 1;
        osk_latch = 0;
    }
    // Fields not set here are zeroed, so time_us stays 0 and polls built here see no time pass
    // between them. A test that wants repeats has to set time_us itself.
    static osk_input pad(uint32_t buttons)
    {
        osk_input in{};
        in.buttons = buttons;
        return in;
    }
    // The coordinates are those of the screen, not of the square, so callers add osk_x and osk_y
    // to an offset.
    static osk_input touch(int x, int y, int how)
    {
        osk_input in{};
        in.touch = how;
        in.touch_x = x;
        in.touch_y = y;
        return in;
    }
    // One press then a full release, as a user would type.
    static int press(uint32_t buttons)
    {
        // The empty poll that follows clears the latch. Without it the next press would count as
        // the same button still held and give 0.
        int key = osk_pad_key(pad(buttons));
        osk_pad_key(pad(0));
        return key;
    }
};

// The directions choose the cell and the face button chooses the slot: Y top, A left, X bottom, B
// right, which is also their priority when several are down. For example UP, LEFT and A give row
// 0, column 0, slot 1, the 'a' of ",abc".
TEST_F(OskKeys, PadChordsPickCellAndSlot)
{
    struct chord {
        int mode;
        uint32_t buttons;
        int key;
    };
    // Keys above 0xFF are UTF-8 pairs with the lead byte in the high half: 0xC3A9 is C3 A9, the
    // code point 0xE9.
    const chord chords[] = {
        {0, PAD_UP | PAD_LEFT | PAD_A, 'a'},
        {0, PAD_Y, KEY_BACKSPACE},
        {0, PAD_X, ' '},
        {0, PAD_A, 'm'},
        {0, PAD_B, 'n'},
        {0, PAD_UP | PAD_Y, '.'},
        {0, PAD_DOWN | PAD_RIGHT | PAD_B, 'z'},
        {0, PAD_LEFT | PAD_RIGHT | PAD_X, ' '},            // left+right: middle column
        {0, PAD_UP | PAD_DOWN | PAD_LEFT | PAD_A, 'j'},    // up+down: middle row
        {0, PAD_Y | PAD_A | PAD_X | PAD_B, KEY_BACKSPACE}, // Y wins
        {0, PAD_A | PAD_X | PAD_B, 'm'},                   // then A
        {0, PAD_X | PAD_B, ' '},                           // then X
        {1, PAD_UP | PAD_RIGHT | PAD_B, 'I'},
        {2, PAD_RIGHT | PAD_DOWN | PAD_X, '0'},
        {2, PAD_RIGHT | PAD_DOWN | PAD_B, '9'},
        {2, PAD_DOWN | PAD_Y, KEY_TOP},
        {3, PAD_LEFT | PAD_A, '{'},
        {4, PAD_UP | PAD_RIGHT | PAD_A, 0xC3A9},
        {5, PAD_DOWN | PAD_RIGHT | PAD_Y, 0xC39F},
    };
    for (const chord& c : chords) {
        // Only the mode is set while page and shift stay 0, so the lookup has to go by osk_mode
        // itself.
        osk_mode = c.mode;
        EXPECT_EQ(press(c.buttons), c.key) << "mode " << c.mode << " buttons " << std::hex << c.buttons;
    }
}

// A poll with directions alone gives no key but still moves the cell, and no release is needed
// between two of them. Column 0 is the left and row 0 the top.
TEST_F(OskKeys, DirectionsPointTheCellAndNothingReturnsToCentre)
{
    EXPECT_EQ(osk_pad_key(pad(PAD_DOWN | PAD_LEFT)), 0);
    EXPECT_EQ(osk_col, 0);
    EXPECT_EQ(osk_row, 2);
    EXPECT_EQ(osk_pad_key(pad(PAD_UP | PAD_RIGHT)), 0);
    EXPECT_EQ(osk_col, 2);
    EXPECT_EQ(osk_row, 0);
    EXPECT_EQ(osk_pad_key(pad(0)), 0);
    EXPECT_EQ(osk_col, 1);
    EXPECT_EQ(osk_row, 1);
}

// After a button has acted, polls give 0 until one arrives with no button down except directions.
// It is not enough to let go of the button that acted.
TEST_F(OskKeys, HeldButtonActsOnceUntilEveryNonDirectionIsReleased)
{
    EXPECT_EQ(osk_pad_key(pad(PAD_Y)), KEY_BACKSPACE);
    EXPECT_EQ(osk_pad_key(pad(PAD_Y)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_Y | PAD_CLICK)), 0);
    // Y is released while CLICK is down, and A then arrives together with a volume button. No poll
    // in this chain is free of such buttons, so A gives nothing although it is newly pressed.
    EXPECT_EQ(osk_pad_key(pad(PAD_CLICK)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_VOL_UP | PAD_A)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_VOL_DOWN | PAD_UP)), 0);
    // Directions alone do not hold the latch, and still move the cell.
    EXPECT_EQ(osk_pad_key(pad(PAD_UP | PAD_LEFT)), 0);
    EXPECT_EQ(osk_latch, 0u);
    EXPECT_EQ(osk_col, 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_UP | PAD_LEFT | PAD_A)), 'a');
}

// Every held key gives its code again by the clock; which repeats a screen
// takes is the command table's business.
TEST_F(OskKeys, HeldKeysRepeatByTheClock)
{
    struct poll_step {
        uint32_t buttons;
        uint32_t t_ms; // the poll's time
        int key;
    };
    // A repeat needs more than 150 ms: after the key at 10 ms, the poll at 160 gives 0 and the one
    // at 161 repeats. The wait then starts again from the repeat, so 312, which is 151 ms later,
    // repeats too. A release ends the wait, and 330 acts at once. Moving to another cell or adding
    // a button under the held one stops the repeat.
    struct repeat_case {
        const char* name;
        int mode;
        std::vector<poll_step> polls;
    } cases[] = {
        {"backspace",
         0,
         {{PAD_Y, 10, KEY_BACKSPACE},
          {PAD_Y, 100, 0},
          {PAD_Y, 160, 0},
          {PAD_Y, 161, KEY_BACKSPACE},
          {PAD_Y, 312, KEY_BACKSPACE},
          {0, 320, 0},
          {PAD_Y, 330, KEY_BACKSPACE}}},
        {"space", 0, {{PAD_X, 10, ' '}, {PAD_X, 161, ' '}}},
        {"page down",
         2,
         {{PAD_DOWN | PAD_LEFT | PAD_X, 10, KEY_PAGE_DOWN},
          {PAD_DOWN | PAD_LEFT | PAD_X, 161, KEY_PAGE_DOWN}}},
        {"top", 2, {{PAD_DOWN | PAD_Y, 10, KEY_TOP}, {PAD_DOWN | PAD_Y, 200, KEY_TOP}}},
        {"a letter", 0, {{PAD_UP | PAD_LEFT | PAD_A, 10, 'a'}, {PAD_UP | PAD_LEFT | PAD_A, 400, 'a'}}},
        {"enter", 2, {{PAD_RIGHT | PAD_X, 10, KEY_ENTER}, {PAD_RIGHT | PAD_X, 400, KEY_ENTER}}},
        {"a slot with no code", 2, {{PAD_UP | PAD_LEFT | PAD_Y, 10, 0}, {PAD_UP | PAD_LEFT | PAD_Y, 400, 0}}},
        {"another cell under the held button", 0, {{PAD_Y, 10, KEY_BACKSPACE}, {PAD_UP | PAD_Y, 400, 0}}},
        {"another button pressed as well",
         0,
         {{PAD_Y, 10, KEY_BACKSPACE}, {PAD_Y | PAD_L, 20, 0}, {PAD_Y | PAD_L, 400, 0}}},
    };
    for (const repeat_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the latch the previous case left behind, so that the first poll of this case
        // counts as a new press.
        osk_pad_key(pad(0));
        osk_mode = c.mode;
        for (const poll_step& p : c.polls) {
            osk_input in = pad(p.buttons);
            in.time_us = p.t_ms * 1000u;
            EXPECT_EQ(osk_pad_key(in), p.key) << "at " << p.t_ms << " ms";
        }
    }
}

TEST_F(OskKeys, FaceButtonWinsOverPageChange)
{
    // The centre cell's left slot is 'm'. One press does one thing, so the L held with A is used
    // up as well and turns no page even after A is released.
    EXPECT_EQ(osk_pad_key(pad(PAD_A | PAD_L)), 'm');
    EXPECT_EQ(osk_page, 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_L)), 0); // still latched
    EXPECT_EQ(osk_page, 0);
}

TEST_F(OskKeys, PageAndShiftCycleTheModes)
{
    const int pages[] = {1, 2, 0};
    for (int page : pages) {
        EXPECT_EQ(press(PAD_L), 0);
        EXPECT_EQ(osk_page, page);
        EXPECT_EQ(osk_mode, 2 * page);
    }
    EXPECT_EQ(press(PAD_R), 0);
    EXPECT_EQ(osk_shift, 1);
    EXPECT_EQ(osk_mode, 1);
    // Shift stays on while the pages turn: 1 + 2 * 1 is 3, 1 + 2 * 2 is 5, and the wrap to page 0
    // gives 1.
    const int modes[] = {3, 5, 1};
    for (int mode : modes) {
        press(PAD_L);
        EXPECT_EQ(osk_mode, mode);
    }
    EXPECT_EQ(press(PAD_R), 0);
    EXPECT_EQ(osk_shift, 0);
    EXPECT_EQ(osk_mode, 0);
    EXPECT_EQ(press(PAD_L | PAD_R), 0); // L first: page only
    EXPECT_EQ(osk_page, 1);
    EXPECT_EQ(osk_shift, 0);
}

// One poll acts for one button only, R before MENU and MENU before SELECT. The others pressed with
// it wait for a full release.
TEST_F(OskKeys, MenuAndSelectCloseAndStayLatched)
{
    EXPECT_EQ(osk_pad_key(pad(PAD_MENU)), OSK_MENU);
    EXPECT_EQ(osk_pad_key(pad(PAD_MENU | PAD_SELECT)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_SELECT)), 0);
    EXPECT_EQ(osk_pad_key(pad(0)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_SELECT)), OSK_SELECT);
    osk_pad_key(pad(0));
    EXPECT_EQ(osk_pad_key(pad(PAD_MENU | PAD_SELECT)), OSK_MENU);
    osk_pad_key(pad(0));
    EXPECT_EQ(osk_pad_key(pad(PAD_R | PAD_MENU)), 0); // R comes first
    EXPECT_EQ(osk_shift, 1);
}

// The square is 150 pixels on a side, so from (150, 70) a hit needs x in 151..299 and y in
// 71..219. Both border lines are outside.
TEST_F(OskKeys, HitIsStrictlyInsideTheSquare)
{
    struct point {
        int x, y, hit;
    };
    const point points[] = {
        {151, 71, 1}, {298, 218, 1}, {150, 100, 0}, {300, 100, 0},
        {200, 70, 0}, {200, 220, 0}, {299, 219, 1}, {0, 0, 0},
    };
    for (const point& p : points)
        EXPECT_EQ(osk_hit(p.x, p.y), p.hit) << p.x << "," << p.y;
}

// A cell is 50 pixels wide, and offsets 17 to 33 within it form the middle band. A tap gives a key
// when exactly one of its two offsets lies in that band. For +99,+125 the cell is column 1, row 2
// with offsets 49 and 25, the right side of ":uvw", hence 'w'.
TEST_F(OskKeys, TapsPickTheSideOfACell)
{
    struct tap {
        int mode, dx, dy, key;
    };
    const tap taps[] = {
        {0, 75, 60, KEY_BACKSPACE}, // centre cell, top middle
        {0, 10, 25, 'a'},           // cell 0,0 left middle
        {0, 25, 45, 'b'},           // bottom middle
        {0, 40, 25, 'c'},           // right middle
        {0, 25, 10, ','},           // top middle
        {0, 17, 5, ','},            // first offset of the middle band
        {0, 33, 5, ','},            // last offset of the middle band
        {0, 16, 5, 0},              // corner third
        {0, 34, 5, 0},
        {0, 5, 5, 0},
        {0, 45, 45, 0},
        {0, 25, 25, 0}, // middle of a cell
        {0, 75, 75, 0},
        {0, 125, 125, 0},
        {0, 149, 125, 'z'}, // last column of the square
        {0, 125, 149, 'y'},
        {0, 100, 125, 'x'}, // first pixel of column 2
        {0, 99, 125, 'w'},  // last pixel of column 1: its right side
        {2, 142, 125, '9'},
        {4, 110, 25, 0xC3A9},
        {5, 60, 125, 0xC39C},
    };
    for (const tap& t : taps) {
        osk_mode = t.mode;
        EXPECT_EQ(osk_touch_key(touch(osk_x + t.dx, osk_y + t.dy, OSK_TOUCH_TAP)), t.key)
            << "mode " << t.mode << " at +" << t.dx << ",+" << t.dy;
        // A tap finds its cell from the coordinates alone and must leave the cell the pad points
        // at where it was.
        EXPECT_EQ(osk_col, 1);
        EXPECT_EQ(osk_row, 1);
    }
    // An offset of 0 is on the border and misses. Counted as inside, these two taps would give 'a'
    // and ','.
    EXPECT_EQ(osk_touch_key(touch(osk_x, osk_y + 25, OSK_TOUCH_TAP)), 0);
    EXPECT_EQ(osk_touch_key(touch(osk_x + 25, osk_y, OSK_TOUCH_TAP)), 0);
}

TEST_F(OskKeys, SwipesChangePageAndShift)
{
    struct swipe {
        int how;
        int page, shift;
    };
    // The rows build on each other, each starting from the page and shift the one before it left,
    // so their order matters. Left goes to the next page and right to the previous one, both
    // wrapping among the three pages.
    const swipe swipes[] = {
        {OSK_SWIPE_LEFT, 1, 0},    {OSK_SWIPE_LEFT, 2, 0},    {OSK_SWIPE_LEFT, 0, 0},
        {OSK_SWIPE_RIGHT, 2, 0},   {OSK_SWIPE_RIGHT, 1, 0},   {OSK_SWIPE_UP_DOWN, 1, 1},
        {OSK_SWIPE_UP_DOWN, 1, 0}, {OSK_SWIPE_UP_DOWN, 1, 1}, {OSK_SWIPE_RIGHT, 0, 1},
        {OSK_TOUCH_LIFT, 0, 1},
    };
    for (const swipe& s : swipes) {
        EXPECT_EQ(osk_touch_key(touch(osk_x + 60, osk_y + 60, s.how)), 0);
        EXPECT_EQ(osk_page, s.page);
        EXPECT_EQ(osk_shift, s.shift);
        EXPECT_EQ(osk_mode, s.shift + 2 * s.page);
    }
    // A swipe ending outside the square changes nothing.
    const int all[] = {OSK_SWIPE_LEFT, OSK_SWIPE_RIGHT, OSK_SWIPE_UP_DOWN};
    for (int how : all)
        EXPECT_EQ(osk_touch_key(touch(osk_x - 5, osk_y + 60, how)), 0);
    EXPECT_EQ(osk_page, 0);
    EXPECT_EQ(osk_shift, 1);
}

} // namespace
