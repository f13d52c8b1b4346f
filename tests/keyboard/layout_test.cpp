// Keyboard layouts slot by slot, and the pad and touch mappings.
#include "keyboard/layout.h"

#include "display/font.h"
#include "input/pad.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A Latin-1 code point as the packed UTF-8 pair the keyboard produces.
int pair(int cp)
{
    return (0xC0 | (cp >> 6)) * 256 + (0x80 | (cp & 0x3F));
}

// The character modes written as text: for each row, the three cells'
// top, left, bottom, right characters; '\b' is backspace.
const char* const text_modes[4][3] = {
    {",abc" ".def" "!ghi", "-jkl" "\bm n" "|opq", "(rst" ":uvw" ")xyz"},
    {"^ABC" "\\DEF" "*GHI", "_JKL" "\bM N" "\"OPQ", "=RST" ";UVW" "/XYZ"},
    {nullptr, nullptr, nullptr}, // digits: numeric table below
    {",(.)" "\"<'>" "-[_]", "!{?}" "\b\x01 \x01" "+\\=/", ":@;#" "~$`%" "*^|&"},
};

const int digit_mode[3][3][4] = {
    {{0, 21, 0, '1'}, {14, 22, 0, '2'}, {12, 23, 0, '3'}},
    {{9, 24, 12, '4'}, {8, 25, 32, '5'}, {19, 26, 13, '6'}},
    {{15, 27, 16, '7'}, {18, 28, 17, '8'}, {46, 29, 48, '9'}},
};

// Accented modes as Latin-1 code points; 8 and 32 are backspace and space.
const int accent_modes[2][3][3][4] = {
    {{{0xE0, 0xE1, 0xE2, 0xE3}, {0xE4, 0xE5, 0xE6, 0xE7}, {0xE8, 0xE9, 0xEA, 0xEB}},
     {{0xEC, 0xED, 0xEE, 0xEF}, {8, 0xF0, 32, 0xF1}, {0xF2, 0xF3, 0xF4, 0xF5}},
     {{0xF6, 0xF8, 0xF9, 0xFA}, {0xFB, 0xFC, 0xFD, 0xFE}, {0xFF, 0xBC, 0xBD, 0xBE}}},
    {{{0xC0, 0xC1, 0xC2, 0xC3}, {0xC4, 0xC5, 0xC6, 0xC7}, {0xC8, 0xC9, 0xCA, 0xCB}},
     {{0xCC, 0xCD, 0xCE, 0xCF}, {8, 0xD0, 32, 0xD1}, {0xD2, 0xD3, 0xD4, 0xD5}},
     {{0xD6, 0xD8, 0xD9, 0xDA}, {0xDB, 0xDC, 0xDD, 0xDE}, {0xDF, 0xA3, 0xA5, 0xA2}}},
};

int expected_code(int mode, int row, int col, int slot)
{
    if (mode == 2)
        return digit_mode[row][col][slot];
    if (mode >= 4) {
        int cp = accent_modes[mode - 4][row][col][slot];
        return cp < 0x80 ? cp : pair(cp);
    }
    int c = (unsigned char)text_modes[mode][row][col * 4 + slot];
    return c == 1 ? 0 : c; // \x01 marks an empty slot
}

TEST(OskLayout, EverySlotOfEveryMode)
{
    for (int mode = 0; mode < OSK_MODES; mode++)
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++)
                for (int slot = 0; slot < 4; slot++)
                    EXPECT_EQ(osk_layout[mode][row][col][slot], expected_code(mode, row, col, slot))
                        << "mode " << mode << " row " << row << " col " << col << " slot " << slot;
}

TEST(OskLayout, CentreIsBackspaceAndSpaceInEveryMode)
{
    for (int mode = 0; mode < OSK_MODES; mode++) {
        EXPECT_EQ(osk_layout[mode][1][1][0], KEY_BACKSPACE);
        EXPECT_EQ(osk_layout[mode][1][1][2], ' ');
    }
}

TEST(OskLayout, AccentedCodesFoldToLatin1)
{
    for (int mode = 4; mode < 6; mode++)
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++)
                for (int slot = 0; slot < 4; slot++) {
                    int code = osk_layout[mode][row][col][slot];
                    if (code > 0xFF) {
                        EXPECT_EQ(fold_utf8(code >> 8, code & 0xFF),
                                  accent_modes[mode - 4][row][col][slot]);
                    }
                }
}

// Resets the keyboard to its start state with the square at (150, 70).
class OskKeys : public ::testing::Test {
protected:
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
    static pad_input pad(uint32_t buttons)
    {
        pad_input in{};
        in.buttons = buttons;
        return in;
    }
    static pad_input touch(int x, int y, uint16_t gesture)
    {
        pad_input in{};
        in.gesture = gesture;
        in.touch_x = (uint16_t)x;
        in.touch_y = (uint16_t)y;
        return in;
    }
    // One press then a full release, as a user would type.
    static int press(uint32_t buttons)
    {
        int key = osk_pad_key(pad(buttons));
        osk_pad_key(pad(0));
        return key;
    }
};

