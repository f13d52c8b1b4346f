// The poll, the gesture machine and the waits, on the scripted clock.
#include "input/pad.h"
#include "platform/sys.h"
#include "platform/sys_script.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The poll keeps state for the whole run: every test releases what it holds
// and lets the gesture machine settle, so each starts from rest.
class Pad : public ::testing::Test {
  protected:
    void SetUp() override
    {
        sys_script_reset(1000);
        for (int b = 0; b <= 18; b++)
            sys_script_push(SYS_EVENT_BUTTON_UP, b);
        sys_script_pen(0, 0, 0);
        pad_input in;
        for (int i = 0; i < 25; i++)
            pad_poll(in);
        ASSERT_EQ(in.buttons, 0u);
        ASSERT_EQ(in.gesture, 0);
    }
    pad_input poll()
    {
        pad_input in;
        pad_poll(in);
        return in;
    }
};

struct button_step {
    int type; // event given before the poll
    int button;
    uint32_t expected; // buttons reported by that poll
};

TEST_F(Pad, ButtonsAndDiagonalsFoldIntoTheMask)
{
    const std::vector<button_step> steps = {
        {SYS_EVENT_BUTTON_DOWN, 12, PAD_A},
        {SYS_EVENT_BUTTON_UP, 12, 0},
        {SYS_EVENT_BUTTON_DOWN, 1, PAD_UP | PAD_LEFT}, // up-left
        {SYS_EVENT_BUTTON_DOWN, 2, PAD_UP | PAD_LEFT}, // plain left too
        {SYS_EVENT_BUTTON_UP, 1, PAD_LEFT},            // the plain one stays
        {SYS_EVENT_BUTTON_DOWN, 19, PAD_LEFT},         // no bit: no change
        {SYS_EVENT_BUTTON_DOWN, 200, PAD_LEFT},
        {SYS_EVENT_OTHER, -1, PAD_LEFT}, // other events: no change
        {SYS_EVENT_BUTTON_UP, 2, 0},
        {SYS_EVENT_BUTTON_DOWN, 7, PAD_UP | PAD_RIGHT},
        {SYS_EVENT_BUTTON_DOWN, 5, PAD_UP | PAD_RIGHT | PAD_DOWN},
        {SYS_EVENT_BUTTON_UP, 7, PAD_DOWN | PAD_RIGHT},
        {SYS_EVENT_BUTTON_DOWN, 3, PAD_DOWN | PAD_RIGHT | PAD_LEFT},
        {SYS_EVENT_BUTTON_UP, 5, PAD_DOWN | PAD_LEFT},
        {SYS_EVENT_BUTTON_UP, 3, 0},
        {SYS_EVENT_BUTTON_DOWN, 18, PAD_CLICK},
        {SYS_EVENT_BUTTON_DOWN, 16, PAD_CLICK | PAD_VOL_UP},
        {SYS_EVENT_BUTTON_DOWN, 17, PAD_CLICK | PAD_VOL_UP | PAD_VOL_DOWN},
        {SYS_EVENT_BUTTON_DOWN, 8, 0x7000 | PAD_MENU},
        {SYS_EVENT_BUTTON_DOWN, 9, 0x7000 | PAD_MENU | PAD_SELECT},
        {SYS_EVENT_BUTTON_DOWN, 10, 0x7000 | 0x0300 | PAD_L},
        {SYS_EVENT_BUTTON_DOWN, 11, 0x7000 | 0x0300 | PAD_L | PAD_R},
        {SYS_EVENT_BUTTON_DOWN, 13, 0x7F00 | PAD_B},
        {SYS_EVENT_BUTTON_DOWN, 14, 0x7F00 | PAD_B | PAD_X},
        {SYS_EVENT_BUTTON_DOWN, 15, 0x7F00 | PAD_B | PAD_X | PAD_Y},
        {SYS_EVENT_BUTTON_DOWN, 0, 0x7F00 | PAD_B | PAD_X | PAD_Y | PAD_UP},
        {SYS_EVENT_BUTTON_DOWN, 4, 0x7F00 | PAD_B | PAD_X | PAD_Y | PAD_UP | PAD_DOWN},
        {SYS_EVENT_BUTTON_DOWN, 6, 0x7F00 | PAD_B | PAD_X | PAD_Y | PAD_UP | PAD_DOWN | PAD_RIGHT},
        {SYS_EVENT_BUTTON_DOWN, 12, 0x7FFF & ~PAD_LEFT},
        {SYS_EVENT_BUTTON_DOWN, 1, 0x7FFF},
    };
    for (size_t i = 0; i < steps.size(); i++) {
        sys_script_push(steps[i].type, steps[i].button);
        pad_input in = poll();
        EXPECT_EQ(in.buttons, steps[i].expected) << "step " << i;
        EXPECT_EQ(pad_poll(in), steps[i].expected != 0) << "step " << i << " (no event)";
        EXPECT_EQ(in.buttons, steps[i].expected) << "step " << i << " (no event)";
    }
}

