// The keyboard overlay: joins the keyboard model to the screens, turning the
// pad's poll into the model's input record and letting through the repeats
// of held keys whose command repeats, and holds the show, hide and draw
// steps every screen with a keyboard shares.
#include "ui/osk_overlay.h"

#include "editor/command.h"
#include "input/pad.h"
#include "ui/osk_draw.h"

// A held key repeats at the rate a held button does in the waits.
static_assert(OSK_REPEAT_US == PAD_REPEAT_US, "the keyboard repeats at the pad's rate");

// What the pen did, as the model names it; the first gesture that applies
// wins, as a tap before a swipe.
static int touch_of(uint16_t gesture)
{
    if (!(gesture & TOUCH_RELEASED))
        return OSK_TOUCH_NONE;
    if (gesture & TOUCH_TAP)
        return OSK_TOUCH_TAP;
    if (gesture & SWIPE_LEFT)
        return OSK_SWIPE_LEFT;
    if (gesture & SWIPE_RIGHT)
        return OSK_SWIPE_RIGHT;
    if (gesture & (SWIPE_UP | SWIPE_DOWN))
        return OSK_SWIPE_UP_DOWN;
    return OSK_TOUCH_LIFT;
}

osk_input osk_overlay_input(const pad_input& in)
{
    osk_input k;
    k.buttons = in.buttons;
    k.time_us = in.time_us;
    k.touch = touch_of(in.gesture);
    k.touch_x = in.touch_x;
    k.touch_y = in.touch_y;
    return k;
}

// The pad path: a held key's repeat is taken only when its command repeats.
static int pad_key(const osk_input& k)
{
    int code = osk_pad_key(k);
    return osk_repeated && !command_repeats(code) ? 0 : code;
}

int osk_overlay_pad_key(const pad_input& in)
{
    return pad_key(osk_overlay_input(in));
}

int osk_overlay_hit(const pad_input& in)
{
    return osk_hit(in.touch_x, in.touch_y);
}

void osk_overlay_show_after(osk_overlay& o, uint32_t buttons)
{
    o.shown = 1;
    osk_latch_buttons(buttons);
}

int osk_overlay_key(const pad_input& in)
{
    osk_input k = osk_overlay_input(in);
    return k.touch != OSK_TOUCH_NONE ? osk_touch_key(k) : pad_key(k);
}

int osk_overlay_hide_key(osk_overlay& o, int k, uint32_t& last_buttons)
{
    if (k != OSK_MENU && k != OSK_SELECT)
        return 0;
    pad_wait_release();
    last_buttons = 0;
    o.shown = 0;
    return 1;
}

void osk_overlay_draw(const osk_overlay& o, int see_through)
{
    if (!o.shown)
        return;
    osk_move(OSK_INSET, OSK_INSET);
    osk_draw(see_through);
}
