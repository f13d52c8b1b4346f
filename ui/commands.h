// The document commands of the main menu (New, Load, Save, Exit) with their
// questions and notices.
#pragma once
// Where the commands' notices and questions are drawn over the main menu.
const int MSG_X = 150;
const int MSG_Y = 60;

// Draws a whole screen without flipping.
typedef void (*screen_redraw)();
// The screen the commands' notices and questions are drawn over.
void cmd_backdrop(screen_redraw draw);

// 0 saved, or the overwrite question declined; non-zero when writing failed
// (an empty name or a directory fails at once).
int cmd_save();
// 1 when a file was loaded, else 0.
int cmd_load();
// A fresh document unless the user cancelled; always 0.
int cmd_new();
// Ends the program after the user confirms; 0 when declined.
int cmd_exit();
// At start-up, when the recovery file exists: asks whether to recover its
// text (X recover, B discard: the file is kept as inkquill.rec.old; any
// other button asks again) and rebuilds it. A damaged file is kept aside
// with a notice.
void cmd_recover();
