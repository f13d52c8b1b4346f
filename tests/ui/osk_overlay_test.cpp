// The keyboard overlay hands each poll to the right path of the keyboard
// model: the touch path on the poll that lifts the pen, the pad path on any
// other, with the gesture named as the model names it.
#include "ui/osk_overlay.h"

#include "input/pad.h"
#include "keyboard/layout.h"

#include <gtest/gtest.h>

namespace {

class OverlayKeys : public ::testing::Test {
  protected:
    void SetUp() override
    {
        osk_x = 150;
        osk_y = 70;
        osk_set_page_shift(0, 0);
        osk_col = 1;
        osk_row = 1;
        osk_latch = 0;
    }
    static pad_input poll(uint32_t buttons, uint16_t gesture, int x, int y)
    {
        pad_input in{};
        in.buttons = buttons;
        in.gesture = gesture;
        in.touch_x = (uint16_t)x;
        in.touch_y = (uint16_t)y;
        return in;
    }
};

TEST_F(OverlayKeys, GesturesAreNamedForTheModel)
{
    struct gesture_case {
        uint16_t gesture;
        int touch;
    };
    const gesture_case cases[] = {
        {0, OSK_TOUCH_NONE},
        {TOUCH_HELD, OSK_TOUCH_NONE},
        {TOUCH_RELEASED, OSK_TOUCH_LIFT},
        {TOUCH_RELEASED | TOUCH_TAP, OSK_TOUCH_TAP},
        {TOUCH_RELEASED | TOUCH_TAP | SWIPE_LEFT, OSK_TOUCH_TAP}, // a tap comes first
        {TOUCH_RELEASED | SWIPE_LEFT, OSK_SWIPE_LEFT},
        {TOUCH_RELEASED | SWIPE_LEFT | SWIPE_RIGHT, OSK_SWIPE_LEFT},
        {TOUCH_RELEASED | SWIPE_RIGHT, OSK_SWIPE_RIGHT},
        {TOUCH_RELEASED | SWIPE_UP, OSK_SWIPE_UP_DOWN},
        {TOUCH_RELEASED | SWIPE_DOWN, OSK_SWIPE_UP_DOWN},
    };
    for (const gesture_case& c : cases) {
        osk_input k = osk_overlay_input(poll(PAD_A, c.gesture, 200, 120));
        EXPECT_EQ(k.touch, c.touch) << std::hex << c.gesture;
        EXPECT_EQ(k.buttons, (uint32_t)PAD_A);
        EXPECT_EQ(k.touch_x, 200);
        EXPECT_EQ(k.touch_y, 120);
    }
}

TEST_F(OverlayKeys, LiftTakesTheTouchPathAnyOtherPollThePad)
{
    // A tap on the left side of cell 0,0 types 'a' and leaves the pad alone:
    // the A held at the same time is not taken.
    EXPECT_EQ(osk_overlay_key(poll(PAD_A, TOUCH_RELEASED | TOUCH_TAP, 160, 95)), 'a');
    EXPECT_EQ(osk_latch, 0u);
    // The same poll while the pen is still down is the pad's: A is 'm'.
    EXPECT_EQ(osk_overlay_key(poll(PAD_A, TOUCH_HELD, 160, 95)), 'm');
    EXPECT_EQ(osk_overlay_pad_key(poll(0, 0, 0, 0)), 0);
    EXPECT_EQ(osk_overlay_hit(poll(0, TOUCH_HELD, 151, 71)), 1);
    EXPECT_EQ(osk_overlay_hit(poll(0, TOUCH_HELD, 150, 71)), 0);
}

TEST_F(OverlayKeys, ShownAfterAPressThatPressIsNotAKey)
{
    osk_overlay o = {0};
    osk_overlay_show_after(o, PAD_SELECT | PAD_UP);
    EXPECT_EQ(o.shown, 1);
    EXPECT_EQ(osk_overlay_pad_key(poll(PAD_SELECT, 0, 0, 0)), 0);
    EXPECT_EQ(osk_overlay_pad_key(poll(0, 0, 0, 0)), 0);
    EXPECT_EQ(osk_overlay_pad_key(poll(PAD_SELECT, 0, 0, 0)), OSK_SELECT);
}

} // namespace
