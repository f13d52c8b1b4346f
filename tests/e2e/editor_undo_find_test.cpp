// Undo, redo, find and find next from the keyboard's digit page, by pad and
// by touch: what one undo step is, the find field, wrapping round, soft
// breaks, and the notice when nothing is found.
#include "tests/e2e/editor_e2e.h"

#include "keyboard/layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class EditorUndoFind : public EditorE2E {
  protected:
    // Runs body (the keyboard shown first) with dumps named in it; returns
    // them in order.
    std::vector<std::string> dumps(const std::string& body, const std::vector<std::string>& names)
    {
        for (const std::string& n : names)
            std::remove((dir + "/" + n).c_str());
        run(osk_toggle() + body);
        std::vector<std::string> v;
        for (const std::string& n : names)
            v.push_back(file_exists(dir + "/" + n) ? file_read(dir + "/" + n) : "(no dump)");
        return v;
    }
};

std::string dump(const std::string& name)
{
    return "dump " + name + "\n";
}

// A pause long enough to end a typing run.
const std::string PAUSE = "wait 1100\n";

TEST_F(EditorUndoFind, UndoAndRedoByPadStepByStep)
{
    config(plain_config);
    osk_typist t = typist();
    std::string s = osk_type("one two", t);
    s += PAUSE;
    s += osk_type(" three", t);
    s += osk_key(KEY_UNDO, t);
    s += dump("1.txt");
    s += osk_key(KEY_UNDO, t);
    s += dump("2.txt");
    s += osk_key(KEY_UNDO, t);
    s += dump("3.txt"); // nothing more to undo
    s += osk_key(KEY_REDO, t);
    s += dump("4.txt");
    s += osk_key(KEY_REDO, t);
    s += dump("5.txt");
    s += osk_key(KEY_REDO, t);
    s += dump("6.txt"); // nothing more to redo
    EXPECT_EQ(dumps(s, {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "6.txt"}),
              (std::vector<std::string>{"one two\n", "\n", "\n", "one two\n", "one two three\n",
                                        "one two three\n"}));
}

TEST_F(EditorUndoFind, WhatEndsATypingRun)
{
    struct run_case {
        const char* name;
        std::string between; // after "ab", before "cd", on page 0
        const char* after_undo;
    };
    osk_typist small = typist();
    const run_case cases[] = {
        {"typing on: one step", "", "\n"},
        {"a pause of a second", PAUSE, "ab\n"},
        {"a change of keyboard page", tap("L") + tap("L") + tap("L"), "ab\n"},
        {"a cursor move (a tap on the text, where the cursor is)", pen_tap(cell_x(2) + 3, cell_y(0) + 5),
         "ab\n"},
        {"backspace is a step of its own", osk_key(KEY_BACKSPACE, small), "a\n"},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        config(plain_config);
        osk_typist t = typist();
        std::string s = osk_type("ab", t);
        s += c.between;
        s += osk_type("cd", t);
        s += osk_key(KEY_UNDO, t);
        s += dump("d.txt");
        EXPECT_EQ(dumps(s, {"d.txt"})[0], c.after_undo);
    }
}

// The keyboard square is drawn at (150, 70); a tap on a cell's side.
std::string key_tap(int row, int col, int slot)
{
    static const int offsets[4][2] = {{25, 8}, {8, 25}, {25, 41}, {41, 25}};
    return pen_tap(150 + 50 * col + offsets[slot][0], 70 + 50 * row + offsets[slot][1]);
}

TEST_F(EditorUndoFind, UndoRedoFindAndNextByTouch)
{
    config(plain_config);
    osk_typist t = typist();
    std::string s = osk_type("cat dog cat", t);
    s += osk_key(KEY_TOP, t); // leaves the digit page up
    s += key_tap(0, 0, 1);    // undo
    s += dump("undone.txt");
    s += key_tap(0, 1, 1); // redo
    s += dump("redone.txt");
    // Find "cat": the field comes up with the keyboard; touch types into it.
    s += key_tap(0, 2, 1);
    s += pen_stroke(260, 150, 200, 150); // digits to small accented
    s += pen_stroke(260, 150, 200, 150); // to small letters
    s += key_tap(0, 0, 3);               // c
    s += key_tap(0, 0, 1);               // a
    s += key_tap(2, 0, 3);               // t
    s += pen_stroke(260, 150, 200, 150); // digits
    s += key_tap(1, 2, 2);               // enter: the second "cat"
    s += key_tap(1, 1, 3);               // 5, typed at the match
    s += key_tap(1, 0, 1);               // next, wrapping round to the first
    s += key_tap(1, 1, 3);               // 5
    s += dump("found.txt");
    EXPECT_EQ(dumps(s, {"undone.txt", "redone.txt", "found.txt"}),
              (std::vector<std::string>{"\n", "cat dog cat\n", "5cat dog 5cat\n"}));
}