TEST_F(OskKeys, PadChordsPickCellAndSlot)
{
    struct chord {
        int mode;
        uint32_t buttons;
        int key;
    };
    const chord chords[] = {
        {0, PAD_UP | PAD_LEFT | PAD_A, 'a'},
        {0, PAD_Y, KEY_BACKSPACE},
        {0, PAD_X, ' '},
        {0, PAD_A, 'm'},
        {0, PAD_B, 'n'},
        {0, PAD_UP | PAD_Y, '.'},
        {0, PAD_DOWN | PAD_RIGHT | PAD_B, 'z'},
        {0, PAD_LEFT | PAD_RIGHT | PAD_X, ' '},               // left+right: middle column
        {0, PAD_UP | PAD_DOWN | PAD_LEFT | PAD_A, 'j'},       // up+down: middle row
        {0, PAD_Y | PAD_A | PAD_X | PAD_B, KEY_BACKSPACE},   // Y wins
        {0, PAD_A | PAD_X | PAD_B, 'm'},                     // then A
        {0, PAD_X | PAD_B, ' '},                             // then X
        {1, PAD_UP | PAD_RIGHT | PAD_B, 'I'},
        {2, PAD_RIGHT | PAD_DOWN | PAD_X, '0'},
        {2, PAD_RIGHT | PAD_DOWN | PAD_B, '9'},
        {2, PAD_DOWN | PAD_Y, KEY_TOP},
        {3, PAD_LEFT | PAD_A, '{'},
        {4, PAD_UP | PAD_RIGHT | PAD_A, 0xC3A9},
        {5, PAD_DOWN | PAD_RIGHT | PAD_Y, 0xC39F},
    };
    for (const chord& c : chords) {
        osk_mode = c.mode;
        EXPECT_EQ(press(c.buttons), c.key) << "mode " << c.mode << " buttons " << std::hex << c.buttons;
    }
}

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

TEST_F(OskKeys, HeldButtonActsOnceUntilEveryNonDirectionIsReleased)
{
    EXPECT_EQ(osk_pad_key(pad(PAD_Y)), KEY_BACKSPACE);
    EXPECT_EQ(osk_pad_key(pad(PAD_Y)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_Y | PAD_CLICK)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_CLICK)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_VOL_UP | PAD_A)), 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_VOL_DOWN | PAD_UP)), 0);
    // Directions alone do not hold the latch, and still move the cell.
    EXPECT_EQ(osk_pad_key(pad(PAD_UP | PAD_LEFT)), 0);
    EXPECT_EQ(osk_latch, 0u);
    EXPECT_EQ(osk_col, 0);
    EXPECT_EQ(osk_pad_key(pad(PAD_UP | PAD_LEFT | PAD_A)), 'a');
}

TEST_F(OskKeys, FaceButtonWinsOverPageChange)
{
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

TEST_F(OskKeys, HitIsStrictlyInsideTheSquare)
{
    struct point {
        int x, y, hit;
    };
    const point points[] = {
        {151, 71, 1}, {298, 218, 1}, {150, 100, 0}, {300, 100, 0}, {200, 70, 0},
        {200, 220, 0}, {299, 219, 1}, {0, 0, 0},
    };
    for (const point& p : points)
        EXPECT_EQ(osk_hit(touch(p.x, p.y, TOUCH_RELEASED | TOUCH_TAP)), p.hit) << p.x << "," << p.y;
}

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
        {0, 25, 25, 0},             // middle of a cell
        {0, 75, 75, 0},
        {0, 125, 125, 0},
        {0, 149, 125, 'z'},         // last column of the square
        {0, 125, 149, 'y'},
        {0, 100, 125, 'x'},         // first pixel of column 2
        {0, 99, 125, 'w'},          // last pixel of column 1: its right side
        {2, 142, 125, '9'},
        {4, 110, 25, 0xC3A9},
        {5, 60, 125, 0xC39C},
    };
    for (const tap& t : taps) {
        osk_mode = t.mode;
        EXPECT_EQ(osk_touch_key(touch(osk_x + t.dx, osk_y + t.dy, TOUCH_RELEASED | TOUCH_TAP)), t.key)
            << "mode " << t.mode << " at +" << t.dx << ",+" << t.dy;
        EXPECT_EQ(osk_col, 1);
        EXPECT_EQ(osk_row, 1);
    }
    EXPECT_EQ(osk_touch_key(touch(osk_x, osk_y + 25, TOUCH_RELEASED | TOUCH_TAP)), 0);
    EXPECT_EQ(osk_touch_key(touch(osk_x + 25, osk_y, TOUCH_RELEASED | TOUCH_TAP)), 0);
}

TEST_F(OskKeys, SwipesChangePageAndShift)
{
    struct swipe {
        uint16_t gesture;
        int page, shift;
    };
    const swipe swipes[] = {
        {SWIPE_LEFT, 1, 0},  {SWIPE_LEFT, 2, 0},  {SWIPE_LEFT, 0, 0}, {SWIPE_RIGHT, 2, 0},
        {SWIPE_RIGHT, 1, 0}, {SWIPE_UP, 1, 1},    {SWIPE_DOWN, 1, 0}, {SWIPE_DOWN, 1, 1},
        {SWIPE_RIGHT, 0, 1}, {TOUCH_RELEASED, 0, 1},
    };
    for (const swipe& s : swipes) {
        EXPECT_EQ(osk_touch_key(touch(osk_x + 60, osk_y + 60, TOUCH_RELEASED | s.gesture)), 0);
        EXPECT_EQ(osk_page, s.page);
        EXPECT_EQ(osk_shift, s.shift);
        EXPECT_EQ(osk_mode, s.shift + 2 * s.page);
    }
    // A swipe ending outside the square changes nothing.
    const uint16_t all[] = {SWIPE_LEFT, SWIPE_RIGHT, SWIPE_UP, SWIPE_DOWN};
    for (uint16_t g : all)
        EXPECT_EQ(osk_touch_key(touch(osk_x - 5, osk_y + 60, TOUCH_RELEASED | g)), 0);
    EXPECT_EQ(osk_page, 0);
    EXPECT_EQ(osk_shift, 1);
}

} // namespace
