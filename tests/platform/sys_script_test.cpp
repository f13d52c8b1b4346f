// The scripted system layer: its clock, its queue, scripts and the log.
#include "platform/sys.h"
#include "platform/sys_script.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Runs polls until the clock reaches ms and returns the events taken.
std::string poll_until(uint32_t ms)
{
    std::string seen;
    while (sys_ticks() < ms) {
        sys_event ev;
        // Read before the poll, because the poll itself moves the clock: an event taken at 100 is
        // stamped @100 although sys_ticks() is 101 afterwards.
        uint32_t at = sys_ticks();
        if (sys_poll_event(ev))
            seen += (ev.type == SYS_EVENT_BUTTON_DOWN ? "+"
                     : ev.type == SYS_EVENT_BUTTON_UP ? "-"
                                                      : "o") +
                    std::to_string(ev.button) + "@" + std::to_string(at) + " ";
    }
    return seen;
}

// The scripted state is global, so each test starts from a reset clock at 0; tests without a clock
// command count their times from there.
class Script : public ::testing::Test {
  protected:
    void SetUp() override
    {
        sys_script_reset(0);
        dir = tmp_dir_make("script");
    }
    void TearDown() override
    {
        sys_script_reset(0);
        tmp_dir_remove(dir);
    }
    void load(const char* text)
    {
        char error[256] = "";
        ASSERT_EQ(sys_script_parse(text, error, sizeof error), 0) << error;
    }
    std::string dir;
};

TEST_F(Script, ClockMovesOneMillisecondPerPoll)
{
    sys_script_set_clock(500);
    sys_event ev;
    EXPECT_EQ(sys_poll_event(ev), 0);
    EXPECT_EQ(sys_poll_event(ev), 0);
    EXPECT_EQ(sys_ticks(), 502u);
    int x = 1, y = 1;
    EXPECT_EQ(sys_touch(x, y), 0);
    sys_idle(20);
    EXPECT_EQ(sys_ticks(), 502u); // only polls and sleeps move it
}

TEST_F(Script, CommandsRunWhenVirtualTimeReachesThem)
{
    // Both presses are due at 100, but a poll gives one event, so B comes at 101. The wait counts
    // from script time, not from that last event: the release is due at 100 + 10 = 110. At 115 the
    // other event goes first, with button -1, and pushes 21 to 116. The closing wait keeps the
    // script from running out before 130.
    load("clock 100\n"
         "press A B   # two events, in order\n"
         "wait 10\n"
         "release A\n"
         "\n"
         "wait 5\n"
         "other\n"
         "press 21\n"
         "wait 100\n");
    EXPECT_EQ(sys_ticks(), 100u);
    EXPECT_EQ(poll_until(130), "+12@100 +13@101 -12@110 o-1@115 +21@116 ");
}

TEST_F(Script, PenFollowsTheScript)
{
    // The first poll, at 0, puts the pen down. The polls at 1 to 5 reach the second position, due
    // at 5, and those at 6 to 10 reach the lift, due at 10; hence the limits 6 and 11, one past
    // each due time.
    load("pen 10 20\nwait 5\npen 30 40\nwait 5\nlift\nwait 50\n");
    int x, y;
    sys_event ev;
    sys_poll_event(ev);
    EXPECT_EQ(sys_touch(x, y), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    poll_until(6);
    EXPECT_EQ(sys_touch(x, y), 1);
    EXPECT_EQ(x, 30);
    poll_until(11);
    EXPECT_EQ(sys_touch(x, y), 0);
    EXPECT_EQ(x, 0);
}

TEST_F(Script, SleepMovesTheClockAndIsLogged)
{
    std::string log = dir + "/replay.log";
    sys_script_set_log(log.c_str());
    load("wait 5000\n");
    // Sleeps are in seconds and the clock in milliseconds: 1 + 2 gives 3000, still short of the
    // script's 5000.
    sys_sleep(1);
    sys_sleep(2);
    EXPECT_EQ(sys_ticks(), 3000u);
    sys_exec_launcher("/usr/gp2x", "/usr/gp2x/gp2xmenu");
    EXPECT_EQ(file_read(log), "sleep 1\nsleep 2\nchdir /usr/gp2x\nexec /usr/gp2x/gp2xmenu\n");
}

TEST_F(Script, TheRunEndsWithStatus3WhenTheScriptRunsOut)
{
    load("press X\nwait 20\n");
    // The exit happens in the death test's child process, so the test program itself survives it.
    EXPECT_EXIT(poll_until(1000), ::testing::ExitedWithCode(3), "");
}

TEST_F(Script, MalformedScriptsNameTheLine)
{
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"wait 10\nfly 3\n", "script line 2"},
        {"press\n", "script line 1"},
        {"press UP SIDEWAYS\n", "script line 1"},
        {"wait -5\n", "script line 1"},
        {"wait 5 6\n", "script line 1"},
        {"pen 1\n", "script line 1"},
        {"pen 1 y\n", "script line 1"},
        {"lift now\n", "script line 1"},
        {"shot\n", "script line 1"},
        {"dump a b\n", "script line 1"},
        {"wait 1\nclock 5\n", "script line 2"},
        {"press 256\n", "script line 1"},
    };
    for (const auto& c : cases) {
        char error[256] = "";
        EXPECT_EQ(sys_script_parse(c.text, error, sizeof error), 1) << c.text;
        // Position 0 means the message must begin with the line's number, not just contain it.
        EXPECT_EQ(std::string(error).find(c.message), 0u) << error;
    }
    char error[256] = "";
    std::string path = dir + "/binary";
    // The explicit length of 9 keeps the NUL and the byte after it; without it the string would
    // end at the NUL and leave a valid script.
    ASSERT_TRUE(file_write(path, std::string("wait 1\n\0\x01", 9)));
    EXPECT_EQ(sys_script_load(path.c_str(), error, sizeof error), 1);
    EXPECT_EQ(sys_script_load((dir + "/none").c_str(), error, sizeof error), 1);
}

TEST_F(Script, EveryButtonNameSendsItsNumber)
{
    // The order matters: a name's index is the button number expected, and also its time, since
    // one event leaves per poll from clock 0.
    const char* names[] = {"UP",      "UPLEFT", "LEFT",   "DOWNLEFT", "DOWN", "DOWNRIGHT", "RIGHT",
                           "UPRIGHT", "MENU",   "SELECT", "L",        "R",    "A",         "B",
                           "X",       "Y",      "VOLUP",  "VOLDOWN",  "CLICK"};
    std::string script = "press";
    std::string expected;
    for (int i = 0; i < 19; i++) {
        script += std::string(" ") + names[i];
        expected += "+" + std::to_string(i) + "@" + std::to_string(i) + " ";
    }
    script += "\nwait 100\n";
    load(script.c_str());
    EXPECT_EQ(poll_until(19), expected);
}

} // namespace
