// What only the editor scenarios use.
#include "tests/e2e/editor_e2e.h"

#include <cstdio>

// Builds replay scripts as strings, runs them in the test's directory and reads back the dump or
// shot they leave there. run_dump and run_shot append one output command to the body and go
// through run, which puts the menu exit in front of it; the cell helpers then locate and check
// glyphs in the shot.
const char* const plain_config = "dos_mode=0\nwrap_mode=0\nbg_color=0\nfg_color=1\n";

std::string leave_menu()
{
    return "wait 100\npress A\nwait 20\nrelease A\nwait 20\n";
}

std::string osk_toggle()
{
    return tap("SELECT");
}

replay_result EditorE2E::run(const std::string& body)
{
    // Each run starts as after a clean exit (see ShellTest::run).
    std::remove((dir + "/inkquill.rec").c_str());
    replay_result r = replay_run(dir, leave_menu() + body + "wait 5\n");
    // Not fatal: the result is still returned, and run_dump and run_shot go on to look for their
    // file.
    EXPECT_EQ(r.status, 3) << "the script should run out; stderr: " << r.err;
    return r;
}

std::string EditorE2E::run_dump(const std::string& body)
{
    // A test may run several cases in one directory; a dump left by an earlier one would otherwise
    // pass for this run's.
    std::remove((dir + "/dump.txt").c_str());
    run(body + "dump dump.txt\n");
    EXPECT_TRUE(file_exists(dir + "/dump.txt"));
    return file_read(dir + "/dump.txt");
}

shot_image EditorE2E::run_shot(const std::string& body)
{
    std::remove((dir + "/shot.png").c_str());
    run(body + "shot shot.png\n");
    shot_image s = shot_read(dir + "/shot.png");
    EXPECT_TRUE(s.ok);
    return s;
}

int cell_x(int col)
{
    // 53 columns of 6 pixels take 318 of 320, leaving one each side; column 2 starts at x 13.
    return 1 + 6 * col;
}

int cell_y(int row)
{
    // 24 rows of 10 fill all 240 pixels, so there is no top margin.
    return 10 * row;
}

const cell_look plain_look = {0, 0x000000u, 0xFFFFFFu, -1};

bool cell_shows(const shot_image& shot, int x, int y, int byte, bool selected, const cell_look& look,
                std::string& why)
{
    // The selection draws the glyph's set pixels in bg and its clear ones black.
    glyph_look g = {look.font, selected ? look.bg : look.fg, selected ? 0x000000u : look.bg, true,
                    look.skip_x};
    if (glyph_shown(shot, x, y, byte, g, why))
        return true;
    if (selected)
        why += " (selected)";
    return false;
}
