// The main menu through inkquill-replay: selection, leaving and coming back,
// the file-name field with the keyboard, and touch.
#include "tests/e2e/shell_support.h"

#include "keyboard/layout.h"

#include <sys/stat.h>

namespace {

// Drives the main menu by scripted button, keyboard and pen input and judges it by what the
// program leaves behind. Each test joins a script from boot() and the input helpers, gives it to
// run(), and only then reads the shots, the log and the saved files. Scripts here end with the
// program still running, which is why status 3 is expected throughout. Walks count from item 2,
// where the menu starts, so two UP presses reach the file name at item 0.
class Menu : public ShellTest {};

// Item rows of the menu.
const int ITEM_Y[] = {10, 30, 50, 60, 70, 90, 100, 120};

// All rows run in one replay, so each row goes on from the item the row before it left. The last
// one starts on 6 and passes 7 and 0 to end on 1.
TEST_F(Menu, SelectionStartsOnNewAndWrapsAtBothEnds)
{
    struct {
        // Names are separated by single spaces; an empty string presses nothing, so the first row
        // checks the starting selection.
        const char* keys; // pressed one after the other
        int selected;     // item shown in cyan afterwards
    } steps[] = {
        {"", 2},     {"UP", 1}, {"UP", 0}, {"UP", 7}, {"DOWN", 0},
        {"DOWN", 1}, {"UP", 0}, {"UP", 7}, {"UP", 6}, {"DOWN DOWN DOWN", 1},
    };
    std::string script = boot();
    int n = 0;
    for (const auto& s : steps) {
        std::string keys = s.keys;
        size_t pos = 0;
        while (pos < keys.size()) {
            size_t end = keys.find(' ', pos);
            // The last name has no space after it. Without this, end + 1 would overflow to 0 and
            // the loop would start over for ever.
            if (end == std::string::npos)
                end = keys.size();
            script += key(keys.substr(pos, end - pos));
            pos = end + 1;
        }
        // The shot number equals the row's index in steps, which the checking loop relies on.
        script += "shot step" + std::to_string(n++) + ".png\n";
    }
    replay_result r = run(script + "wait 10\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.log, "exit 3\n");
    for (int i = 0; i < n; i++)
        EXPECT_EQ(menu_selected(shot("step" + std::to_string(i) + ".png")), steps[i].selected)
            << "step " << i;
}

TEST_F(Menu, AOrMenuLeavesFromAnyItemAndTheNextVisitSelectsTheSame)
{
    // From "New", walk to each item, leave with A or MENU, come back with the
    // editor's MENU.
    struct {
        int item;
        const char* leave;
    } cases[] = {{4, "A"}, {0, "MENU"}, {7, "A"}, {5, "MENU"}, {1, "A"}, {6, "MENU"}, {3, "A"}};
    std::string script = boot();
    // Tracks the item the menu should have selected. It carries over from case to case, so the
    // walk is right only if each return selects the item that was left: 2 to 4 is two DOWN, then 4
    // to 0 is four UP.
    int at = 2, n = 0;
    for (const auto& c : cases) {
        while (at < c.item) {
            script += key("DOWN");
            at++;
        }
        while (at > c.item) {
            script += key("UP");
            at--;
        }
        // Held for 20 ms, then 100 ms pass before the shot, so that the screen has changed by
        // then.
        script += key(c.leave, 20, 100) + "shot left" + std::to_string(n) + ".png\n";
        script += key("MENU", 20, 100) + "shot back" + std::to_string(n) + ".png\n";
        n++;
    }
    replay_result r = run(script + "wait 10\n");
    EXPECT_EQ(r.status, 3);
    shot_image editor = picture("editor.png"), menu = picture("menu.png");
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        shot_image left = shot("left" + std::to_string(i) + ".png");
        shot_image back = shot("back" + std::to_string(i) + ".png");
        EXPECT_TRUE(background_is(left, editor)) << "left the menu";
        // -1 means that no menu item is shown as selected.
        EXPECT_EQ(menu_selected(left), -1);
        EXPECT_TRUE(background_is(back, menu));
        EXPECT_EQ(menu_selected(back), cases[i].item);
    }
}

TEST_F(Menu, FieldShowsTheLastThirtyNineCharactersAndACursorWhenSelected)
{
    // A text directory that makes the fresh file name exactly 45 characters.
    size_t fixed = dir.size() + std::string("/txt/").size() + 1 + std::string("newfile.txt").size();
    // The subtraction below is unsigned: a longer dir would wrap to a huge count, and an equal one
    // would leave the directory name empty.
    ASSERT_LT(fixed, 45u);
    std::string sub = std::string(45 - fixed, 'd');
    std::string text_dir = at("txt/" + sub);
    ASSERT_EQ(mkdir(text_dir.c_str(), 0755), 0);
    config("kio_txtdir=" + text_dir + "/\n");
    std::string name = text_dir + "/newfile.txt";
    ASSERT_EQ(name.size(), 45u);

    replay_result r =
        run(boot() + "shot plain.png\n" + key("UP") + key("UP") + "shot selected.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    // Drops the first 6 of the 45 characters, so the end of the name stays in view.
    std::string tail = name.substr(45 - 39);
    std::string why;
    EXPECT_TRUE(text_shown(shot("plain.png"), 50, 10, padded(tail, 41), WHITE, &why)) << why;
    // The cursor comes on top of the 39 characters: 40 in all, padded to 41.
    EXPECT_TRUE(text_shown(shot("selected.png"), 50, 10, padded(tail + "_", 41), CYAN, &why)) << why;
    EXPECT_TRUE(text_shown(shot("selected.png"), 10, 10, "File: ", CYAN, &why)) << why;
}

TEST_F(Menu, FileNameIsTypedOnTheKeyboardAndSavedInsideTheTextDirectory)
{
    osk_typist t = typist(osk_held_pace);
    std::string script = boot() + key("UP") + key("UP") + key("SELECT") + "shot keyboard.png\n";
    script += osk_key(KEY_CLEAR, t);
    script += "shot cleared.png\n";
    script += osk_type("ab c.tx", t); // the space is not taken
    script += "shot typed.png\n";
    script += osk_key(KEY_BACKSPACE, t);
    // The name goes from "abc.t" to "abc.txt!", and the next backspace takes the "!" off again.
    script += osk_type("xt!", t);
    script += osk_key(KEY_BACKSPACE, t);
    script += key("MENU", 20, 100) + "shot hidden.png\n"; // hides the keyboard only
    script += key("X") + "shot x.png\n";                  // X on "File: ": nothing
    script += key("B") + "shot b.png\n";                  // B on "File: ": one character less
    script += key("SELECT") + "shot shown.png\n" + key("SELECT", 20, 100) +
              "shot select.png\n"; // SELECT hides it too
    // Goes from item 0 to item 4, Save, and waits out the notice before the shot.
    script += menu_choose(0, 4) + "wait " + std::to_string(NOTICE_MS) + "\nshot saved.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    // The single sleep belongs to the save notice.
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");

    std::string why;
    shot_image keyboard = shot("keyboard.png"), hidden = shot("hidden.png");
    shot_image menu = picture("menu.png");
    // The box is 150 by 150 pixels from (150, 70), where the keyboard appears; the same box must
    // match the plain menu picture exactly once it is hidden.
    EXPECT_GT(box_differs(keyboard, menu, 150, 70, 150, 150), 5000) << "the keyboard is drawn";
    EXPECT_EQ(box_differs(hidden, menu, 150, 70, 150, 150), 0) << "and hidden again";
    EXPECT_GT(box_differs(shot("shown.png"), menu, 150, 70, 150, 150), 5000);
    EXPECT_EQ(box_differs(shot("select.png"), menu, 150, 70, 150, 150), 0);
    EXPECT_EQ(menu_selected(shot("select.png")), 0);
    EXPECT_EQ(menu_selected(hidden), 0) << "the menu stays open";
    EXPECT_TRUE(text_shown(shot("cleared.png"), 50, 10, padded("_", 41), CYAN, &why)) << why;
    EXPECT_TRUE(text_shown(shot("typed.png"), 50, 10, padded("abc.tx_", 41), CYAN, &why)) << why;
    EXPECT_TRUE(text_shown(hidden, 50, 10, padded("abc.txt_", 41), CYAN, &why)) << why;
    EXPECT_TRUE(text_shown(shot("x.png"), 50, 10, padded("abc.txt_", 41), CYAN, &why)) << why;
    EXPECT_TRUE(text_shown(shot("b.png"), 50, 10, padded("abc.tx_", 41), CYAN, &why)) << why;
    // Saved under the bare name, inside the text directory.
    EXPECT_TRUE(file_exists(at("txt/abc.tx")));
    EXPECT_FALSE(file_exists(at("abc.tx")));
}

TEST_F(Menu, AccentedLettersGoIntoTheNameAsLatin1Bytes)
{
    osk_typist t = typist(osk_held_pace);
    // A hex escape runs on through every hex digit after it, so a letter from a to f must not
    // directly follow one in this literal.
    std::string name = "\xE9t\xE9 \xC9\xBC\xA3"; // small and capital e acute, 1/4, pound
    std::string script = boot() + key("UP") + key("UP") + key("SELECT");
    script += osk_key(KEY_CLEAR, t);
    script += osk_type(name, t);
    script += key("MENU", 20, 100) + "shot field.png\n";
    script += menu_choose(0, 4) + "wait " + std::to_string(NOTICE_MS) + "\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::string stored = "\xE9t\xE9\xC9\xBC\xA3"; // the space is not typed
    EXPECT_TRUE(file_exists(at("txt/" + stored))) << "one Latin-1 byte per letter";
    std::string why;
    EXPECT_TRUE(text_shown(shot("field.png"), 50, 10, padded(stored + "_", 41), CYAN, &why)) << why;
}

TEST_F(Menu, NameTakesNoCharacterPastFiveHundredTen)
{
    // A text directory long enough that the fresh name has 505 characters.
    std::string deep = dir;
    // Adds 201 characters a round, keeping each directory name below the usual Linux limit of 255.
    // A dir of 30 characters grows to 231, then 432, and the loop stops as that is past 293.
    while (deep.size() < 505 - 12 - 200)
        deep += "/" + std::string(200, 'n');
    // Fills up to 493 characters, leaving 12 for "/newfile.txt". From 432 that takes a slash and
    // 60 letters.
    deep += "/" + std::string(505 - 12 - deep.size() - 1, 'm');
    ASSERT_EQ(system(("mkdir -p " + deep).c_str()), 0);
    config("kio_txtdir=" + deep + "/\n");
    std::string name = deep + "/newfile.txt";
    ASSERT_EQ(name.size(), 505u);

    osk_typist t = typist(osk_held_pace);
    std::string script = boot() + key("UP") + key("UP") + key("SELECT");
    // Eight letters are typed but only five fit between 505 and 510, so "fgh" must be dropped.
    script += osk_type("abcdefgh", t);
    script += key("MENU", 20, 100) + "shot field.png\n" + menu_choose(0, 4) + "wait " +
              std::to_string(NOTICE_MS) + "\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::string full = name + "abcde";
    ASSERT_EQ(full.size(), 510u);
    std::string why;
    EXPECT_TRUE(text_shown(shot("field.png"), 50, 10, padded(full.substr(510 - 39) + "_", 41), CYAN, &why))
        << why;
    EXPECT_TRUE(file_exists(full)) << "saved under the 510-character name";
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
}

TEST_F(Menu, HoldingBDeletesOnceAndThenEveryRepeat)
{
    // The press itself deletes one character; the second goes between 60 and 200 ms, the third
    // between 200 and 400 ms.
    struct {
        int hold_ms;
        int deleted;
    } cases[] = {{60, 1}, {200, 2}, {400, 3}};
    // Each case is a run of its own, so it starts from the full fresh name. held.png is reused and
    // must be read before the next run.
    for (const auto& c : cases) {
        replay_result r =
            run(boot() + key("UP") + key("UP") + key("B", c.hold_ms) + "shot held.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        std::string name = dir + "/txt/newfile.txt";
        name = name.substr(0, name.size() - c.deleted);
        // The length depends on dir, so a short name is taken whole; subtracting 39 from it would
        // wrap.
        std::string shown = name.size() > 39 ? name.substr(name.size() - 39) : name;
        std::string why;
        EXPECT_TRUE(text_shown(shot("held.png"), 50, 10, padded(shown + "_", 41), CYAN, &why))
            << c.hold_ms << " ms: " << why;
    }
}

TEST_F(Menu, PenRestingOnAnItemHighlightsItAndATapActsAsX)
{
    // "Load" is drawn at (10, 60): its box is x 10..46, y 61..68.
    std::string script = boot() + "pen 20 64\nwait 500\nshot resting.png\nlift\nwait 100\nshot lifted.png\n";
    // Same spot as the resting pen, but short enough to count as a tap, so it opens Load where the
    // 500 ms touch only selected it.
    script += touch(20, 64, 200) + "shot tapped.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    shot_image resting = shot("resting.png"), lifted = shot("lifted.png"), tapped = shot("tapped.png");
    EXPECT_EQ(menu_selected(resting), 3);
    EXPECT_TRUE(background_is(resting, picture("menu.png")));
    EXPECT_EQ(menu_selected(lifted), 3) << "a long touch is no tap";
    EXPECT_TRUE(background_is(lifted, picture("menu.png")));
    // The tap opened the browser over the help picture, ".." selected.
    EXPECT_TRUE(background_is(tapped, picture("help.png")));
    std::string why;
    EXPECT_TRUE(text_shown(tapped, 0, 15, padded("..", 30), CYAN, &why)) << why;
}

TEST_F(Menu, BActsAsXExceptOnTheFileName)
{
    // B on "Back" leaves; B on "Help" opens the viewer.
    replay_result r = run(boot() + key("DOWN") + key("DOWN") + key("DOWN") + key("DOWN") + key("B", 20, 100) +
                          "shot back.png\n" + key("MENU", 20, 100) + key("UP") + key("UP") + key("UP") +
                          key("UP") + key("UP") + key("B", 20, 100) + "shot help.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(background_is(shot("back.png"), picture("editor.png")));
    EXPECT_TRUE(background_is(shot("help.png"), picture("help.png")));
    EXPECT_EQ(menu_selected(shot("help.png")), -1);
}

TEST_F(Menu, HoldingSelectShowsTheKeyboardUntilItIsPressedAgain)
{
    // Press and release are separate steps so that a shot can be taken in between. The 400 ms hold
    // is long enough for B to repeat twice; a repeating SELECT would switch the keyboard off
    // again.
    std::string script =
        boot() + key("UP") + key("UP") + "press SELECT\nwait 400\nshot held.png\nrelease SELECT\n" +
        "wait 100\nshot released.png\n" + key("SELECT", 20, 100) + "shot hidden.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    shot_image menu = picture("menu.png");
    EXPECT_GT(box_differs(shot("held.png"), menu, 150, 70, 150, 150), 5000) << "shown while held";
    EXPECT_GT(box_differs(shot("released.png"), menu, 150, 70, 150, 150), 5000)
        << "still shown after the release";
    EXPECT_EQ(box_differs(shot("hidden.png"), menu, 150, 70, 150, 150), 0) << "the next press hides it";
    EXPECT_EQ(menu_selected(shot("hidden.png")), 0);
}

TEST_F(Menu, HeldBackspaceKeyRepeatsALetterDoesNot)
{
    // The centre cell's Y is backspace; up-left and A is the letter a.
    struct {
        // Raw script lines, since the last case must hold the direction while A is pressed and
        // released.
        const char* keys;  // script: buttons held on the shown keyboard
        // The same counts as for B held on the field without the keyboard.
        int deleted;       // characters taken from the fresh name
        const char* added; // then appended to it
    } cases[] = {
        {"press Y\nwait 60\nrelease Y\n", 1, ""},
        {"press Y\nwait 200\nrelease Y\n", 2, ""},
        {"press Y\nwait 400\nrelease Y\n", 3, ""},
        {"press UPLEFT\nwait 20\npress A\nwait 400\nrelease A\nwait 20\nrelease UPLEFT\n", 0, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // MENU hides the keyboard before the shot and leaves the field selected, so the cursor is
        // still expected.
        replay_result r = run(boot() + key("UP") + key("UP") + key("SELECT") + c.keys + "wait 40\n" +
                              key("MENU", 20, 100) + "shot field.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        std::string name = dir + "/txt/newfile.txt";
        // Cuts first, then appends: the held letter must appear once, however long A stays down.
        name = name.substr(0, name.size() - c.deleted) + c.added;
        std::string shown = name.size() > 39 ? name.substr(name.size() - 39) : name;
        std::string why;
        EXPECT_TRUE(text_shown(shot("field.png"), 50, 10, padded(shown + "_", 41), CYAN, &why)) << why;
    }
}

} // namespace
