// The document commands of the main menu (New, Load, Save, Exit) with their
// questions and notices, and the message box they and the settings screen
// draw over their own screens.
#pragma once
#include <cstdint>

struct pad_input;

// Where the commands' messages are drawn; a second line goes 10 pixels lower.
const int MSG_X = 150;
const int MSG_Y = 60;
const int MSG_LINE = 10;

// Draws text (and second, when not null, one line lower) at (x, y) in colour
// over the screen the caller has just drawn, and flips. Without answer it is
// a notice: it stays one second and no input is read. With answer it is a
// question: it waits until every button is up, then for a press, which it
// leaves in *answer.
void msg_box(int x, int y, const char* text, const char* second, uint32_t colour, pad_input* answer);

// The overwrite question for a new document whose file exists: 1 go on,
// 0 cancel. Looks where saving will write.
int ask_overwrite();
// 0 saved, or the overwrite question declined; non-zero when writing failed.
int cmd_save();
// 1 go on (saved, or the changes are to be dropped), 0 cancel the command.
int ask_save_changes();
// 1 when a file was loaded, else 0.
int cmd_load();
// A fresh document unless the user cancelled; always 0.
int cmd_new();
// Ends the program after the user confirms; 0 when declined.
int cmd_exit();
