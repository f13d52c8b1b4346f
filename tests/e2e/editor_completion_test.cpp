// Word completion in the editor: the bar under the keyboard, picking by
// VOL_DOWN and VOL_UP with LEFT or RIGHT and by a tap, the space after the
// chosen word and the punctuation that replaces it, one undo step, and the
// volume keys doing nothing with completion off or no bar shown.
#include "tests/e2e/editor_e2e.h"

#include "keyboard/layout.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>

namespace {

class EditorCompletion : public EditorE2E {};

// The bar's slots under the keyboard at (150, 70): 50 pixels a column,
// 10 a row, the first row just below the keyboard.
std::string slot_tap(int row, int col)
{
    return pen_tap(150 + 50 * col + 25, 220 + 10 * row + 5);
}

TEST_F(EditorCompletion, PicksBySlotAndPutsASpaceThatPunctuationReplaces)
{
    // The English dictionary ranks the, that, their, this, they for "th"
    // and their, they, then for "the"; which, who, when for "wh";
    // the best shows in the middle, the next two left and right, the fourth
    // and fifth in the second row's middle and left.
    const struct {
        const char* what;
        const char* config; // besides the plain one
        const char* typed;  // on the keyboard by pad, before the pick
        std::string pick;   // the pick
        const char* after;  // typed after it
        const char* document;
    } cases[] = {
        {"VOL_DOWN: the middle slot", "", "go th", tap("VOLDOWN"), "", "go the \n"},
        {"LEFT and VOL_DOWN: the left one", "", "go th", tap("LEFT VOLDOWN"), "x", "go that x\n"},
        {"RIGHT and VOL_DOWN: the right one", "", "go th", tap("RIGHT VOLDOWN"), "", "go their \n"},
        {"a full stop takes the space's place", "", "go th", tap("VOLDOWN"), ".", "go the.\n"},
        {"so does a closing bracket", "", "go (th", tap("VOLDOWN"), ")", "go (the)\n"},
        {"a letter does not", "", "go wh", tap("VOLDOWN"), "o", "go which o\n"},
        {"a tap on a slot", "", "go wh", slot_tap(0, 0), ",", "go who,\n"},
        {"a capital typed: capitalised", "", "go Th", tap("VOLDOWN"), "", "go The \n"},
        {"two capitals typed: all capitals", "", "go TH", tap("VOLDOWN"), "", "go THE \n"},
        {"after a full stop: capitalised", "", "Go. th", tap("VOLDOWN"), "", "Go. The \n"},
        {"the document's start is a sentence's", "", "th", tap("VOLDOWN"), "", "The \n"},
        {"VOL_UP: the second row", "completion=5\n", "go th", tap("VOLUP"), "", "go this \n"},
        {"LEFT and VOL_UP", "completion=5\n", "go th", tap("LEFT VOLUP"), "", "go they \n"},
        {"RIGHT and VOL_UP: an empty slot", "completion=5\n", "go th", tap("RIGHT VOLUP"), "", "go th\n"},
        {"one suggestion: only the middle", "completion=1\n", "go th", tap("LEFT VOLDOWN"), "", "go th\n"},
        {"completion off", "completion=0\n", "go th", tap("VOLDOWN") + tap("VOLUP"), "", "go th\n"},
        {"no word left of the cursor: no bar", "", "go th ", tap("VOLDOWN"), "", "go th \n"},
        {"the typed word is not offered again", "", "go the", tap("VOLDOWN"), "", "go their \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config(std::string(plain_config) + c.config);
        osk_typist t = typist();
        // One piece at a time: the typist follows the keyboard's page in order.
        std::string s = osk_toggle() + osk_type(c.typed, t);
        s += c.pick;
        s += osk_type(c.after, t);
        EXPECT_EQ(run_dump(s), c.document);
    }
}

TEST_F(EditorCompletion, BarShowsTheSuggestionsAndOnePickIsOneUndoStep)
{
    config(plain_config);
    osk_typist t = typist();
    std::string s = osk_toggle() + osk_type("go th", t);
    s += "shot bar.png\n" + tap("VOLDOWN") + "shot picked.png\n";
    s += osk_key(KEY_UNDO, t) + "dump undone.txt\n";
    s += osk_key(KEY_REDO, t) + "dump redone.txt\n";
    replay_result r = run(s);
    EXPECT_EQ(r.status, 3);
    // The keyboard's ink on its board, in the 6x10 font: the best in the
    // middle column, the next left and right; nothing once picked.
    const unsigned ink = 0xF7F7FF; // 240, 244, 250 at the screen's depth
    std::string why;
    shot_image bar = shot_read(dir + "/bar.png");
    EXPECT_TRUE(text_shown(bar, 202, 220, "the", ink, &why)) << why;
    EXPECT_TRUE(text_shown(bar, 152, 220, "that", ink, &why)) << why;
    EXPECT_TRUE(text_shown(bar, 252, 220, "their", ink, &why)) << why;
    EXPECT_EQ(colour_count(shot_read(dir + "/picked.png"), 150, 220, 150, 10, ink), 0);
    EXPECT_EQ(file_read(dir + "/undone.txt"), "go th\n");
    EXPECT_EQ(file_read(dir + "/redone.txt"), "go the \n");
}

TEST_F(EditorCompletion, BarGoesAboveTheKeyboardWhenTheCursorRowIsUnderIt)
{
    // Row 22 of the 24 (y 220) lies where the bar would be: it moves above
    // the keyboard (y 60), and the text stays where it is.
    config(plain_config);
    osk_typist t = typist();
    std::string s = osk_toggle() + osk_type(std::string(22, '\n') + "go th", t);
    s += "shot above.png\n";
    replay_result r = run(s);
    EXPECT_EQ(r.status, 3);
    const unsigned ink = 0xF7F7FF;
    std::string why;
    shot_image above = shot_read(dir + "/above.png");
    EXPECT_TRUE(text_shown(above, 202, 60, "the", ink, &why)) << why;
    EXPECT_TRUE(cell_shows(above, cell_x(3), cell_y(22), 't', false, plain_look, why)) << why;
}

TEST_F(EditorCompletion, VolumeKeysDoNothingWithoutTheBar)
{
    // Shown with completion off, or hidden: the document and the cursor are
    // as without the presses (the x lands where it would have).
    const struct {
        const char* config; // besides the plain one
        int hide;           // the keyboard hidden for the presses
    } cases[] = {{"completion=0\n", 0}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        config(std::string(plain_config) + c.config);
        const std::string toggle = c.hide ? osk_toggle() + "wait 300\n" : "";
        osk_typist t = typist();
        std::string with = osk_toggle() + osk_type("go th", t);
        with += toggle + tap("VOLDOWN") + tap("LEFT VOLUP") + tap("RIGHT VOLDOWN") + toggle;
        with += osk_type("x", t);
        osk_typist u = typist();
        std::string without = osk_toggle() + osk_type("go th", u);
        without += toggle + toggle;
        without += osk_type("x", u);
        // One run after the other, so the replays are made in one order.
        std::string pressed = run_dump(with);
        std::string plain = run_dump(without);
        EXPECT_EQ(pressed, plain);
        EXPECT_EQ(plain, "go thx\n");
    }
}

TEST_F(EditorCompletion, MissingDictionaryTurnsCompletionOffWithOneNotice)
{
    config(plain_config);
    std::remove((dir + "/dict/en.dic").c_str());
    osk_typist t = typist();
    // The notice takes a second when the keyboard is first shown.
    std::string s = osk_toggle() + "wait 1100\n" + osk_type("th", t);
    s += tap("VOLDOWN") + osk_toggle() + "wait 300\n" + osk_toggle() + "wait 300\n";
    s += osk_type("e", t) + "dump doc.txt\n";
    replay_result r = run(s);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n") << "one notice";
    EXPECT_EQ(file_read(dir + "/doc.txt"), "the\n");
}

} // namespace
