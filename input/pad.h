// Pad and touch input: one non-blocking poll that folds joystick events and
// the touch state into a button mask and a gesture, and the waits built on it.
#pragma once
#include "platform/buttons.h"

#include <cstdint>

// Gesture codes of pad_input::gesture.
enum : uint16_t {
    TOUCH_HELD = 0x01,
    TOUCH_RELEASED = 0x02,
    TOUCH_TAP = 0x10,
    SWIPE_UP = 0x100,
    SWIPE_DOWN = 0x200,
    SWIPE_LEFT = 0x400,
    SWIPE_RIGHT = 0x800
};

// How often a held button repeats in the screen waits, and how often an idle
// screen redraws.
const uint32_t PAD_REPEAT_US = 150000;

// What one poll saw.
struct pad_input {
    uint32_t buttons; // PAD_* bits of the buttons down after this poll
    uint32_t time_us; // poll time: milliseconds x 1000, wrapping in 32 bits
    uint16_t gesture; // 0, TOUCH_HELD, or the release code on the lift poll
    uint16_t touch_x; // touch point, 0 when no touch is going on
    uint16_t touch_y;
};

// One poll; returns 1 when any button is down. Never blocks.
int pad_poll(pad_input& out);
// Polls until a button is down; out holds that poll. Returns 1.
int pad_wait_press(pad_input& out);
// Polls until no button is down.
void pad_wait_release();
// The screen-loop wait with key repeat; last_buttons and last_time belong to
// the calling screen and start at 0 when it is entered.
void pad_wait_change(pad_input& out, uint32_t& last_buttons, uint32_t& last_time);

// The key repeat for something held that is not a button, such as the pen
// resting in a scroll zone; all zero at the start of a screen.
struct pad_repeat {
    int held;           // what was held at the last poll (0: nothing)
    uint32_t last_time; // time_us when it last acted
};
// Whether `held` (0 for nothing, else a value naming what is held) acts on
// the poll at time_us: at once when it begins or changes, then whenever more
// than PAD_REPEAT_US passed since it last acted, as a held button does.
int pad_repeat_due(pad_repeat& r, int held, uint32_t time_us);
// Idles after a poll that found nothing to do, when nothing falls due for
// another not_due_us microseconds (times come from the millisecond clock, so
// the next due poll is the next whole millisecond past that). The system
// layer wakes earlier for input, or samples its devices every SYS_SAMPLE_MS.
void pad_idle(uint32_t not_due_us);
