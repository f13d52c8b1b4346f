// The settings screen: the twelve settings with their values, and loading,
// saving and resetting the config file. Changes reach the editor when the
// screen is left with MENU or "Back to Menu"; A drops them.
#pragma once

const int SETTINGS_ITEMS = 16; // twelve settings and four actions

// Index of the selected item; "Save settings" at start, kept between visits.
extern int settings_sel;

// Runs the screen until it is left; returns 1.
int settings_screen();
// Draws the background, the items with their values and the selection, and
// sets the items' hit boxes; does not flip.
void settings_draw();
// Puts the defaults in force and on the screen, with a one-second notice.
void settings_reset();