TEST_F(Pad, OneEventPerPollSoNoPressIsLost)
{
    sys_script_push(SYS_EVENT_BUTTON_DOWN, 14);
    sys_script_push(SYS_EVENT_BUTTON_UP, 14);
    EXPECT_EQ(poll().buttons, PAD_X);
    EXPECT_EQ(poll().buttons, 0u);
}

TEST_F(Pad, TimeIsTheClockInMicrosecondsWrappingIn32Bits)
{
    sys_script_set_clock(4294967u); // 4294967000 us: just below the wrap
    EXPECT_EQ(poll().time_us, 4294967000u);
    EXPECT_EQ(poll().time_us, (uint32_t)(4294968ull * 1000u));
}

// One touch: pen down at a point, moved to another, lifted after a time.
struct touch_case {
    const char* name;
    int x0, y0, x1, y1;
    uint32_t held_ms;  // time from the first pen-down poll to the lift poll
    uint16_t expected; // gesture of the lift poll
};

TEST_F(Pad, GesturesOnTheLift)
{
    const touch_case cases[] = {
        {"tap", 100, 100, 104, 96, 300, TOUCH_RELEASED | TOUCH_TAP},
        {"tap just inside 0.4 s", 100, 100, 100, 100, 399, TOUCH_RELEASED | TOUCH_TAP},
        {"tap too long", 100, 100, 104, 96, 400, TOUCH_RELEASED},
        {"tap moved 10 pixels", 100, 100, 110, 100, 100, TOUCH_RELEASED},
        {"swipe right and up", 100, 100, 140, 70, 500, TOUCH_RELEASED | SWIPE_RIGHT | SWIPE_UP},
        {"swipe too slow", 100, 100, 140, 70, 800, TOUCH_RELEASED},
        {"swipe just in time", 100, 100, 140, 70, 799, TOUCH_RELEASED | SWIPE_RIGHT | SWIPE_UP},
        {"stroke of 20 pixels", 100, 100, 120, 100, 100, TOUCH_RELEASED},
        {"exactly 25 pixels is no swipe", 100, 100, 75, 100, 100, TOUCH_RELEASED},
        {"26 pixels left", 100, 100, 74, 100, 100, TOUCH_RELEASED | SWIPE_LEFT},
        {"down only", 100, 100, 110, 160, 100, TOUCH_RELEASED | SWIPE_DOWN},
        {"down and left", 100, 100, 60, 160, 100, TOUCH_RELEASED | SWIPE_DOWN | SWIPE_LEFT},
        {"from the screen edge", 0, 0, 30, 0, 100, TOUCH_RELEASED | SWIPE_RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t start = sys_script_clock();
        sys_script_pen(1, c.x0, c.y0);
        pad_input in = poll();
        EXPECT_EQ(in.gesture, TOUCH_HELD);
        EXPECT_EQ(in.touch_x, c.x0);
        EXPECT_EQ(in.touch_y, c.y0);
        sys_script_pen(1, c.x1, c.y1);
        in = poll();
        EXPECT_EQ(in.gesture, TOUCH_HELD);
        EXPECT_EQ(in.touch_x, c.x1);
        // The first poll read the clock at start: the lift poll reads it
        // held_ms later (every poll moves the clock by 1 ms).
        sys_script_set_clock(start + c.held_ms);
        sys_script_pen(0, 0, 0);
        in = poll();
        EXPECT_EQ(in.gesture, c.expected);
        EXPECT_EQ(in.touch_x, c.x1); // where the pen was last seen
        EXPECT_EQ(in.touch_y, c.y1);
        in = poll();
        EXPECT_EQ(in.gesture, 0);
        EXPECT_EQ(in.touch_x, 0);
        EXPECT_EQ(in.touch_y, 0);
    }
}

TEST_F(Pad, TapRightAfterATapIsTimedFromItsOwnStart)
{
    sys_script_pen(1, 50, 50);
    poll();
    sys_script_pen(0, 0, 0);
    EXPECT_EQ(poll().gesture, TOUCH_RELEASED | TOUCH_TAP);
    // The pen comes down on the very next poll, at another place, and stays
    // 0.3 s: a tap measured from its own start, not from (0, 0).
    uint32_t start = sys_script_clock();
    sys_script_pen(1, 200, 150);
    pad_input in = poll();
    EXPECT_EQ(in.gesture, TOUCH_HELD);
    sys_script_set_clock(start + 300);
    sys_script_pen(0, 0, 0);
    in = poll();
    EXPECT_EQ(in.gesture, TOUCH_RELEASED | TOUCH_TAP);
    EXPECT_EQ(in.touch_x, 200);
}

TEST_F(Pad, GestureTimingSurvivesTheClockWrap)
{
    // 4294967 ms x 1000 wraps the 32-bit microsecond time during the touch.
    sys_script_set_clock(4294900u);
    sys_script_pen(1, 10, 10);
    poll();
    sys_script_set_clock(4294900u + 200u);
    sys_script_pen(0, 0, 0);
    EXPECT_EQ(poll().gesture, TOUCH_RELEASED | TOUCH_TAP);
}

TEST_F(Pad, WaitPressReturnsAtOnceWhenAButtonIsDown)
{
    sys_script_push(SYS_EVENT_BUTTON_DOWN, 13);
    pad_input in;
    poll();
    uint32_t before = sys_script_clock();
    EXPECT_EQ(pad_wait_press(in), 1);
    EXPECT_EQ(in.buttons, PAD_B);
    EXPECT_EQ(sys_script_clock(), before + 1); // one poll
}

TEST_F(Pad, WaitReleaseEndsWithTheRelease)
{
    sys_script_push(SYS_EVENT_BUTTON_DOWN, 13);
    sys_script_push(SYS_EVENT_BUTTON_DOWN, 14);
    sys_script_push(SYS_EVENT_BUTTON_UP, 13);
    sys_script_push(SYS_EVENT_BUTTON_UP, 14);
    pad_wait_release();
    EXPECT_EQ(sys_script_queued(), 0);
    EXPECT_EQ(poll().buttons, 0u);
}

// Polls pad_wait_change until virtual time `until_ms`, holding what is held,
// and records the clock at each return.
static std::vector<uint32_t> wait_returns(uint32_t until_ms, uint32_t& last_buttons, uint32_t& last_time)
{
    std::vector<uint32_t> at;
    while (sys_script_clock() < until_ms) {
        pad_input in;
        pad_wait_change(in, last_buttons, last_time);
        at.push_back(in.time_us);
    }
    return at;
}

TEST_F(Pad, WaitChangeRepeatsAHeldButtonEvery150ms)
{
    uint32_t last_buttons = 0, last_time = 0;
    uint32_t t0 = sys_script_clock();
    pad_input in;
    pad_wait_change(in, last_buttons, last_time); // last_time 0: at once
    sys_script_push(SYS_EVENT_BUTTON_DOWN, 4);
    pad_wait_change(in, last_buttons, last_time);
    EXPECT_EQ(in.buttons, PAD_DOWN);
    uint32_t press = in.time_us;
    std::vector<uint32_t> at = wait_returns(t0 + 500, last_buttons, last_time);
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[0], press + 151000); // more than 150000 us after the press
    EXPECT_EQ(at[1], press + 302000);
    EXPECT_EQ(at[2], press + 453000);
}

