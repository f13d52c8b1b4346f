// The settings screen: the settings with their values, and loading,
// saving and resetting the config file. Changes reach the editor when the
// screen is left with MENU or "Back to Menu"; A drops them.
#pragma once

// Runs the screen until it is left; returns 1.
int settings_screen();
