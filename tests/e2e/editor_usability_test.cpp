// The editor's conveniences through inkquill-replay: the status line in a
// row the text grid leaves free, the view keeping the cursor clear of the
// shown keyboard, and held keyboard keys that repeat.
#include "tests/e2e/editor_e2e.h"

#include "keyboard/layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class EditorUsability : public EditorE2E {};

const unsigned BLACK = 0x000000;
const unsigned WHITE = 0xFFFFFF;

// The status line as drawn across `columns` text columns: the name on the
// left, line and column on the right.
std::string status(const std::string& name, const std::string& position, size_t columns = 53)
{
    return name + std::string(columns - name.size() - position.size(), ' ') + position;
}

TEST_F(EditorUsability, StatusLineShowsNameModifiedMarkAndPosition)
{
    // 22 rows of 10 pixels centred: the grid covers y 10..229 and the row
    // from y 230 is free.
    config(std::string(plain_config) + "screen_h=22\n");
    shot_image fresh = run_shot("");
    std::string why;
    EXPECT_TRUE(text_shown(fresh, 1, 230, status("newfile.txt", "1:1"), BLACK, &why)) << why;

    // Two spaces, a new line, one space: line 2, column 2, modified.
    shot_image typed = run_shot(tap("B") + tap("B") + tap("X") + tap("B"));
    EXPECT_TRUE(text_shown(typed, 1, 230, status("newfile.txt*", "2:2"), BLACK, &why)) << why;

    // An emptied file-name field: "untitled".
    osk_typist t = typist(osk_held_pace);
    std::string rename = tap("MENU", 20, 100) + tap("UP", 20, 60) + tap("UP", 20, 60) +
                         tap("SELECT", 20, 60) + osk_key(KEY_CLEAR, t) + tap("MENU", 20, 100) +
                         tap("A", 20, 100);
    shot_image untitled = run_shot(rename);
    EXPECT_TRUE(text_shown(untitled, 1, 230, status("untitled", "1:1"), BLACK, &why)) << why;
}

