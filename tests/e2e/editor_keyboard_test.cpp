// The on-screen keyboard in the editor: typing by pad and by touch end to
// end, what each key code does, showing it with SELECT (also with a
// direction held), hiding it with MENU, and touches beside it.
#include "tests/e2e/editor_e2e.h"

#include "keyboard/layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class EditorKeyboard : public EditorE2E {};

// The keyboard square is drawn at (150, 70); a tap lands on a cell's side:
// top middle, left middle, bottom middle, right middle.
std::string key_tap(int row, int col, int slot)
{
    static const int offsets[4][2] = {{25, 8}, {8, 25}, {25, 41}, {41, 25}};
    return pen_tap(150 + 50 * col + offsets[slot][0], 70 + 50 * row + offsets[slot][1]);
}

TEST_F(EditorKeyboard, TypingBySentenceOnPadAndTouchGivesTheExactBytes)
{
    // Default line ends (CR LF); no word wrap, so the bytes are the lines.
    config("wrap_mode=0\n");
    std::string s = osk_toggle();
    s += tap("R") + tap("UPRIGHT X");            // capitals: H
    s += tap("R") + tap("UPRIGHT B");            // small letters: i
    s += tap("UPLEFT Y") + tap("X");             // comma, space
    s += pen_stroke(200, 150, 200, 100);         // swipe up: capitals
    s += key_tap(2, 2, 3);                       // Z
    s += pen_stroke(200, 100, 200, 150);         // swipe down: small letters
    s += key_tap(1, 2, 1);                       // o
    s += key_tap(2, 2, 1);                       // x, a slip
    s += key_tap(1, 1, 0);                       // backspace takes it back
    s += tap("L") + tap("L") + tap("UPRIGHT A"); // small accented: e acute
    s += tap("L") + tap("X");                    // small letters: space
    s += tap("L") + tap("LEFT B") + tap("UP B"); // digits: 4 2
    s += tap("R") + tap("LEFT Y");               // punctuation: !
    s += tap("R") + tap("RIGHT X");              // digits page: enter
    s += key_tap(1, 0, 0);                       // tab
    s += pen_stroke(260, 150, 200, 150);         // swipe left: small accented
    s += key_tap(0, 1, 3);                       // c cedilla
    s += tap("R") + tap("UPLEFT Y");             // capital accented: A grave
    s += tap("DOWNRIGHT A");                     // pound sign
    EXPECT_EQ(run_dump(s), "Hi, Zo\xE9 42!\r\n\t\xE7\xC0\xA3\r\n");
}

struct key_case {
    const char* name;      // what is checked
    std::vector<int> keys; // key codes pressed on the keyboard
    const char* document;  // the dump after the keys and a typed z
};

TEST_F(EditorKeyboard, EachKeyCodeActs)
{
    const key_case cases[] = {
        {"backspace", {KEY_BACKSPACE}, "ab cd\nef gh\nij kz\n"},
        {"tab", {KEY_TAB}, "ab cd\nef gh\nij kl\tz\n"},
        {"clear empties the line", {KEY_CLEAR}, "ab cd\nef gh\nz\n"},
        {"enter splits the line", {KEY_ENTER}, "ab cd\nef gh\nij kl\nz\n"},
        {"page up", {KEY_PAGE_UP}, "ab cdz\nef gh\nij kl\n"},
        {"top", {KEY_TOP}, "zab cd\nef gh\nij kl\n"},
        {"top, then page down", {KEY_TOP, KEY_PAGE_DOWN}, "ab cd\nef gh\nzij kl\n"},
        {"top, then end", {KEY_TOP, KEY_END}, "ab cdz\nef gh\nij kl\n"},
        {"codes 14 and 25 do nothing", {14, 25}, "ab cd\nef gh\nij klz\n"},
        {"an accented letter is one Latin-1 byte", {0xC3A9}, "ab cd\nef gh\nij kl\xE9z\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two text rows: a page is two lines.
        config(std::string(plain_config) + "screen_h=2\n");
        osk_typist track = typist();
        std::string s = osk_toggle() + osk_type("ab cd\nef gh\nij kl", track);
        for (int k : c.keys)
            s += osk_key(k, track);
        s += osk_type("z", track);
        EXPECT_EQ(run_dump(s), c.document);
    }
}

struct select_case {
    const char* name;     // what is checked
    const char* input;    // SELECT with or without a direction
    const char* document; // the dump after typing z on the keyboard
};

TEST_F(EditorKeyboard, SelectShowsTheKeyboardAndHoldingItDoesNotHideItAgain)
{
    // Three empty lines, the cursor on the first. A direction pressed alone
    // moves the cursor; once SELECT is held too the pad belongs to the
    // keyboard, which stays shown however long SELECT is held and in
    // whichever order the buttons are let go.
    const select_case cases[] = {
        {"SELECT alone, held", "press SELECT\nwait 400\nrelease SELECT\nwait 4\n", "z\n\n\n"},
        {"SELECT, then DOWN",
         "press SELECT\nwait 4\npress DOWN\nwait 400\nrelease DOWN\nwait 4\nrelease SELECT\nwait 4\n",
         "z\n\n\n"},
        {"DOWN, then SELECT; SELECT let go first",
         "press DOWN\nwait 4\npress SELECT\nwait 400\nrelease SELECT\nwait 4\nrelease DOWN\nwait 4\n",
         "\nz\n\n"},
        {"DOWN, then SELECT; DOWN let go first",
         "press DOWN\nwait 4\npress SELECT\nwait 400\nrelease DOWN\nwait 4\nrelease SELECT\nwait 4\n",
         "\nz\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config(plain_config);
        osk_typist track = typist();
        EXPECT_EQ(run_dump(tap("X") + tap("X") + tap("L UP") + c.input + osk_type("z", track)), c.document);
    }
}

TEST_F(EditorKeyboard, MenuOnTheKeyboardHidesItAndTheNextMenuOpensTheMainMenu)
{
    config(plain_config);
    run(osk_toggle() + tap("MENU") + "wait 20\nshot hidden.png\n" + tap("B") + "dump after.txt\n" +
        tap("MENU") + "wait 30\nshot menu-shot.png\n");
    shot_image hidden = shot_read(dir + "/hidden.png");
    std::string why;
    EXPECT_TRUE(box_is(hidden, 150, 70, 150, 150, 0xFFFFFFu, why)) << "the keyboard is still drawn: " << why;
    // B reached the editor (a space), not the main menu.
    EXPECT_EQ(file_read(dir + "/after.txt"), " \n");
    EXPECT_GT(share_like_picture(shot_read(dir + "/menu-shot.png"), dir + "/menu.png"), 0.8);
}

TEST_F(EditorKeyboard, TapBesideTheKeyboardMovesTheCursorAndKeepsTheKeyboard)
{
    config(plain_config);
    osk_typist track = typist();
    std::string s = osk_toggle() + osk_type("ab cd\nef gh\nij kl", track);
    s += pen_tap(cell_x(3) + 3, cell_y(1) + 5) + "shot shown.png\n";
    s += osk_type("z", track);
    EXPECT_EQ(run_dump(s), "ab cd\nef zgh\nij kl\n");
    shot_image shown = shot_read(dir + "/shown.png");
    std::string why;
    EXPECT_FALSE(box_is(shown, 150, 70, 150, 150, 0xFFFFFFu, why)) << "the keyboard should be drawn";
}

} // namespace
