// The one input poll: joystick button events become a held mask (diagonals
// folded into two direction bits at report time), and the touch state runs a
// small gesture machine that recognises taps and swipes on the lift.
#include "input/pad.h"

#include "platform/sys.h"

#include <cstring>

// Gesture thresholds: a tap moves at most TAP_MOVE_MAX pixels each way and
// ends within TAP_TIME_MAX_US; a swipe moves more than SWIPE_MOVE_MIN along
// an axis and ends within SWIPE_TIME_MAX_US.
static const int TAP_MOVE_MAX = 9;
static const uint32_t TAP_TIME_MAX_US = 399999;
static const int SWIPE_MOVE_MIN = 25;
static const uint32_t SWIPE_TIME_MAX_US = 799999;

// The poll's state for the whole run.
static struct {
    uint32_t held;     // every button down, diagonal bits included
    uint32_t reported; // folded mask computed at the last event
    uint16_t gesture;  // 0 idle, TOUCH_HELD, or the last release code
    uint16_t start_x;  // where the touch in progress began
    uint16_t start_y;
    uint32_t start_time; // when it began, microseconds
    uint16_t cur_x;      // where the pen was last seen
    uint16_t cur_y;
} pad;

static uint32_t fold_held(uint32_t held)
{
    uint32_t mask = held & REPORTED_BITS;
    if (held & HELD_UP_RIGHT)
        mask |= PAD_UP | PAD_RIGHT;
    if (held & HELD_UP_LEFT)
        mask |= PAD_UP | PAD_LEFT;
    if (held & HELD_DOWN_RIGHT)
        mask |= PAD_DOWN | PAD_RIGHT;
    if (held & HELD_DOWN_LEFT)
        mask |= PAD_DOWN | PAD_LEFT;
    return mask;
}

static int abs_int(int v)
{
    return v < 0 ? -v : v;
}

static void gesture_step(int pen_down, int x, int y, uint32_t now)
{
    if (pen_down) {
        // A pen-down right after a release poll is a new touch too: it is
        // timed and measured from its own start, not from the lift before.
        if (pad.gesture != TOUCH_HELD) {
            pad.start_x = (uint16_t)x;
            pad.start_y = (uint16_t)y;
            pad.start_time = now;
        }
        pad.gesture = TOUCH_HELD;
        pad.cur_x = (uint16_t)x;
        pad.cur_y = (uint16_t)y;
        return;
    }
    if (pad.gesture == TOUCH_HELD) {
        int dx = (int)pad.cur_x - (int)pad.start_x;
        int dy = (int)pad.cur_y - (int)pad.start_y;
        int adx = abs_int(dx), ady = abs_int(dy);
        uint32_t elapsed = now - pad.start_time;
        uint16_t code = TOUCH_RELEASED;
        if (adx <= TAP_MOVE_MAX && ady <= TAP_MOVE_MAX && elapsed <= TAP_TIME_MAX_US)
            code |= TOUCH_TAP;
        if ((adx > SWIPE_MOVE_MIN || ady > SWIPE_MOVE_MIN) && elapsed <= SWIPE_TIME_MAX_US) {
            if (dx > SWIPE_MOVE_MIN)
                code |= SWIPE_RIGHT;
            if (dx < -SWIPE_MOVE_MIN)
                code |= SWIPE_LEFT;
            if (dy > SWIPE_MOVE_MIN)
                code |= SWIPE_DOWN;
            if (dy < -SWIPE_MOVE_MIN)
                code |= SWIPE_UP;
        }
        pad.gesture = code;
    } else {
        pad.gesture = 0;
        pad.cur_x = 0;
        pad.cur_y = 0;
    }
    pad.start_time = now;
    pad.start_x = 0;
    pad.start_y = 0;
}

int pad_poll(pad_input& out)
{
    std::memset(&out, 0, sizeof out);
    uint32_t now = sys_ticks() * 1000u;
    sys_event ev;
    if (sys_poll_event(ev)) {
        uint32_t bit = (ev.button >= 0 && ev.button < JOY_COUNT) ? joy_buttons[ev.button].held : 0;
        if (ev.type == SYS_EVENT_BUTTON_DOWN)
            pad.held |= bit;
        else if (ev.type == SYS_EVENT_BUTTON_UP)
            pad.held &= ~bit;
        pad.reported = fold_held(pad.held);
    }
    out.buttons = pad.reported;
    out.time_us = now;
    int x = 0, y = 0;
    int pen_down = sys_touch(x, y);
    gesture_step(pen_down, x, y, now);
    out.gesture = pad.gesture;
    out.touch_x = pad.cur_x;
    out.touch_y = pad.cur_y;
    return out.buttons != 0;
}

void pad_idle(uint32_t not_due_us)
{
    sys_idle(not_due_us / 1000 + 1);
}

int pad_wait_press(pad_input& out)
{
    while (!pad_poll(out))
        pad_idle(UINT32_MAX);
    return 1;
}

void pad_wait_release()
{
    pad_input in;
    while (pad_poll(in))
        pad_idle(UINT32_MAX);
}

void pad_wait_change(pad_input& out, uint32_t& last_buttons, uint32_t& last_time)
{
    for (;;) {
        pad_poll(out);
        if (out.gesture != 0)
            return;
        if (out.buttons != last_buttons || out.time_us - last_time > PAD_REPEAT_US) {
            last_buttons = out.buttons;
            last_time = out.time_us;
            return;
        }
        pad_idle(PAD_REPEAT_US - (out.time_us - last_time));
    }
}

int pad_repeat_due(pad_repeat& r, int held, uint32_t time_us)
{
    if (held != r.held) {
        r.held = held;
        r.last_time = time_us;
        return held != 0;
    }
    if (held == 0 || time_us - r.last_time <= PAD_REPEAT_US)
        return 0;
    r.last_time = time_us;
    return 1;
}