// A wait that finds nothing due idles until the next moment something is
// (the system layer wakes earlier for a press, or samples its devices).
TEST_F(Pad, WaitsIdleUntilTheRedrawFallsDue)
{
    struct idle_case {
        uint32_t since_ms; // time since the wait last returned
        unsigned first_ms; // the first idle it asks for
    };
    const idle_case cases[] = {
        {0, 151}, {131, 20}, {132, 19}, {140, 11}, {149, 2}, {150, 1},
    };
    for (const idle_case& c : cases) {
        sys_script_reset(5000);
        uint32_t last_buttons = 0, last_time = (5000 - c.since_ms) * 1000;
        pad_input in;
        pad_wait_change(in, last_buttons, last_time);
        EXPECT_EQ(sys_script_idle_ms(0), c.first_ms) << c.since_ms << " ms since the last return";
        EXPECT_EQ(in.time_us, (5000 - c.since_ms) * 1000 + 151000) << "the redraw itself is not moved";
    }
}

// Nothing falls due in the press and release waits: they idle until input.
TEST_F(Pad, WaitPressAndReleaseIdleUntilInput)
{
    sys_script_reset(1000);
    sys_script_push(SYS_EVENT_OTHER, -1);
    sys_script_push(SYS_EVENT_OTHER, -1);
    sys_script_push(SYS_EVENT_BUTTON_DOWN, 12);
    pad_input in;
    pad_wait_press(in);
    EXPECT_EQ(in.buttons, PAD_A);
    sys_script_push(SYS_EVENT_BUTTON_UP, 12);
    pad_wait_release();
    ASSERT_EQ(sys_script_idles(), 2u) << "one idle after each empty poll of the press wait";
    EXPECT_EQ(sys_script_idle_ms(0), UINT32_MAX / 1000 + 1);
    EXPECT_EQ(sys_script_idle_ms(1), UINT32_MAX / 1000 + 1);
}

