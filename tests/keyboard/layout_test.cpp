// Keyboard layouts slot by slot.
#include "keyboard/layout.h"

#include "util/latin1.h"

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
    {",abc"
     ".def"
     "!ghi",
     "-jkl"
     "\bm n"
     "|opq",
     "(rst"
     ":uvw"
     ")xyz"},
    {"^ABC"
     "\\DEF"
     "*GHI",
     "_JKL"
     "\bM N"
     "\"OPQ",
     "=RST"
     ";UVW"
     "/XYZ"},
    {nullptr, nullptr, nullptr}, // digits: numeric table below
    {",(.)"
     "\"<'>"
     "-[_]",
     "!{?}"
     "\b\x01 \x01"
     "+\\=/",
     ":@;#"
     "~$`%"
     "*^|&"},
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
                        EXPECT_EQ(fold_utf8(code >> 8, code & 0xFF), accent_modes[mode - 4][row][col][slot]);
                    }
                }
}

} // namespace
