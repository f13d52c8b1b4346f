// The help viewer through inkquill-replay: lines and pages, the touch zones,
// odd help files, and the top line kept between visits.
#include "tests/e2e/shell_support.h"

#include <cstdio>
#include <vector>

namespace {

class Help : public ShellTest {
  protected:
    // Writes a help.txt of n lines "line 00", "line 01", ...
    std::vector<std::string> numbered_help(int n, const char* format = "line %02d")
    {
        std::vector<std::string> lines;
        std::string text;
        char buf[32];
        for (int i = 0; i < n; i++) {
            std::snprintf(buf, sizeof buf, format, i);
            lines.push_back(buf);
            text += std::string(buf) + "\n";
        }
        EXPECT_TRUE(file_write(at("help.txt"), text));
        return lines;
    }
    // The 24 rows of a shot show lines from top on, cut or filled to 53.
    void expect_top(const std::string& name, const std::vector<std::string>& lines, int top)
    {
        SCOPED_TRACE(name + " top " + std::to_string(top));
        shot_image s = shot(name);
        for (int r = 0; r < 24; r++) {
            int i = top + r;
            std::string text = i < (int)lines.size() ? lines[i] : "";
            std::string why;
            EXPECT_TRUE(text_shown(s, 0, 10 * r, padded(text, 53), CYAN, &why)) << "row " << r << ": " << why;
        }
    }
};

// From start-up: "Help" is the item above "New".
std::string open_help()
{
    return boot() + key("UP") + key("X", 20, 100);
}

// Runs steps (script pieces) from the opened viewer, a shot after each, and
// checks the top line after each.
struct step {
    std::string keys;
    int top;
};

TEST_F(Help, PagesMoveByTwentyFourOnlyWhenTwentyFiveLinesFollow)
{
    struct {
        int lines;
        std::vector<step> steps;
    } cases[] = {
        {50,
         {{"", 0},
          {key("RIGHT"), 24},
          {key("RIGHT"), 48},
          {key("RIGHT"), 48},
          {key("LEFT"), 24},
          {key("LEFT"), 0},
          {key("UP"), 0}}},
        {50, {{key("DOWN") + key("DOWN") + key("DOWN") + key("DOWN") + key("DOWN"), 5}, {key("LEFT"), 0}}},
        {49, {{key("RIGHT"), 24}, {key("RIGHT"), 24}, {key("DOWN"), 25}}},
        {3, {{key("DOWN") + key("DOWN"), 2}, {key("DOWN"), 2}, {key("RIGHT"), 2}, {key("UP"), 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::vector<std::string> lines = numbered_help(c.lines);
        std::string script = open_help();
        for (size_t i = 0; i < c.steps.size(); i++)
            script += c.steps[i].keys + "shot s" + std::to_string(i) + ".png\n";
        replay_result r = run(script + "wait 10\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(background_is(shot("s0.png"), picture("help.png")));
        for (size_t i = 0; i < c.steps.size(); i++)
            expect_top("s" + std::to_string(i) + ".png", lines, c.steps[i].top);
    }
}

TEST_F(Help, HeldDownScrollsOnceAndThenEveryRepeat)
{
    std::vector<std::string> lines = numbered_help(50);
    struct {
        int hold_ms;
        int top;
    } cases[] = {{60, 1}, {200, 2}, {400, 3}};
    for (const auto& c : cases) {
        replay_result r = run(open_help() + key("DOWN", c.hold_ms) + "shot held.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        expect_top("held.png", lines, c.top);
    }
}

TEST_F(Help, TouchZonesScrollLinesAndMiddleSwipesTurnPages)
{
    std::vector<std::string> lines = numbered_help(100);
    // The pen resting in the top (0..19) or bottom (221..239) zone moves
    // one line at once (then at the repeat rate); swipes count only when
    // lifted in the middle zone; a tap does nothing.
    std::vector<step> steps = {
        {"pen 100 230\nwait 3\n", 1},
        {"lift\nwait 60\n", 1},
        {"pen 100 5\nwait 2\nlift\nwait 60\n", 0},
        {swipe(100, 150, 100, 60), 0},  // up, lifted in the middle: back, to 0
        {swipe(100, 60, 100, 150), 24}, // down: on
        {swipe(60, 100, 200, 100), 48}, // right: on
        {swipe(200, 100, 60, 100), 24}, // left: back
        {touch(100, 100), 24},
        {"pen 100 150\nwait 20\npen 100 5\nwait 1\nlift\nwait 60\n",
         23}, // lifted in the top zone: only the held line
        {"pen 100 60\nwait 20\npen 100 235\nwait 1\nlift\nwait 60\n", 24}, // and in the bottom zone
    };
    std::string script = open_help();
    for (size_t i = 0; i < steps.size(); i++)
        script += steps[i].keys + "shot t" + std::to_string(i) + ".png\n";
    replay_result r = run(script + "wait 10\n");
    EXPECT_EQ(r.status, 3);
    for (size_t i = 0; i < steps.size(); i++)
        expect_top("t" + std::to_string(i) + ".png", lines, steps[i].top);
}

TEST_F(Help, PenHeldInAZoneScrollsAtTheRepeatRate)
{
    std::vector<std::string> lines = numbered_help(100);
    // One line at once, then one more every 150 ms of the clock, as a held
    // DOWN or UP does.
    struct {
        int y;       // where the pen rests
        int hold_ms; // for how long
        int top;     // top line afterwards, from 10
    } cases[] = {{230, 10, 11}, {230, 200, 12}, {230, 500, 14}, {5, 10, 9}, {5, 200, 8}, {5, 500, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " for " + std::to_string(c.hold_ms) + " ms");
        std::string script = open_help() + repeat(key("DOWN"), 10) + "pen 100 " + std::to_string(c.y) +
                             "\nwait " + std::to_string(c.hold_ms) +
                             "\nshot held.png\nlift\nwait 60\nshot lifted.png\nwait 10\n";
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3);
        expect_top("held.png", lines, c.top);
        expect_top("lifted.png", lines, c.top);
    }
}

TEST_F(Help, ReopensOnTheLineItWasLeftAt)
{
    std::vector<std::string> lines = numbered_help(50);
    replay_result r = run(open_help() + key("RIGHT") + key("DOWN") + key("MENU", 20, 100) +
                          "shot menu.png\n" + key("X", 20, 100) + "shot again.png\n" + key("A") + key("B") +
                          key("X") + "shot keys.png\n" + key("MENU") + "shot left.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(background_is(shot("menu.png"), picture("menu.png")));
    EXPECT_EQ(menu_selected(shot("menu.png")), 1);
    expect_top("again.png", lines, 25);
    expect_top("keys.png", lines, 25); // A, B and X do nothing here
    EXPECT_TRUE(background_is(shot("left.png"), picture("menu.png")));
}

TEST_F(Help, LinesAreCutAtFiftyThreeAndAtTheirFirstCarriageReturn)
{
    std::string sixty(60, 'w');
    std::string long_line(600, 'x'); // read in pieces of 511 characters
    ASSERT_TRUE(file_write(at("help.txt"), sixty + "\nab\rcd\r\nend\r\n" + long_line + "\nlast\n"));
    replay_result r = run(open_help() + "shot cut.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    std::vector<std::string> want = {sixty.substr(0, 53),  "ab",  "end", std::string(53, 'x'),
                                     std::string(53, 'x'), "last"};
    expect_top("cut.png", want, 0);
}

TEST_F(Help, MissingOrEmptyHelpFile)
{
    struct {
        bool missing;
        std::vector<std::string> rows;
    } cases[] = {{true, {"no help file found !"}}, {false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        std::remove(at("help.txt").c_str());
        if (!c.missing) {
            ASSERT_TRUE(file_write(at("help.txt"), ""));
        }
        replay_result r =
            run(open_help() + "shot open.png\n" + key("DOWN") + key("RIGHT") + "shot moved.png\n" +
                key("MENU", 20, 100) + key("X", 20, 100) + "shot again.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        expect_top("open.png", c.rows, 0);
        expect_top("moved.png", c.rows, 0);
        expect_top("again.png", c.rows, 0);
    }
}

TEST_F(Help, KeepsTheFirst4096Lines)
{
    std::vector<std::string> lines = numbered_help(5000, "line %04d");
    // RIGHT held pages on (24 lines each 150 ms) to 4080, DOWN held then
    // brings the last kept line into the top row and stops there.
    replay_result r =
        run(open_help() + "press RIGHT\nwait 30000\nrelease RIGHT\nwait 20\npress DOWN\nwait 4000\n" +
            "release DOWN\nwait 20\nshot end.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    lines.resize(4096);
    expect_top("end.png", lines, 4095);
}

TEST_F(Help, OpensFromTheEditorInItsOwnFontAndReturnsThere)
{
    std::vector<std::string> lines = numbered_help(30);
    config("kio_font_size=6\nscreen_w=40\nscreen_h=15\n");
    replay_result r =
        run(boot() + key("A", 20, 100) + "press L\nwait 10\n" + key("MENU") + "release L\nwait 100\n" +
            "shot help.png\n" + key("MENU", 20, 100) + "shot editor.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    expect_top("help.png", lines, 0);
    EXPECT_TRUE(background_is(shot("editor.png"), picture("editor.png")));
}

} // namespace
