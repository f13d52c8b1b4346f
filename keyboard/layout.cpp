// The six keyboard layouts and the labels of the editing codes. Each layout
// is 3 x 3 cells of four slots: Y/top, A/left, X/bottom, B/right.
#include "keyboard/layout.h"

// Latin-1 letters typed from the keyboard, as their packed UTF-8 pairs.
#define U2(lead, next) ((lead)*256 + (next))

const int osk_layout[OSK_MODES][3][3][4] = {
    // 0: lower-case letters
    {{{',', 'a', 'b', 'c'}, {'.', 'd', 'e', 'f'}, {'!', 'g', 'h', 'i'}},
     {{'-', 'j', 'k', 'l'}, {KEY_BACKSPACE, 'm', ' ', 'n'}, {'|', 'o', 'p', 'q'}},
     {{'(', 'r', 's', 't'}, {':', 'u', 'v', 'w'}, {')', 'x', 'y', 'z'}}},
    // 1: capital letters
    {{{'^', 'A', 'B', 'C'}, {'\\', 'D', 'E', 'F'}, {'*', 'G', 'H', 'I'}},
     {{'_', 'J', 'K', 'L'}, {KEY_BACKSPACE, 'M', ' ', 'N'}, {'"', 'O', 'P', 'Q'}},
     {{'=', 'R', 'S', 'T'}, {';', 'U', 'V', 'W'}, {'/', 'X', 'Y', 'Z'}}},
    // 2: digits and editing codes; 0x0E, 0x13 and 0x19..0x1D do nothing
    {{{0, KEY_UNDO, 0, '1'}, {0x0E, KEY_REDO, 0, '2'}, {KEY_CLEAR, KEY_FIND, 0, '3'}},
     {{KEY_TAB, KEY_FIND_NEXT, KEY_CLEAR, '4'},
      {KEY_BACKSPACE, 0x19, ' ', '5'},
      {0x13, 0x1A, KEY_ENTER, '6'}},
     {{KEY_PAGE_UP, 0x1B, KEY_PAGE_DOWN, '7'}, {KEY_TOP, 0x1C, KEY_END, '8'}, {'.', 0x1D, '0', '9'}}},
    // 3: punctuation
    {{{',', '(', '.', ')'}, {'"', '<', '\'', '>'}, {'-', '[', '_', ']'}},
     {{'!', '{', '?', '}'}, {KEY_BACKSPACE, 0, ' ', 0}, {'+', '\\', '=', '/'}},
     {{':', '@', ';', '#'}, {'~', '$', '`', '%'}, {'*', '^', '|', '&'}}},
    // 4: small accented letters
    {{{U2(0xC3, 0xA0), U2(0xC3, 0xA1), U2(0xC3, 0xA2), U2(0xC3, 0xA3)},
      {U2(0xC3, 0xA4), U2(0xC3, 0xA5), U2(0xC3, 0xA6), U2(0xC3, 0xA7)},
      {U2(0xC3, 0xA8), U2(0xC3, 0xA9), U2(0xC3, 0xAA), U2(0xC3, 0xAB)}},
     {{U2(0xC3, 0xAC), U2(0xC3, 0xAD), U2(0xC3, 0xAE), U2(0xC3, 0xAF)},
      {KEY_BACKSPACE, U2(0xC3, 0xB0), ' ', U2(0xC3, 0xB1)},
      {U2(0xC3, 0xB2), U2(0xC3, 0xB3), U2(0xC3, 0xB4), U2(0xC3, 0xB5)}},
     {{U2(0xC3, 0xB6), U2(0xC3, 0xB8), U2(0xC3, 0xB9), U2(0xC3, 0xBA)},
      {U2(0xC3, 0xBB), U2(0xC3, 0xBC), U2(0xC3, 0xBD), U2(0xC3, 0xBE)},
      {U2(0xC3, 0xBF), U2(0xC2, 0xBC), U2(0xC2, 0xBD), U2(0xC2, 0xBE)}}},
    // 5: capital accented letters
    {{{U2(0xC3, 0x80), U2(0xC3, 0x81), U2(0xC3, 0x82), U2(0xC3, 0x83)},
      {U2(0xC3, 0x84), U2(0xC3, 0x85), U2(0xC3, 0x86), U2(0xC3, 0x87)},
      {U2(0xC3, 0x88), U2(0xC3, 0x89), U2(0xC3, 0x8A), U2(0xC3, 0x8B)}},
     {{U2(0xC3, 0x8C), U2(0xC3, 0x8D), U2(0xC3, 0x8E), U2(0xC3, 0x8F)},
      {KEY_BACKSPACE, U2(0xC3, 0x90), ' ', U2(0xC3, 0x91)},
      {U2(0xC3, 0x92), U2(0xC3, 0x93), U2(0xC3, 0x94), U2(0xC3, 0x95)}},
     {{U2(0xC3, 0x96), U2(0xC3, 0x98), U2(0xC3, 0x99), U2(0xC3, 0x9A)},
      {U2(0xC3, 0x9B), U2(0xC3, 0x9C), U2(0xC3, 0x9D), U2(0xC3, 0x9E)},
      {U2(0xC3, 0x9F), U2(0xC2, 0xA3), U2(0xC2, 0xA5), U2(0xC2, 0xA2)}}},
};

#undef U2

// Labels of the editing codes, as the skin shows them.
static const struct {
    int code;          // key code
    const char* label; // at most four characters
} code_labels[] = {
    {KEY_BACKSPACE, "DEL"}, {KEY_TAB, "TAB"},        {KEY_CLEAR, "CLR"}, {KEY_ENTER, "ENT"},
    {KEY_PAGE_UP, "PgUp"},  {KEY_PAGE_DOWN, "PgDn"}, {KEY_END, "End"},   {KEY_TOP, "Top"},
    {KEY_UNDO, "Undo"},     {KEY_REDO, "Redo"},      {KEY_FIND, "Find"}, {KEY_FIND_NEXT, "Next"},
};

const char* osk_code_label(int code)
{
    for (const auto& c : code_labels)
        if (c.code == code)
            return c.label;
    return nullptr;
}
