// The console's joystick buttons: their numbers (the console's numbering,
// which SDL's joystick events and the pad device both use), the names the
// replay scripts give them, and the bit each sets in the pad's held mask.
// The desktop keys, the script parser and the pad poll all read this table.
#pragma once
#include <cstdint>

// Joystick button numbers.
enum joy_button {
    JOY_UP,
    JOY_UPLEFT,
    JOY_LEFT,
    JOY_DOWNLEFT,
    JOY_DOWN,
    JOY_DOWNRIGHT,
    JOY_RIGHT,
    JOY_UPRIGHT,
    JOY_MENU,
    JOY_SELECT,
    JOY_L,
    JOY_R,
    JOY_A,
    JOY_B,
    JOY_X,
    JOY_Y,
    JOY_VOLUP,
    JOY_VOLDOWN,
    JOY_CLICK,
    JOY_COUNT
};

// Button bits of pad_input::buttons.
enum : uint32_t {
    PAD_UP = 0x0001,
    PAD_RIGHT = 0x0002,
    PAD_DOWN = 0x0004,
    PAD_LEFT = 0x0008,
    PAD_Y = 0x0010,
    PAD_B = 0x0020,
    PAD_X = 0x0040,
    PAD_A = 0x0080,
    PAD_MENU = 0x0100,
    PAD_SELECT = 0x0200,
    PAD_L = 0x0400,
    PAD_R = 0x0800,
    PAD_CLICK = 0x1000,
    PAD_VOL_UP = 0x2000,
    PAD_VOL_DOWN = 0x4000,
    PAD_DIRECTIONS = PAD_UP | PAD_RIGHT | PAD_DOWN | PAD_LEFT
};

// Held-mask bits of the four diagonal switches, above the reported bits:
// the pad folds each into its two directions when it reports.
enum : uint32_t {
    HELD_UP_RIGHT = 1u << 16,
    HELD_UP_LEFT = 1u << 17,
    HELD_DOWN_RIGHT = 1u << 18,
    HELD_DOWN_LEFT = 1u << 19,
    REPORTED_BITS = 0x7FFF
};

// One joystick button.
struct joy_button_desc {
    const char* name; // its name in replay scripts
    uint32_t held;    // its bit in the pad's held mask
};

// Indexed by joy_button.
extern const joy_button_desc joy_buttons[JOY_COUNT];
