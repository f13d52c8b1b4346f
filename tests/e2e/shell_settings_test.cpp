// The settings screen through inkquill-replay: every item and its range,
// the font step, load, save and reset, and how the screen is left. What is
// in force is read back from the config file that "Save settings" writes.
#include "tests/e2e/shell_support.h"

#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace {

class Settings : public ShellTest {
  protected:
    // The numbers of the config file, by key.
    std::map<std::string, std::string> saved()
    {
        std::map<std::string, std::string> out;
        std::string cfg = file_read(at("inkquill.cfg"));
        size_t start = 0;
        while (start < cfg.size()) {
            size_t end = cfg.find('\n', start);
            if (end == std::string::npos)
                end = cfg.size();
            std::string line = cfg.substr(start, end - start);
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                out[line.substr(0, eq)] = line.substr(eq + 1);
            start = end + 1;
        }
        return out;
    }
};

const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";
const int LOAD_ITEM = 14;
const int SAVE_ITEM = 15;
const int ITEM_Y[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 190};

// From start-up into the settings screen ("Settings" is three below "New").
std::string open_settings()
{
    return boot() + key("DOWN") + key("DOWN") + key("DOWN") + key("X", 20, 100);
}

// UP or DOWN presses from item `from` to item `to`, without wrapping.
std::string go(int from, int to)
{
    std::string s;
    for (int i = from; i < to; i++)
        s += key("DOWN");
    for (int i = from; i > to; i--)
        s += key("UP");
    return s;
}

// From item `from`: to "Save settings" and save.
std::string save_from(int from)
{
    return go(from, SAVE_ITEM) + key("X") + NOTICE;
}

// The value text drawn for an item.
bool value_shown(const shot_image& s, int item, const std::string& text, unsigned colour = WHITE)
{
    std::string why;
    bool ok = text_shown(s, 90, ITEM_Y[item], padded(text, 32), colour, &why);
    if (!ok)
        ADD_FAILURE() << "item " << item << " \"" << text << "\": " << why;
    return ok;
}

