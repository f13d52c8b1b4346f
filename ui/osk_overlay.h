// The on-screen keyboard as an overlay of a screen: showing and hiding it,
// handing a poll to the keyboard model, and drawing it in place. Every
// screen with a keyboard (the editor, the main menu's file-name field, the
// browser, the find field) uses it.
#pragma once
#include "keyboard/osk_state.h"

#include <cstdint>

struct pad_input;

// One screen's keyboard.
struct osk_overlay {
    int shown; // the keyboard is drawn and takes the pad
};

// Where the keyboard sits, from the screen's bottom-right corner.
const int OSK_INSET = -20;

// The keyboard's reading of one poll.
osk_input osk_overlay_input(const pad_input& in);
// The pad path of the keyboard (osk_pad_key) for one poll.
int osk_overlay_pad_key(const pad_input& in);
// 1 when the poll's touch point lies strictly inside the keyboard square.
int osk_overlay_hit(const pad_input& in);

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
