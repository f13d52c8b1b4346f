// The editor's key repeat and cursor blink, on the replay tool's virtual
// clock (1 ms per poll): a held button acts at the press and then every
// 150000 us, a poll that comes more than 300000 us late starts the 10000 us
// fast repeat, and the cursor bar stays solid while a move is held and
// blinks with a 500 ms phase, driven by the idle redraw every 150000 us,
// once everything is let go.
#include "tests/e2e/editor_e2e.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

class EditorTiming : public EditorE2E {
  protected:
    // Rows of the default grid whose cursor bar pixel (at the left edge of
    // column 0, mid-height) is black; the lines are empty, so only the bar
    // paints there.
    std::vector<int> bar_rows(const std::string& shot_name)
    {
        shot_image s = shot_read(dir + "/" + shot_name);
        EXPECT_TRUE(s.ok) << shot_name;
        std::vector<int> rows;
        for (int r = 0; r < 24; r++)
            if (shot_pixel(s, cell_x(0), cell_y(r) + 5) == 0x000000u)
                rows.push_back(r);
        return rows;
    }
    // Lines of a dump (each ends in a line feed).
    int lines_in(const std::string& dump_name)
    {
        std::string d = file_read(dir + "/" + dump_name);
        return (int)std::count(d.begin(), d.end(), '\n');
    }
};

TEST_F(EditorTiming, HeldDownMovesAtThePressThenEvery150000usWithTheBarSolid)
{
    config(plain_config);
    // Ten empty lines, the cursor back on the first.
    std::string script;
    for (int i = 0; i < 9; i++)
        script += tap("X");
    script += tap("L UP");
    // A repeat is due once more than 150 ms have passed since the last
    // move: the moves come at 0, 151, 302, ... ms after the press.
    script += "press DOWN\nwait 140\nshot h140.png\nwait 20\nshot h160.png\nwait 130\nshot h290.png\n"
              "wait 20\nshot h310.png\nwait 690\nshot h1000.png\nrelease DOWN\nwait 1\n";
    // Let go: the bar blinks. A shot every 10 ms for 1.4 s.
    for (int i = 0; i < 140; i++)
        script += "wait 10\nshot b" + std::to_string(i) + ".png\n";
    run(script);

    EXPECT_EQ(bar_rows("h140.png"), std::vector<int>{1});
    EXPECT_EQ(bar_rows("h160.png"), std::vector<int>{2});
    EXPECT_EQ(bar_rows("h290.png"), std::vector<int>{2});
    EXPECT_EQ(bar_rows("h310.png"), std::vector<int>{3});
    EXPECT_EQ(bar_rows("h1000.png"), std::vector<int>{7});

    std::string phases;
    for (int i = 0; i < 140; i++) {
        std::vector<int> rows = bar_rows("b" + std::to_string(i) + ".png");
        EXPECT_TRUE(rows.empty() || rows == std::vector<int>{7}) << "shot " << i;
        phases += rows.empty() ? '.' : '|';
    }
    // The phase changes at the first redraw more than 500 ms after the last
    // change, and the idle screen redraws every 151 ms: a phase lasts
    // 4 x 151 = 604 ms, 60 or 61 shots.
    std::vector<int> changes;
    for (int i = 1; i < (int)phases.size(); i++)
        if (phases[i] != phases[i - 1])
            changes.push_back(i);
    ASSERT_GE(changes.size(), 2u) << phases;
    for (size_t k = 1; k < changes.size(); k++) {
        EXPECT_GE(changes[k] - changes[k - 1], 59) << phases;
        EXPECT_LE(changes[k] - changes[k - 1], 62) << phases;
    }
}

TEST_F(EditorTiming, LatePollStartsTheFastRepeatUntilTheButtonsChange)
{
    config(plain_config);
    // X (new line) is held; the pen rests on the screen for 400 ms, and
    // polls with a gesture leave the repeat timing alone (while the pen is
    // down every poll runs the binding). The first poll after the lift
    // comes more than 300 ms after the last timed action: from then on X
    // repeats every 10 ms, until X is let go and pressed again.
    run("press X\nwait 2\npen 300 200\nwait 400\nlift\nwait 5\ndump f0.txt\nwait 100\ndump f1.txt\n"
        "release X\nwait 20\npress X\nwait 5\ndump n0.txt\nwait 100\ndump n1.txt\nrelease X\n");
    int fast = lines_in("f1.txt") - lines_in("f0.txt");
    EXPECT_GE(fast, 8);
    EXPECT_LE(fast, 10);
    EXPECT_LE(lines_in("n1.txt") - lines_in("n0.txt"), 1);
    // While the pen was down, the binding ran on every poll.
    EXPECT_GT(lines_in("f0.txt"), 350);

    // Without the late poll the same hold repeats every 150000 us.
    run("press X\nwait 407\ndump s0.txt\nwait 100\ndump s1.txt\nrelease X\n");
    EXPECT_EQ(lines_in("s0.txt"), 1 + 3); // at the press, 151 and 302 ms
    EXPECT_LE(lines_in("s1.txt") - lines_in("s0.txt"), 1);
}

} // namespace
