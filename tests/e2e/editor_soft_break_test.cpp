// The blanks that end a line before a soft break belong to the break: the
// screen shows nothing there (a tab's glyph included), and the text around
// them is drawn where it was before they were kept in the document.
#include "tests/e2e/editor_e2e.h"

#include "keyboard/layout.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

class EditorSoftBreak : public EditorE2E {};

TEST_F(EditorSoftBreak, BlanksAtASoftBreakShowAsNothing)
{
    // Width 5: "abcd\tefgh" wraps as "abcd\t" and "efgh"; "ab  cd" then
    // wraps as "ab  " and "cd" on the next paragraph.
    config("dos_mode=0\nwrap_mode=1\nwrap_w=5\nexpand_tab=0\nbg_color=0\nfg_color=1\n");
    osk_typist track = typist();
    shot_image s = run_shot(osk_toggle() + osk_type("abcd\tefgh\nab  cdef", track) + osk_toggle());
    struct cell {
        int col, row;
        int byte;
    } cells[] = {
        {0, 0, 'a'}, {3, 0, 'd'}, {4, 0, ' '}, // the tab at the break: no glyph
        {0, 1, 'e'}, {3, 1, 'h'}, {0, 2, 'a'}, {1, 2, 'b'},
        {2, 2, ' '}, {3, 2, ' '}, {0, 3, 'c'}, {3, 3, 'f'},
    };
    for (const cell& c : cells) {
        std::string why;
        EXPECT_TRUE(cell_shows(s, cell_x(c.col), cell_y(c.row), c.byte, false, plain_look, why))
            << "row " << c.row << ", column " << c.col << ": " << why;
    }
}

// Enter (X on the pad) ends the line of the file at the cursor, whatever row
// of a wrapped paragraph the cursor is on; the rest re-wraps after it, and
// undo gives the text back as it was.
TEST_F(EditorSoftBreak, EnterEndsTheLineAtTheCursorOnAnyRow)
{
    // Width 10: the text shows as "aaaa bbbb ", "cccc dddd " and "eeee".
    const std::string text = "aaaa bbbb cccc dddd eeee";
    struct {
        const char* name;
        std::string moves; // from the start of the text
        const char* split; // the document after Enter
    } cases[] = {
        {"first row", tap("RIGHT") + tap("RIGHT"), "aa\naa bbbb cccc dddd eeee\n"},
        {"second row", tap("DOWN") + tap("RIGHT") + tap("RIGHT"), "aaaa bbbb cc\ncc dddd eeee\n"},
        {"start of the second row", tap("DOWN"), "aaaa bbbb \ncccc dddd eeee\n"},
        {"last row", tap("DOWN") + tap("DOWN") + tap("RIGHT"), "aaaa bbbb cccc dddd e\neee\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config("dos_mode=0\nwrap_mode=1\nwrap_w=10\nbg_color=0\nfg_color=1\n");
        for (const char* n : {"split.txt", "undone.txt"})
            std::remove((dir + "/" + n).c_str());
        osk_typist t = typist();
        std::string script = osk_toggle() + osk_type(text, t) + osk_toggle() + tap("L UP") + tap("L LEFT") +
                             c.moves + tap("X");
        script += "dump split.txt\n" + osk_toggle();
        script += osk_key(KEY_UNDO, t) + "dump undone.txt\n";
        run(script);
        EXPECT_EQ(file_read(dir + "/split.txt"), c.split);
        EXPECT_EQ(file_read(dir + "/undone.txt"), text + "\n");
    }
}

} // namespace
