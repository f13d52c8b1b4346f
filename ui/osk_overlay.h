// The on-screen keyboard as an overlay of a screen: showing and hiding it,
// turning a pad or touch poll into a key code, and drawing it in place. Every
// screen with a keyboard (the editor, the main menu's file-name field, the
// browser) uses it.
#pragma once
#include <cstdint>

struct pad_input;

// One screen's keyboard.
struct osk_overlay {
    int shown; // the keyboard is drawn and takes the pad
};

// Where the keyboard sits, from the screen's bottom-right corner.
const int OSK_INSET = -20;

// The last pad key was a repeat of a held key (a screen may take only the
// first press, as the browser does for the space key that opens an entry).
extern int osk_repeated;

// The pad path: points the cell from the directions held and turns a newly
// pressed face button, L, R, MENU or SELECT into a key code (0: nothing).
// A held key that osk_key_repeats gives its code again once more than
// PAD_REPEAT_US of the poll clock passed since it last did (osk_repeated set).
int osk_pad_key(const pad_input& in);
// Whether a held key repeats: backspace, space and the cursor codes; the
// characters do not.
int osk_key_repeats(int code);
// The touch path, for a poll whose gesture has TOUCH_RELEASED: a tap picks a
// character, swipes change page or shift. Does not move the pointed cell.
int osk_touch_key(const pad_input& in);
// 1 when the touch point lies strictly inside the keyboard square.
int osk_hit(const pad_input& in);

// Shows the keyboard for the press held in buttons, which is kept from
// reaching it as a key: a SELECT held past one repeat, or let go after the
// direction pressed with it, would otherwise hide it again at once.
void osk_overlay_show_after(osk_overlay& o, uint32_t buttons);
// The key code of a poll: the touch path on the poll that lifts the pen,
// the pad path on any other.
int osk_overlay_key(const pad_input& in);
// Hides the keyboard when k is its hide key (MENU or SELECT on it): waits
// for all buttons up and makes the screen's wait see the next press as new.
// Returns 1 when it hid.
int osk_overlay_hide_key(osk_overlay& o, int k, uint32_t& last_buttons);
// Draws the keyboard in its place when shown; see_through picks the
// see-through face at rest.
void osk_overlay_draw(const osk_overlay& o, int see_through);
