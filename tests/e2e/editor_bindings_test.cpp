// The editor's pad bindings, plain and with L or R, and its touch gestures,
// each from a known cursor position in a typed three-line document. Where a
// binding only moves the cursor, a space typed with B afterwards shows where
// the cursor went.
#include "tests/e2e/editor_e2e.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The document typed on the keyboard before each case; the cursor is then
// at the end of its last line, (2, 5).
const char* const typed_lines = "ab cd\nef gh\nij kl";

std::string typed_document()
{
    osk_typist track = typist();
    return osk_toggle() + osk_type(typed_lines, track) + osk_toggle();
}

// The space that marks the cursor.
std::string marker()
{
    return tap("B");
}

struct binding_case {
    const char* name;     // what is checked
    std::string before;   // moves that put the cursor in place
    std::string input;    // the binding under test
    bool mark;            // type the marker space afterwards
    const char* document; // the dump expected at the end
};

class EditorBindings : public EditorE2E {};

TEST_F(EditorBindings, EachBindingActsOnTheDocumentOrTheCursor)
{
    // Two text rows, so that page moves go from the last line to the first;
    // word wrap off, and a 3-column wrap width for the reflow command.
    // The top of the document, with the desired column 0 (the top move keeps
    // the column that vertical moves aim at; the line start sets it).
    const std::string top = tap("L LEFT") + tap("L UP");
    const binding_case cases[] = {
        // Plain column.
        {"UP moves up", "", tap("UP"), true, "ab cd\nef gh \nij kl\n"},
        {"DOWN moves down", top, tap("DOWN"), true, "ab cd\n ef gh\nij kl\n"},
        {"RIGHT moves right", top, tap("RIGHT"), true, "a b cd\nef gh\nij kl\n"},
        {"LEFT moves left", "", tap("LEFT"), true, "ab cd\nef gh\nij k l\n"},
        {"Y deletes before the cursor", "", tap("Y"), false, "ab cd\nef gh\nij k\n"},
        {"A deletes at the cursor", top, tap("A"), false, "b cd\nef gh\nij kl\n"},
        {"B types a space", "", tap("B"), false, "ab cd\nef gh\nij kl \n"},
        {"X splits the line", top, tap("X"), false, "\nab cd\nef gh\nij kl\n"},
        // Every change of the held buttons acts: B, B+X, and B again after X.
        {"B wins over X held with it", "", tap("B X"), false, "ab cd\nef gh\nij kl   \n"},
        {"Y wins over A held with it", "", tap("A Y"), false, "ab cd\nef gh\nij k\n"},
        {"CLICK and the volume keys do nothing", "", tap("CLICK") + tap("VOLUP") + tap("VOLDOWN"), true,
         "ab cd\nef gh\nij kl \n"},
        // L column.
        {"L+UP goes to the top", "", tap("L UP"), true, " ab cd\nef gh\nij kl\n"},
        {"L+DOWN goes to the last line", top, tap("L DOWN"), true, "ab cd\nef gh\n ij kl\n"},
        {"L+RIGHT goes to the line end", top, tap("L RIGHT"), true, "ab cd \nef gh\nij kl\n"},
        {"L+LEFT goes to the line start", "", tap("L LEFT"), true, "ab cd\nef gh\n ij kl\n"},
        {"L+Y goes to the top", "", tap("L Y"), true, " ab cd\nef gh\nij kl\n"},
        {"L+X goes to the last line", top, tap("L X"), true, "ab cd\nef gh\n ij kl\n"},
        {"L+B goes to the line end", top, tap("L B"), true, "ab cd \nef gh\nij kl\n"},
        {"L+A goes to the line start", "", tap("L A"), true, "ab cd\nef gh\n ij kl\n"},
        {"L+B wins over L+A", "", "press L A B\nwait 4\nrelease A\nwait 4\nrelease B L\nwait 4\n", true,
         "ab cd\nef gh\nij kl \n"},
        // R column.
        {"R+UP pages up", "", tap("R UP"), true, "ab cd \nef gh\nij kl\n"},
        {"R+DOWN pages down", top, tap("R DOWN"), true, "ab cd\nef gh\n ij kl\n"},
        {"R+RIGHT goes to the next word", top, tap("R RIGHT"), true, "ab  cd\nef gh\nij kl\n"},
        {"R+LEFT goes to the word start", "", tap("R LEFT"), true, "ab cd\nef gh\nij  kl\n"},
        {"L+R+UP pages up: R wins", "", tap("L R UP"), true, "ab cd \nef gh\nij kl\n"},
        {"R+MENU marks, R+Y copies, R+B pastes", top,
         tap("R MENU") + tap("RIGHT") + tap("RIGHT") + tap("R Y") + tap("L DOWN") + tap("R B"), false,
         "ab cd\nef gh\nab ij kl\n"},
        {"R+X cuts the selection", top, tap("R MENU") + tap("RIGHT") + tap("RIGHT") + tap("R X"), false,
         "cd\nef gh\nij kl\n"},
        {"R+MENU twice drops the mark: R+X cuts nothing", top,
         tap("R MENU") + tap("RIGHT") + tap("R MENU") + tap("R X"), false, "ab cd\nef gh\nij kl\n"},
        // The last line "ij kl" wraps into "ij" and "kl", with the cursor on
        // the second piece; UP then lands at the end of "ij".
        {"R+A re-wraps the cursor's paragraph", "", tap("R A") + tap("UP"), true, "ab cd\nef gh\nij  kl\n"},
        // Gestures on the text, keyboard hidden.
        {"a swipe up pages up", "", pen_stroke(100, 150, 100, 100), true, "ab cd \nef gh\nij kl\n"},
        {"a swipe down pages down", top, pen_stroke(100, 100, 100, 150), true, "ab cd\nef gh\n ij kl\n"},
        {"a swipe left goes to the line start", "", pen_stroke(150, 120, 100, 120), true,
         "ab cd\nef gh\n ij kl\n"},
        {"a swipe right goes to the line end", top, pen_stroke(100, 120, 150, 120), true,
         "ab cd \nef gh\nij kl\n"},
        // Two rows of 10 pixels centred: row 0, at y 110, shows line 1;
        // column 1 is at x 7.
        {"a tap puts the cursor on the tapped cell", "", pen_tap(9, 114), true, "ab cd\ne f gh\nij kl\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config(std::string(plain_config) + "screen_h=2\nwrap_w=3\n");
        EXPECT_EQ(run_dump(typed_document() + c.before + c.input + (c.mark ? marker() : "")), c.document);
    }
}

TEST_F(EditorBindings, MenuOpensTheMainMenuAndLPlusMenuTheHelpViewer)
{
    config(plain_config);
    // Each screen waits for the buttons to be let go before it draws.
    shot_image menu = run_shot(tap("B") + tap("MENU") + "wait 30\n");
    EXPECT_GT(share_like_picture(menu, dir + "/menu.png"), 0.8);
    // Back in the editor after A, the document is as it was.
    EXPECT_EQ(run_dump(tap("B") + tap("MENU") + tap("A") + tap("B")), "  \n");

    shot_image help = run_shot(tap("L MENU") + "wait 30\n");
    EXPECT_GT(share_like_picture(help, dir + "/help.png"), 0.6);
    // MENU leaves the viewer; the editor takes input again.
    EXPECT_EQ(run_dump(tap("L MENU") + tap("MENU") + tap("B")), " \n");
}

} // namespace