TEST_F(EditorUsability, StatusLineCountsLinesOfTheFileWithWordWrap)
{
    // Wrap width 10: "aaaa bbbb cccc dddd" is shown in two rows, but it is
    // one line of the file, and its second row goes on at column 11.
    struct {
        const char* name;
        std::string text;  // typed on the keyboard
        std::string after; // pad keys with the keyboard hidden again
        const char* position;
    } cases[] = {
        {"end of a wrapped line", "aaaa bbbb cccc dddd", "", "1:20"},
        {"the file's second line", "aaaa bbbb cccc dddd\nxy", "", "2:3"},
        {"start of the second row", "aaaa bbbb cccc dddd", tap("L LEFT"), "1:11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config(std::string(plain_config) + "screen_h=22\nwrap_mode=1\nwrap_w=10\n");
        osk_typist t = typist();
        shot_image s = run_shot(osk_toggle() + osk_type(c.text, t) + osk_toggle() + c.after);
        std::string why;
        EXPECT_TRUE(text_shown(s, 1, 230, status("newfile.txt*", c.position), BLACK, &why)) << why;
    }
}

// A file loaded from txt/ shows its text decoded into the 8-bit set, and
// the status line shows its form where it is not what a new document gets.
TEST_F(EditorUsability, StatusLineShowsAFilesOwnForm)
{
    struct {
        const char* name;
        std::string bytes;    // txt/from.txt
        std::string settings; // config lines
        const char* shown;    // name and form in the status line
        std::string cells;    // the first row's bytes
    } cases[] = {
        {"UTF-8 with LF", "\xE2\x80\x9Cq\xE2\x80\x9D caf\xC3\xA9 \xE2\x82\xAC\n", "dos_mode=1\n",
         "from.txt utf8 lf", "\x93q\x94 caf\xE9 \x80"},
        {"UTF-8 with a byte-order mark and CR LF", "\xEF\xBB\xBF\xC3\xA9\r\n", "dos_mode=1\n",
         "from.txt utf8 bom", "\xE9"},
        {"UTF-8 when new documents are UTF-8", "\xC3\xA9\r\n", "dos_mode=1\nutf8_text=1\n", "from.txt",
         "\xE9"},
        {"Latin-1 when new documents are UTF-8", "\xE9\n", "dos_mode=0\nutf8_text=1\n", "from.txt 8bit",
         "\xE9"},
        {"plain ASCII takes the settings' form", "plain\n", "dos_mode=0\nutf8_text=1\n", "from.txt", "plain"},
        {"Greek is loaded byte for byte", "\xCE\xB1\n", "dos_mode=0\n", "from.txt", "\xCE\xB1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config("wrap_mode=0\nbg_color=0\nfg_color=1\nscreen_h=22\n" + c.settings);
        ASSERT_TRUE(file_write(dir + "/txt/from.txt", c.bytes));
        // Load (below New), the file below "..", then the notices.
        shot_image s = run_shot(tap("MENU", 20, 100) + tap("DOWN", 20, 60) + tap("X", 20, 100) +
                                tap("DOWN", 20, 60) + tap("X", 20, 100) + "wait 2500\n");
        std::string why;
        EXPECT_TRUE(text_shown(s, 1, 230, status(c.shown, "1:1"), BLACK, &why)) << why;
        for (size_t k = 0; k < c.cells.size(); k++) {
            cell_look look = plain_look;
            look.skip_x = k == 0 ? 1 : -1; // the cursor bar
            EXPECT_TRUE(cell_shows(s, 1 + 6 * (int)k, 10, (unsigned char)c.cells[k], false, look, why))
                << "column " << k << ": " << why;
        }
    }
}

TEST_F(EditorUsability, StatusLineStaysOffWithoutAFreeRow)
{
    struct {
        const char* config; // beyond plain_config
        int y, h;           // the band below the grid that must stay blank
    } cases[] = {
        {"", 230, 10},                                            // 24 rows fill the screen
        {"screen_h=23\n", 235, 5},                                // 5 pixels left below the grid
        {"kio_font_size=7\nscreen_w=20\nscreen_h=10\n", 230, 10}, // 10 pixels, the font is 22 tall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        config(std::string(plain_config) + c.config);
        shot_image s = run_shot(tap("B"));
        std::string why;
        EXPECT_TRUE(box_is(s, 0, c.y, 320, c.h, WHITE, why)) << why;
    }
}

TEST_F(EditorUsability, StatusLineFollowsTheTextFont)
{
    // 8x8 font, 28 rows: the grid covers y 8..231, the status line's row
    // is y 232..239 in that font.
    config(std::string(plain_config) + "kio_font_size=2\nscreen_w=40\nscreen_h=28\n");
    shot_image s = run_shot(tap("B"));
    std::string line = status("newfile.txt*", "1:2", 40);
    for (size_t i = 0; i < line.size(); i++) {
        std::string why;
        glyph_look look = {2, BLACK, WHITE, true, -1};
        EXPECT_TRUE(glyph_shown(s, 8 * (int)i, 232, (unsigned char)line[i], look, why)) << i << ": " << why;
    }
}

// The pad types n spaces (B) or new lines (X).
std::string spaces(int n)
{
    return repeat(tap("B"), n);
}
std::string newlines(int n)
{
    return repeat(tap("X"), n);
}

TEST_F(EditorUsability, ShownKeyboardNeverHidesTheCursor)
{
    // The keyboard covers x 150..299, y 70..219. A cursor under it scrolls
    // the view until its line is the last row above the keyboard (row 6,
    // y 60); elsewhere the view stays.
    struct {
        const char* name;
        int lines, cols; // where the cursor is put before the keyboard is shown
        int row;         // the screen row the typed z is seen in
    } cases[] = {
        {"under the keyboard", 15, 40, 6},
        {"left of the keyboard", 15, 5, 15},
        {"above the keyboard", 3, 40, 3},
        {"under its bottom row", 21, 26, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config(plain_config);
        osk_typist t = typist();
        std::string body = newlines(c.lines) + spaces(c.cols) + osk_toggle() + osk_type("z", t);
        shot_image s = run_shot(body);
        std::string why;
        EXPECT_TRUE(cell_shows(s, cell_x(c.cols), cell_y(c.row), 'z', false, plain_look, why)) << why;
    }
}

TEST_F(EditorUsability, HiddenKeyboardGivesItsRowsBack)
{
    // 16x22 font, 20 x 8 cells: the grid covers y 32..207 and only its top
    // row lies above the keyboard (y 70..219), so a z typed at line 5,
    // column 10 is seen in row 0 while the keyboard is shown. Hidden again,
    // the six lines fit: the view shows them all, the z on row 5.
    config(std::string(plain_config) + "kio_font_size=7\nscreen_w=20\nscreen_h=8\n");
    osk_typist t = typist();
    std::string body = newlines(5) + spaces(10) + osk_toggle();
    body += osk_type("z", t) + "shot shown.png\n" + osk_toggle();
    shot_image hidden = run_shot(body);
    const cell_look big = {7, BLACK, WHITE, -1};
    std::string why;
    EXPECT_TRUE(cell_shows(shot_read(dir + "/shown.png"), 160, 32, 'z', false, big, why)) << why;
    EXPECT_TRUE(cell_shows(hidden, 160, 32 + 5 * 22, 'z', false, big, why)) << why;

    // Wrap width 53 as the grid: the space that ends the first row puts the
    // cursor two columns past the grid and the view two columns sideways,
    // and the word typed next goes on in the second row without bringing
    // it back. Hidden again, the rows start at their first column.
    config(std::string(plain_config) + "wrap_mode=1\nwrap_w=53\n");
    t = typist();
    std::string text = "b";
    for (int i = 0; i < 12; i++)
        text += "aaaa ";
    shot_image wrapped = run_shot(osk_toggle() + osk_type(text, t) + osk_toggle());
    EXPECT_TRUE(cell_shows(wrapped, cell_x(0), cell_y(0), 'b', false, plain_look, why)) << why;
}

TEST_F(EditorUsability, HeldKeyboardKeysRepeatAsTheirCommandsSay)
{
    struct {
        const char* name;
        std::string keys; // on the shown keyboard, after "abcdefgh" was typed
        const char* document;
    } cases[] = {
        {"backspace at once", "press Y\nwait 60\nrelease Y\n", "abcdefg\n"},
        {"backspace, one repeat", "press Y\nwait 200\nrelease Y\n", "abcdef\n"},
        {"backspace, repeats every 150 ms", "press Y\nwait 500\nrelease Y\n", "abcd\n"},
        {"space", "press X\nwait 500\nrelease X\n", "abcdefgh    \n"},
        {"enter, as the pad's new line", tap("L") + "press RIGHT X\nwait 500\nrelease X RIGHT\n",
         "abcdefgh\n\n\n\n\n"},
        {"tab once", tap("L") + "press LEFT Y\nwait 500\nrelease Y LEFT\n", "abcdefgh\t\n"},
        {"a letter once", "press UPLEFT A\nwait 500\nrelease A UPLEFT\n", "abcdefgha\n"},
        {"punctuation once", "press UPLEFT Y\nwait 500\nrelease Y UPLEFT\n", "abcdefgh,\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config(plain_config);
        osk_typist t = typist();
        EXPECT_EQ(run_dump(osk_toggle() + osk_type("abcdefgh", t) + c.keys + "wait 10\n"), c.document);
    }
}

TEST_F(EditorUsability, HeldCursorKeysRepeat)
{
    // Two text rows, so a page is two lines; ten empty lines, the cursor on
    // the first. Page down held 500 ms: four pages, to line 8. The end and
    // top keys move once whatever the repeat, so one repeat test is enough.
    config(std::string(plain_config) + "screen_h=2\n");
    osk_typist t = typist();
    std::string body = newlines(9) + tap("L UP") + osk_toggle() + tap("L") + "press DOWNLEFT X\nwait 500\n" +
                       "release X DOWNLEFT\nwait 10\n" + tap("L") + tap("L") + osk_type("z", t);
    EXPECT_EQ(run_dump(body), "\n\n\n\n\n\n\n\nz\n\n");
}

} // namespace
