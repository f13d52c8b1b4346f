// The editor redraws and presents only what changed since its last frame:
// every shot of a scenario (the presented frame) equals the shot of the same
// scenario with every frame drawn whole (IQ_FULL_FRAMES=1), through the
// blink, typing, the suggestion bar, selections, scrolling, the keyboard
// moving and paging over text, and screens drawn over the editor and gone;
// and an idle editor presents only the cursor's rows for a blink, and
// nothing at all while nothing changes.
#include "tests/e2e/editor_e2e.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class EditorRedraw : public EditorE2E {
  protected:
    // Runs the pieces (after leaving the main menu), a shot after each, once
    // as the program draws and once with every frame drawn whole, with the
    // same config; expects the same shots.
    void expect_same_as_whole(const std::string& config_lines, const std::vector<std::string>& pieces);
};

// A shot's name for piece i.
std::string shot_name(size_t i)
{
    return "s" + std::to_string(i) + ".png";
}

void EditorRedraw::expect_same_as_whole(const std::string& config_lines,
                                        const std::vector<std::string>& pieces)
{
    std::string body;
    for (size_t i = 0; i < pieces.size(); i++)
        body += pieces[i] + "shot " + shot_name(i) + "\n";
    config(config_lines);
    run(body);
    std::vector<shot_image> partial;
    for (size_t i = 0; i < pieces.size(); i++)
        partial.push_back(shot_read(dir + "/" + shot_name(i)));
    // The whole run in the same directory (the main menu shows the
    // document's path), started afresh: no journal of the first run, the
    // same config.
    std::remove((dir + "/inkquill.rec").c_str());
    std::remove((dir + "/inkquill.rec.bad").c_str());
    config(config_lines);
    setenv("IQ_FULL_FRAMES", "1", 1);
    replay_result whole = replay_run(dir, leave_menu() + body + "wait 5\n");
    unsetenv("IQ_FULL_FRAMES");
    EXPECT_EQ(whole.status, 3) << whole.err;
    for (size_t i = 0; i < pieces.size(); i++) {
        SCOPED_TRACE("shot after piece " + std::to_string(i));
        const shot_image& a = partial[i];
        shot_image b = shot_read(dir + "/" + shot_name(i));
        ASSERT_TRUE(a.ok && b.ok);
        if (a.rgb == b.rgb)
            continue;
        for (int y = 0, found = 0; y < a.h && !found; y++)
            for (int x = 0; x < a.w && !found; x++)
                if (shot_pixel(a, x, y) != shot_pixel(b, x, y)) {
                    ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex
                                  << shot_pixel(a, x, y) << " presented, " << shot_pixel(b, x, y) << " whole";
                    found = 1;
                }
    }
}

// Idle time in uneven steps, so that shots fall in both blink phases.
std::vector<std::string> idle_steps()
{
    return {"wait 137\n", "wait 251\n", "wait 389\n", "wait 600\n", "wait 1000\n", "wait 1500\n"};
}

// Lines enough to fill the screen and more, for scrolling and for the
// keyboard to lie over.
std::string many_lines(osk_typist& t)
{
    std::string text;
    for (int i = 0; i < 30; i++)
        text += "line " + std::to_string(i) + " of some words\n";
    return osk_type(text, t);
}