TEST_F(Settings, FirstVisitShowsTheDefaultsWithSaveSelected)
{
    replay_result r = run(open_settings() + "shot first.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    shot_image s = shot("first.png");
    EXPECT_TRUE(background_is(s, picture("help.png")));
    EXPECT_EQ(settings_selected(s), SAVE_ITEM);
    const char* labels[] = {
        "Cursor     : ", "Width      : ", "Height     : ", "Word wrap  : ", "Wrap width : ",  "Text color : ",
        "Back color : ", "Font size  : ", "Dos mode   : ", "Expand tab : ", "Tab size   : ",  "Transparent: ",
        "UTF-8 text : ", "Completion : ", "Load settings", "Save settings", "Reset settings", "Back to Menu"};
    for (int i = 0; i < 18; i++) {
        std::string why;
        EXPECT_TRUE(text_shown(s, 10, ITEM_Y[i], labels[i], i == SAVE_ITEM ? CYAN : WHITE, &why))
            << labels[i] << why;
    }
    const char* values[] = {"only on text", "53",  "24", "yes", "53",  "black", "image",
                            "6x10",         "yes", "no", "4",   "yes", "no",    "3"};
    for (int i = 0; i < 14; i++)
        value_shown(s, i, values[i], i == 5 ? 0x000000 : WHITE);
}

TEST_F(Settings, UpAndDownWrapAround)
{
    std::string script = open_settings() + go(SAVE_ITEM, 0) + "shot top.png\n" + key("UP") + "shot up.png\n" +
                         key("DOWN") + "shot down.png\n" + key("UP") + key("UP") +
                         "shot above.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(settings_selected(shot("top.png")), 0);
    EXPECT_EQ(settings_selected(shot("up.png")), 17);
    EXPECT_EQ(settings_selected(shot("down.png")), 0);
    EXPECT_EQ(settings_selected(shot("above.png")), 16);
}

TEST_F(Settings, EveryItemStepsOrTogglesWithinItsRange)
{
    struct {
        int item;
        std::string start;  // config lines
        const char* button; // pressed once on the item (a comma between two presses)
        std::map<std::string, std::string> want;
    } cases[] = {
        {1, "screen_w=53\n", "RIGHT", {{"screen_w", "20"}}},
        {1, "screen_w=20\n", "LEFT", {{"screen_w", "53"}}},
        {1, "screen_w=60\n", "X", {{"screen_w", "20"}}},
        {1, "screen_w=60\n", "B", {{"screen_w", "59"}}},
        {2, "screen_h=8\n", "LEFT", {{"screen_h", "24"}}},
        {2, "screen_h=24\n", "X", {{"screen_h", "8"}}},
        {4, "wrap_w=20\n", "B,RIGHT", {{"wrap_w", "20"}}},
        {4, "wrap_w=20\n", "B", {{"wrap_w", "200"}}},
        {5, "fg_color=15\n", "RIGHT", {{"fg_color", "0"}}},
        {5, "fg_color=0\n", "LEFT", {{"fg_color", "15"}}},
        {6, "bg_color=16\n", "RIGHT", {{"bg_color", "0"}}},
        {6, "bg_color=0\n", "LEFT", {{"bg_color", "16"}}},
        {10, "tab_stop=1\n", "LEFT", {{"tab_stop", "10"}}},
        {10, "tab_stop=10\n", "RIGHT", {{"tab_stop", "1"}}},
        {0, "move_on_text=1\n", "LEFT", {{"move_on_text", "0"}}},
        {0, "move_on_text=1\n", "RIGHT", {{"move_on_text", "0"}}},
        {0, "move_on_text=1\n", "B", {{"move_on_text", "0"}}},
        {0, "move_on_text=0\n", "X", {{"move_on_text", "1"}}},
        {3, "wrap_mode=1\n", "X", {{"wrap_mode", "0"}}},
        {8, "dos_mode=0\n", "LEFT", {{"dos_mode", "1"}}},
        {8, "dos_mode=5\n", "RIGHT", {{"dos_mode", "0"}}},
        {9, "expand_tab=0\n", "B", {{"expand_tab", "1"}}},
        {11, "transparent=1\n", "X", {{"transparent", "0"}}},
        {12, "utf8_text=0\n", "RIGHT", {{"utf8_text", "1"}}},
        {12, "utf8_text=1\n", "B", {{"utf8_text", "0"}}},
        // Completion steps through off, 1, 3 and 5; a count between them
        // from the file steps to the next one offered.
        {13, "completion=3\n", "RIGHT", {{"completion", "5"}}},
        {13, "completion=5\n", "X", {{"completion", "0"}}},
        {13, "completion=0\n", "LEFT", {{"completion", "5"}}},
        {13, "completion=1\n", "B", {{"completion", "0"}}},
        {13, "completion=2\n", "RIGHT", {{"completion", "3"}}},
        {13, "completion=9\n", "RIGHT", {{"completion", "0"}}},
        // The font sets the text area to its bounds and brings the wrap
        // width down to the new width; a narrower wrap width stays.
        {7,
         "kio_font_size=6\n",
         "RIGHT",
         {{"kio_font_size", "7"}, {"screen_w", "20"}, {"screen_h", "10"}, {"wrap_w", "20"}}},
        {7, "kio_font_size=0\n", "RIGHT", {{"kio_font_size", "1"}, {"screen_w", "40"}, {"wrap_w", "40"}}},
        {7,
         "kio_font_size=7\nscreen_w=20\nwrap_w=20\n",
         "X",
         {{"kio_font_size", "0"}, {"screen_w", "53"}, {"wrap_w", "20"}}},
        {7, "kio_font_size=0\n", "LEFT", {{"kio_font_size", "7"}, {"screen_w", "20"}, {"screen_h", "10"}}},
        {7,
         "kio_font_size=7\nscreen_w=20\nscreen_h=10\n",
         "X",
         {{"kio_font_size", "0"}, {"screen_w", "53"}, {"screen_h", "24"}}},
        {7, "kio_font_size=2\n", "B", {{"kio_font_size", "1"}, {"screen_w", "40"}, {"screen_h", "30"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " " + c.start + c.button);
        config(c.start);
        std::string presses, buttons = c.button;
        for (size_t start = 0, comma; start <= buttons.size(); start = comma + 1) {
            comma = buttons.find(',', start);
            if (comma == std::string::npos)
                comma = buttons.size();
            presses += key(buttons.substr(start, comma - start));
        }
        replay_result r = run(open_settings() + go(SAVE_ITEM, c.item) + presses + save_from(c.item));
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
        std::map<std::string, std::string> got = saved();
        for (const auto& w : c.want)
            EXPECT_EQ(got[w.first], w.second) << w.first;
    }
}

TEST_F(Settings, TapOnTheLeftHalfLowersOnTheRightHalfRaises)
{
    // "Tab size   : " at y 110: its box is x 10..100, y 111..118.
    struct {
        int x;
        int tab_stop;
    } cases[] = {{30, 3}, {80, 5}, {95, 5}, {150, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        std::remove(at("inkquill.cfg").c_str());
        // Save with a tap on the right half of "Save settings" (y 160).
        replay_result r =
            run(open_settings() + touch(c.x, 114) + "shot tapped.png\n" + touch(80, 164) + NOTICE);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(saved()["tab_stop"], std::to_string(c.tab_stop));
        EXPECT_EQ(settings_selected(shot("tapped.png")), c.x < 100 ? 10 : SAVE_ITEM);
    }
}

TEST_F(Settings, LoadReplacesTheScreenValuesOnlyWhenTheFileReads)
{
    // With a file: the change on screen is lost, the file's value shown.
    config("screen_w=40\n");
    replay_result r = run(open_settings() + go(SAVE_ITEM, 1) + key("RIGHT") + go(1, LOAD_ITEM) + key("X") +
                          "shot loaded.png\n" + NOTICE + "shot after.png\n" + save_from(LOAD_ITEM));
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot("loaded.png"), 170, 80, "Config file loaded !", YELLOW, &why)) << why;
    value_shown(shot("loaded.png"), 1, "41"); // drawn before the values were fetched
    value_shown(shot("after.png"), 1, "40");
    EXPECT_EQ(saved()["screen_w"], "40");
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n");

    // Without one: the change stays, and MENU puts it in force.
    std::remove(at("inkquill.cfg").c_str());
    r = run(open_settings() + go(SAVE_ITEM, 1) + key("RIGHT") + go(1, LOAD_ITEM) + key("X") +
            "shot failed.png\n" + NOTICE + "shot kept.png\n" + key("MENU", 20, 100) + key("X", 20, 100) +
            "shot reopened.png\n" + save_from(LOAD_ITEM));
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(text_shown(shot("failed.png"), 170, 80, "Can't load config file !", RED, &why)) << why;
    value_shown(shot("kept.png"), 1, "20");
    EXPECT_EQ(settings_selected(shot("reopened.png")), LOAD_ITEM) << "the selection is kept between visits";
    EXPECT_EQ(saved()["screen_w"], "20");
}

// A config file that is a directory cannot be read: the load is reported as
// failed and the change on screen stays.
TEST_F(Settings, LoadOfADirectoryIsAFailure)
{
    ASSERT_EQ(mkdir(at("inkquill.cfg").c_str(), 0755), 0);
    replay_result r = run(open_settings() + go(SAVE_ITEM, 1) + key("RIGHT") + go(1, LOAD_ITEM) + key("X") +
                          "shot failed.png\n" + NOTICE + "shot kept.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot("failed.png"), 170, 80, "Can't load config file !", RED, &why)) << why;
    value_shown(shot("kept.png"), 1, "20");
}

TEST_F(Settings, SaveThatCannotWriteStillPutsTheValuesInForce)
{
    ASSERT_EQ(mkdir(at("inkquill.cfg").c_str(), 0755), 0); // cannot be replaced by a file
    replay_result r = run(open_settings() + go(SAVE_ITEM, 1) + key("RIGHT") + go(1, SAVE_ITEM) + key("X") +
                          "shot failed.png\n" + NOTICE + key("A", 20, 100) + key("X", 20, 100) +
                          "shot reopened.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot("failed.png"), 170, 80, "Can't save config file !", RED, &why)) << why;
    // Left with A, which drops only changes made after the save.
    value_shown(shot("reopened.png"), 1, "20");
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
}

TEST_F(Settings, ResetPutsTheDefaultsOnScreenAndInForceWithoutTouchingTheFile)
{
    std::string other = at("other/");
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    for (bool with_file : {true, false}) {
        SCOPED_TRACE(with_file);
        std::string cfg = "screen_w=40\ntab_stop=8\nkio_txtdir=" + other + "\n";
        std::remove(at("inkquill.cfg").c_str());
        if (with_file)
            config(cfg);
        // Reset with the item, then leave with A: the reset is in force already.
        replay_result r =
            run(open_settings() + key("DOWN") + key("X") + "shot notice.png\n" + NOTICE + "shot reset.png\n" +
                key("A", 20, 100) + key("X", 20, 100) + "shot reopened.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        std::string why;
        EXPECT_TRUE(text_shown(shot("notice.png"), 170, 80, "Reset settings !", RED, &why)) << why;
        for (const char* s : {"reset.png", "reopened.png"}) {
            value_shown(shot(s), 1, "53");
            value_shown(shot(s), 10, "4");
        }
        EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
        EXPECT_EQ(file_exists(at("inkquill.cfg")), with_file);
        if (with_file) {
            EXPECT_EQ(file_read(at("inkquill.cfg")), cfg);
        }
    }
}

TEST_F(Settings, RAnywhereResetsAndLeavesToTheMenu)
{
    ASSERT_EQ(mkdir(at("other").c_str(), 0755), 0);
    config("screen_w=40\nwrap_mode=1\nkio_txtdir=" + at("other/") + "\n");
    replay_result r = run(open_settings() + go(SAVE_ITEM, 3) + key("X") + key("R") + "shot notice.png\n" +
                          NOTICE + "shot menu.png\n" + key("X", 20, 100) + save_from(3));
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot("notice.png"), 170, 80, "Reset settings !", RED, &why)) << why;
    EXPECT_TRUE(background_is(shot("menu.png"), picture("menu.png")));
    EXPECT_EQ(menu_selected(shot("menu.png")), 5);
    std::map<std::string, std::string> got = saved();
    EXPECT_EQ(got["screen_w"], "53");
    EXPECT_EQ(got["wrap_mode"], "1");
    EXPECT_EQ(got["kio_txtdir"], at("txt/"));
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n");
}

TEST_F(Settings, ADropsTheChangesMenuAndBackToMenuApplyThem)
{
    struct {
        std::string leave; // from "Width      : "
        const char* width; // in force afterwards
    } cases[] = {
        {key("A", 20, 100), "53"},
        {key("MENU", 20, 100), "20"},
        {go(1, 17) + key("X", 20, 100), "20"},
        {go(1, 17) + key("B", 20, 100), "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        std::remove(at("inkquill.cfg").c_str());
        // Leave, check the menu is up, come back and save what is in force.
        replay_result r = run(open_settings() + go(SAVE_ITEM, 1) + key("RIGHT") + c.leave +
                              "shot menu.png\n" + key("X", 20, 100) + "shot back.png\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(background_is(shot("menu.png"), picture("menu.png")));
        // The screen reopens on the item it was left from.
        value_shown(shot("back.png"), 1, c.width, c.leave.find("DOWN") == std::string::npos ? CYAN : WHITE);
    }
}

TEST_F(Settings, LeavingDoesNotTakeTheCursorColumnAsTheDesiredColumn)
{
    // Lines of 20, 5 and 20 letters. At column 15 of the first line, DOWN
    // goes to column 5 of the short line, keeping 15 as the column to aim
    // at; after a visit of the settings screen the next DOWN still lands on
    // column 15, where B types a space.
    ASSERT_TRUE(file_write(at("txt/lines.txt"), "aaaaaaaaaaaaaaaaaaaa\nbbbbb\ncccccccccccccccccccc\n"));
    std::string load = boot() + key("DOWN") + key("X", 20, 100) + key("DOWN") + key("X") + NOTICE;
    std::string to_col15 = "press L\nwait 10\n" + key("RIGHT") + "release L\nwait 60\n" + key("LEFT") +
                           key("LEFT") + key("LEFT") + key("LEFT") + key("LEFT") + key("DOWN");
    std::string visit = key("MENU", 20, 100) + key("DOWN") + key("DOWN") + key("X", 20, 100) +
                        key("MENU", 20, 100) + key("A", 20, 100);
    for (bool visit_settings : {false, true}) {
        SCOPED_TRACE(visit_settings);
        replay_result r = run(load + to_col15 + (visit_settings ? visit : "") + key("DOWN") + key("B") +
                              "dump doc.txt\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        std::string doc = file_read(at("doc.txt"));
        EXPECT_NE(doc.find("\n" + std::string(15, 'c') + " " + std::string(5, 'c') + "\n"), std::string::npos)
            << doc;
    }
}

TEST_F(Settings, WrapWidthIsBroughtWithinTheTextWidthWhenRead)
{
    // A file saved before the font step clamped the wrap width: at start-up
    // and by "Load settings" the wrap width comes down to the text width.
    config("kio_font_size=7\nscreen_w=20\nscreen_h=10\nwrap_w=53\n");
    replay_result r =
        run(open_settings() + "shot start.png\n" + go(SAVE_ITEM, LOAD_ITEM) + key("X") + NOTICE +
            "shot loaded.png\n" + go(LOAD_ITEM, 4) + key("RIGHT") + "shot raised.png\n" + save_from(4));
    EXPECT_EQ(r.status, 3);
    value_shown(shot("start.png"), 4, "20");
    value_shown(shot("loaded.png"), 4, "20");
    value_shown(shot("raised.png"), 4, "21", CYAN); // the screen still offers the whole range
    EXPECT_EQ(saved()["wrap_w"], "21");

    config("screen_w=40\nwrap_w=53\n");
    r = run(open_settings() + "shot narrow.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    value_shown(shot("narrow.png"), 4, "40");
}

// Perceived brightness, 0..255, of a 0xRRGGBB colour.
int luma(unsigned rgb)
{
    return (int)((299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

// A 0xRRGGBB colour as a shot shows it: cut to the screen's RGB565, each
// component widened again with its top bits repeated below.
unsigned as_shot(unsigned rgb)
{
    unsigned r = rgb >> 19 & 0x1F, g = rgb >> 10 & 0x3F, b = rgb >> 3 & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

TEST_F(Settings, EveryColourNameIsReadable)
{
    const char* names[] = {"white",   "black",  "dark blue", "green",        "red",  "brown",
                           "magenta", "orange", "yellow",    "bright green", "cyan", "bright blue",
                           "blue",    "pink",   "gray",      "bright gray",  "image"};
    const unsigned rgb[] = {0xFFFFFF, 0x000000, 0x000055, 0x00AA00, 0xAA0000, 0xAA5500,
                            0xAA00AA, 0xFFAA00, 0xFFFF55, 0x00FF00, 0x00AAAA, 0x5555FF,
                            0x0000AA, 0xFF00FF, 0x555555, 0xAAAAAA, 0xFFFFFF};
    config("fg_color=0\nbg_color=0\n");
    std::string script = open_settings() + go(SAVE_ITEM, 5);
    for (int i = 0; i < 16; i++)
        script += "shot fg" + std::to_string(i) + ".png\n" + key("RIGHT");
    script += key("DOWN");
    for (int i = 0; i < 17; i++)
        script += "shot bg" + std::to_string(i) + ".png\n" + key("RIGHT");
    replay_result r = run(script + "wait 10\n");
    EXPECT_EQ(r.status, 3);
    for (int item = 5; item <= 6; item++)
        for (int i = 0; i < (item == 5 ? 16 : 17); i++) {
            SCOPED_TRACE(names[i]);
            shot_image s = shot((item == 5 ? "fg" : "bg") + std::to_string(i) + ".png");
            unsigned colour = as_shot(rgb[i]);
            std::string why;
            EXPECT_TRUE(text_shown(s, 90, ITEM_Y[item], names[i], colour, &why)) << why;
            // Around the letters, within their cells: a contrasting ground.
            long sum = 0, count = 0;
            int w = 6 * (int)std::string(names[i]).size();
            for (int y = ITEM_Y[item]; y < ITEM_Y[item] + 10; y++)
                for (int x = 90; x < 90 + w; x++) {
                    unsigned p = shot_pixel(s, x, y);
                    if (p != colour) {
                        sum += luma(p);
                        count++;
                    }
                }
            ASSERT_GT(count, 0);
            EXPECT_GE(std::abs((int)(sum / count) - luma(colour)), 100)
                << "ground " << sum / count << ", text " << luma(colour);
        }
}

} // namespace
