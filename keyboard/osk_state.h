// The keyboard's state and its mapping of input to keys: the pointed cell,
// the page and shift, the latch that makes a button act once per press, the
// repeat of a held key, and taps and swipes on the square. It reads
// a small input record that a screen fills from its poll, and answers with
// key codes of the layouts.
#pragma once
#include "platform/buttons.h"

#include <cstdint>

// What the pen did, on the poll that lifted it.
enum osk_touch {
    OSK_TOUCH_NONE = 0,   // the pen is not being lifted
    OSK_TOUCH_LIFT = 1,   // lifted, neither a tap nor a swipe
    OSK_TOUCH_TAP = 2,    // a tap
    OSK_SWIPE_LEFT = 3,   // a swipe to the left: next page
    OSK_SWIPE_RIGHT = 4,  // a swipe to the right: previous page
    OSK_SWIPE_UP_DOWN = 5 // a swipe up or down: shift toggled
};

// One poll as the keyboard reads it.
struct osk_input {
    uint32_t buttons; // PAD_* bits of the buttons down after the poll
    uint32_t time_us; // the poll's time in microseconds, wrapping in 32 bits
    int touch;        // an osk_touch
    int touch_x;      // the touch point (where the pen was lifted)
    int touch_y;
};

// How long a held editing key waits before it gives its code again, and
// between repeats: the screens' own repeat rate.
const uint32_t OSK_REPEAT_US = 150000;

// Keyboard state, kept for the whole run (hiding the keyboard keeps it).
extern int osk_x; // keyboard square's top-left corner on the target
extern int osk_y;
extern int osk_page;  // 0, 1 or 2
extern int osk_shift; // 0 or 1
extern int osk_mode;  // (osk_shift + 2 * osk_page) mod 6
extern int osk_col;   // cell pointed at with the d-pad, 0..2 (1: centre)
extern int osk_row;
extern uint32_t osk_latch; // buttons of the previous pad call, directions cleared
// The last pad key was a repeat of a held key (a screen may take only the
// first press, as the browser does for the space key that opens an entry).
extern int osk_repeated;

// Sets the page and shift, and osk_mode with them.
void osk_set_page_shift(int page, int shift);
// Puts the square dx, dy from the bottom-right corner of a w x h target
// (negative: inwards).
void osk_place(int w, int h, int dx, int dy);

// The pad path: points the cell from the directions held and turns a newly
// pressed face button, L, R, MENU or SELECT into a key code (0: nothing).
// A held key gives its code again once more than OSK_REPEAT_US passed since
// it last did, with osk_repeated set: the screen takes it only when the
// key's command repeats.
int osk_pad_key(const osk_input& in);
// The touch path, for a poll that lifts the pen: a tap picks a character,
// swipes change page or shift. Does not move the pointed cell.
int osk_touch_key(const osk_input& in);
// 1 when the touch point lies strictly inside the keyboard square.
int osk_hit(int x, int y);
// Keeps the buttons held now from acting as a key until they are let go
// (the press that showed the keyboard).
void osk_latch_buttons(uint32_t buttons);