TEST_F(EditorUndoFind, FindGoesForwardWrapsRoundAndIgnoresCase)
{
    config(plain_config);
    osk_typist t = typist();
    std::string s = osk_type("alpha beta\ngamma BETA\nbeta", t);
    s += osk_key(KEY_TOP, t);
    s += osk_key(KEY_FIND, t);
    s += osk_type("beta", t);
    s += osk_key(KEY_ENTER, t);
    s += osk_type("1", t);
    s += osk_key(KEY_FIND_NEXT, t);
    s += osk_type("2", t);
    s += osk_key(KEY_FIND_NEXT, t);
    s += osk_type("3", t);
    s += osk_key(KEY_FIND_NEXT, t);
    s += osk_type("4", t); // round to the top
    s += dump("d.txt");
    EXPECT_EQ(dumps(s, {"d.txt"})[0], "alpha 14beta\ngamma 2BETA\n3beta\n");
}

TEST_F(EditorUndoFind, TheFieldIsPrefilledAndCanBeCancelled)
{
    config(plain_config);
    osk_typist t = typist();
    std::string s = osk_type("x ab y ab z ab", t);
    s += osk_key(KEY_TOP, t);
    s += osk_key(KEY_FIND, t);
    s += osk_type("AB", t);
    s += osk_key(KEY_ENTER, t); // (0, 2)
    // Again: the field holds "AB"; enter at once finds the next one.
    s += osk_key(KEY_FIND, t);
    s += "shot field.png\n";
    s += osk_key(KEY_ENTER, t);
    s += osk_type("1", t); // (0, 7)
    // Cancelled: MENU hides the keyboard, B cancels; nothing moves.
    s += osk_key(KEY_FIND, t);
    s += tap("MENU");
    s += tap("B");
    s += osk_type("2", t);
    // Hidden keyboard, A confirms.
    s += osk_key(KEY_FIND, t);
    s += tap("MENU");
    s += tap("A");
    s += osk_type("3", t);
    s += dump("d.txt");
    EXPECT_EQ(dumps(s, {"d.txt"})[0], "x ab y 12ab z 3ab\n");
    std::string why;
    EXPECT_TRUE(text_shown(shot_read(dir + "/field.png"), 4, 2, "Find: AB_", 0xFFFF00, &why)) << why;
}

TEST_F(EditorUndoFind, NothingFoundIsSaidAndChangesNothing)
{
    config(plain_config);
    osk_typist t = typist();
    std::string s = osk_type("one two", t);
    s += osk_key(KEY_TOP, t);
    s += osk_key(KEY_FIND, t);
    s += osk_type("three", t);
    s += osk_key(KEY_ENTER, t);
    s += "shot notice.png\n";
    s += PAUSE; // the notice stays a second; keys pressed meanwhile are not read
    s += osk_type("0", t);
    s += dump("d.txt");
    EXPECT_EQ(dumps(s, {"d.txt"})[0], "0one two\n");
    std::string why;
    EXPECT_TRUE(text_shown(shot_read(dir + "/notice.png"), 150, 60, "Not found !", 0xFF0000, &why)) << why;
}

TEST_F(EditorUndoFind, FindRunsAcrossSoftBreaksButNotLineEnds)
{
    config("dos_mode=0\nwrap_mode=1\nwrap_w=20\n");
    osk_typist t = typist();
    // One paragraph wrapped after "dddd"; a second line ends after "gggg".
    std::string s = osk_type("aaaa bbbb cccc dddd eeee ffff\ngggg\nhhhh", t);
    s += osk_key(KEY_TOP, t);
    s += osk_key(KEY_FIND, t);
    s += osk_type("dddd eeee", t);
    s += osk_key(KEY_ENTER, t);
    s += osk_type("1", t);
    s += osk_key(KEY_FIND, t);
    s += osk_key(KEY_CLEAR, t);
    s += osk_type("gggg hhhh", t);
    s += osk_key(KEY_ENTER, t);
    s += "shot notice.png\n";
    s += PAUSE; // the notice stays a second; keys pressed meanwhile are not read
    s += osk_type("2", t);
    s += dump("d.txt");
    EXPECT_EQ(dumps(s, {"d.txt"})[0], "aaaa bbbb cccc 12dddd eeee ffff\ngggg\nhhhh\n");
    std::string why;
    EXPECT_TRUE(text_shown(shot_read(dir + "/notice.png"), 150, 60, "Not found !", 0xFF0000, &why)) << why;
}

} // namespace
