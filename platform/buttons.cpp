// The joystick button table.
#include "platform/buttons.h"

// Ties each joystick button's number to its script name and held bit. Rows must keep the order of
// joy_button, the index into the table: row 12 is JOY_A.
const joy_button_desc joy_buttons[JOY_COUNT] = {
    {"UP", PAD_UP},        {"UPLEFT", HELD_UP_LEFT},
    {"LEFT", PAD_LEFT},    {"DOWNLEFT", HELD_DOWN_LEFT},
    {"DOWN", PAD_DOWN},    {"DOWNRIGHT", HELD_DOWN_RIGHT},
    {"RIGHT", PAD_RIGHT},  {"UPRIGHT", HELD_UP_RIGHT},
    {"MENU", PAD_MENU},    {"SELECT", PAD_SELECT},
    {"L", PAD_L},          {"R", PAD_R},
    {"A", PAD_A},          {"B", PAD_B},
    {"X", PAD_X},          {"Y", PAD_Y},
    {"VOLUP", PAD_VOL_UP}, {"VOLDOWN", PAD_VOL_DOWN},
    {"CLICK", PAD_CLICK},
};