TEST_F(EditorRedraw, EveryShotEqualsTheWholeFrame)
{
    struct scenario {
        const char* what;
        std::string config;
        std::vector<std::string> pieces;
    };
    std::vector<scenario> cases;
    {
        osk_typist t = typist();
        std::vector<std::string> p = {osk_toggle() + osk_type("hello world\nand more", t) + osk_toggle()};
        for (const std::string& w : idle_steps())
            p.push_back(w);
        cases.push_back({"the blink over idle seconds, picture background", "", p});
    }
    {
        osk_typist t = typist();
        cases.push_back(
            {"typing with the keyboard shown, the suggestion bar coming and going",
             "completion=5\n",
             {osk_toggle(), osk_type("go th", t), osk_type("e", t), tap("VOLDOWN"), osk_type("\b\b\b", t),
              osk_type("\n\nabc", t), "wait 700\n", osk_toggle(), "wait 700\n"}});
    }
    {
        osk_typist t = typist();
        cases.push_back({"a selection growing and shrinking over lines",
                         "bg_color=2\nfg_color=5\n",
                         {osk_toggle() + osk_type("abcd\nefgh\n\nijkl", t) + osk_toggle(),
                          tap("L UP") + tap("RIGHT") + tap("R MENU"), tap("DOWN"), tap("DOWN") + tap("DOWN"),
                          tap("LEFT") + tap("UP"), tap("R MENU"), "wait 600\n"}});
    }
    {
        osk_typist t = typist();
        std::string long_line;
        for (int i = 0; i < 8; i++)
            long_line += "long line ";
        // One statement each: the typist's page and shift follow the order.
        std::string text = osk_toggle() + many_lines(t);
        text += osk_type(long_line, t);
        cases.push_back({"scrolling down, up and sideways",
                         "wrap_mode=0\n",
                         {text + osk_toggle(), tap("R UP"), tap("R UP"), tap("R DOWN"), tap("L LEFT"),
                          tap("L RIGHT"), tap("L UP"), repeat(tap("DOWN"), 25), "wait 600\n"}});
    }
    for (const char* see_through : {"transparent=0\n", "transparent=1\n"}) {
        osk_typist t = typist();
        cases.push_back({"the keyboard pointing and paging over text",
                         see_through,
                         {osk_toggle() + many_lines(t) + tap("L UP"), "press UP LEFT\nwait 30\n",
                          "release LEFT\nwait 30\n", "release UP\nwait 30\n", tap("L"), tap("R"), tap("R"),
                          "press DOWN\nwait 200\n", "release DOWN\nwait 600\n", osk_toggle(), osk_toggle()}});
    }
    {
        osk_typist t = typist();
        // A in the main menu is its first item, New: the question whether to
        // keep the changes, then B (no) and a new document.
        cases.push_back({"the main menu, a question and the help over the editor and gone",
                         "",
                         {osk_toggle() + osk_type("some text\nto cover", t) + osk_toggle(), tap("MENU"),
                          tap("A") + "wait 20\n", tap("B") + "wait 20\n", osk_toggle() + osk_type("more", t),
                          tap("L MENU"), tap("MENU") + "wait 20\n", "wait 600\n"}});
    }
    for (const scenario& c : cases) {
        SCOPED_TRACE(c.what);
        expect_same_as_whole(c.config, c.pieces);
    }
}

// Presents and rows counted by the script's presents command.
struct present_count {
    unsigned presents; // presents so far
    unsigned rows;     // rows they copied
};
present_count read_presents(const std::string& path)
{
    present_count c = {0, 0};
    std::string text = file_read(path);
    EXPECT_EQ(std::sscanf(text.c_str(), "%u presents %u rows", &c.presents, &c.rows), 2) << path;
    return c;
}

TEST_F(EditorRedraw, AnIdleEditorPresentsOnlyTheBlinkingCursor)
{
    // Six idle seconds: the bar changes phase about every 600 ms, and each
    // change presents the bar's font_height + 1 rows alone.
    config(plain_config);
    run(tap("B") + "wait 1000\npresents a.txt\nwait 6000\npresents b.txt\n");
    present_count a = read_presents(dir + "/a.txt"), b = read_presents(dir + "/b.txt");
    const unsigned blinks = b.presents - a.presents;
    EXPECT_GE(blinks, 8u);
    EXPECT_LE(blinks, 12u);
    EXPECT_EQ(b.rows - a.rows, blinks * 11) << "each present is the bar's 11 rows of the 6x10 font";
}

TEST_F(EditorRedraw, NothingIsPresentedWhileNothingChanges)
{
    // UP held at the document's top: each repeat moves nothing but keeps
    // the bar on, so nothing changes and not one frame is presented in five
    // seconds.
    config(plain_config);
    run(tap("B") + tap("L UP") +
        "press UP\nwait 1000\npresents a.txt\nwait 5000\npresents b.txt\nrelease UP\n");
    present_count a = read_presents(dir + "/a.txt"), b = read_presents(dir + "/b.txt");
    EXPECT_EQ(b.presents, a.presents);
    EXPECT_EQ(b.rows, a.rows);
}

} // namespace