TEST_F(Pad, WaitChangeRepeatsAcrossTheClockWrap)
{
    sys_script_set_clock(4294800u);
    uint32_t last_buttons = 0, last_time = 0;
    sys_script_push(SYS_EVENT_BUTTON_DOWN, 4);
    pad_input in;
    pad_wait_change(in, last_buttons, last_time);
    ASSERT_EQ(in.buttons, PAD_DOWN);
    std::vector<uint32_t> at = wait_returns(4294800u + 700u, last_buttons, last_time);
    // The repeats go on at the same pace through the wrap of time_us.
    ASSERT_GE(at.size(), 4u);
    for (size_t i = 1; i < at.size(); i++)
        EXPECT_EQ(at[i] - at[i - 1], 151000u);
}

TEST_F(Pad, WaitChangeReturnsOnEveryPollWhileThePenRests)
{
    uint32_t last_buttons = 0, last_time = 0;
    pad_input in;
    pad_wait_change(in, last_buttons, last_time);
    uint32_t saved_time = last_time;
    sys_script_pen(1, 30, 40);
    for (int i = 0; i < 5; i++) {
        uint32_t before = sys_script_clock();
        pad_wait_change(in, last_buttons, last_time);
        EXPECT_EQ(in.gesture, TOUCH_HELD);
        EXPECT_EQ(sys_script_clock(), before + 1);
    }
    EXPECT_EQ(last_time, saved_time); // a touch leaves the repeat state alone
}

TEST_F(Pad, RepeatOfSomethingHeldActsAtOnceThenEvery150ms)
{
    struct step {
        int held;      // what is held at this poll
        uint32_t t_ms; // poll time
        int due;       // whether it acts
    };
    const step steps[] = {
        {0, 0, 0},   {1, 10, 1},  {1, 11, 0},  {1, 160, 0},
        {1, 161, 1}, {1, 311, 0}, {1, 312, 1}, {2, 313, 1}, // another zone: a new run, at once
        {0, 314, 0}, {2, 315, 1},                           // let go and held again: at once
        {2, 465, 0}, {2, 466, 1},
    };
    pad_repeat r = {0, 0};
    for (const step& s : steps)
        EXPECT_EQ(pad_repeat_due(r, s.held, s.t_ms * 1000u), s.due) << "held " << s.held << " at " << s.t_ms;
    // Across the wrap of time_us, at the same pace.
    r = {0, 0};
    uint32_t start = 0xFFFFFFFFu - 100000u;
    EXPECT_EQ(pad_repeat_due(r, 1, start), 1);
    EXPECT_EQ(pad_repeat_due(r, 1, start + 150000u), 0);
    EXPECT_EQ(pad_repeat_due(r, 1, start + 150001u), 1);
}

} // namespace
