// The keyboard's state and the mapping of one pad or touch poll to one key
// code of the layouts.
#include "keyboard/osk_state.h"

#include "keyboard/layout.h"

static const uint32_t FACE_BUTTONS = PAD_Y | PAD_A | PAD_X | PAD_B;
static const int PAGES = 3; // pages of the layouts, each with and without shift

int osk_x = 0;
int osk_y = 0;
int osk_page = 0;
int osk_shift = 0;
int osk_mode = 0;
int osk_col = 1;
int osk_row = 1;
uint32_t osk_latch = 0;
int osk_repeated = 0;

// The face button key last produced, the buttons held then and when it last
// acted, for its repeat while exactly those stay held.
static int held_key = 0;
static uint32_t held_key_buttons = 0;
static uint32_t held_key_time = 0;

void osk_set_page_shift(int page, int shift)
{
    osk_page = page;
    osk_shift = shift;
    osk_mode = (osk_shift + 2 * osk_page) % OSK_MODES;
}

void osk_place(int w, int h, int dx, int dy)
{
    osk_x = w + dx - OSK_SIZE;
    osk_y = h + dy - OSK_SIZE;
}

int osk_pad_key(const osk_input& in)
{
    uint32_t b = in.buttons;
    int col = 1 - ((b & PAD_LEFT) ? 1 : 0) + ((b & PAD_RIGHT) ? 1 : 0);
    int row = 1 - ((b & PAD_UP) ? 1 : 0) + ((b & PAD_DOWN) ? 1 : 0);
    osk_col = col;
    osk_row = row;

    int key = 0;
    int slot = (b & PAD_Y) ? 0 : (b & PAD_A) ? 1 : (b & PAD_X) ? 2 : 3;
    osk_repeated = 0;
    if (osk_latch != 0) {
        // The same key still held, nothing else pressed since: it gives its
        // code again at the key-repeat rate, by the clock (the screen takes
        // the repeat only for a key whose command repeats).
        int same = (b & FACE_BUTTONS) && (b & ~(uint32_t)PAD_DIRECTIONS) == held_key_buttons &&
                   osk_layout[osk_mode][row][col][slot] == held_key;
        if (same && held_key != 0 && in.time_us - held_key_time > OSK_REPEAT_US) {
            key = held_key;
            held_key_time = in.time_us;
            osk_repeated = 1;
        }
    } else if (b & FACE_BUTTONS) {
        key = osk_layout[osk_mode][row][col][slot];
        held_key = key;
        held_key_buttons = b & ~(uint32_t)PAD_DIRECTIONS;
        held_key_time = in.time_us;
    } else if (b & PAD_L) {
        osk_set_page_shift((osk_page + 1) % PAGES, osk_shift);
    } else if (b & PAD_R) {
        osk_set_page_shift(osk_page, osk_shift ^ 1);
    } else if (b & PAD_MENU) {
        key = OSK_MENU;
    } else if (b & PAD_SELECT) {
        key = OSK_SELECT;
    }
    osk_latch = b & ~(uint32_t)PAD_DIRECTIONS;
    return key;
}

int osk_hit(int x, int y)
{
    return osk_x < x && x < osk_x + OSK_SIZE && osk_y < y && y < osk_y + OSK_SIZE;
}

int osk_touch_key(const osk_input& in)
{
    if (!osk_hit(in.touch_x, in.touch_y))
        return 0;
    int dx = in.touch_x - osk_x;
    int dy = in.touch_y - osk_y;
    switch (in.touch) {
    case OSK_TOUCH_TAP: {
        int ix = (dx % OSK_CELL) * 3 / OSK_CELL;
        int iy = (dy % OSK_CELL) * 3 / OSK_CELL;
        int slot;
        if (ix == 1 && iy == 0)
            slot = 0;
        else if (ix == 0 && iy == 1)
            slot = 1;
        else if (ix == 1 && iy == 2)
            slot = 2;
        else if (ix == 2 && iy == 1)
            slot = 3;
        else
            return 0; // the centre and the corners of a cell pick nothing
        return osk_layout[osk_mode][dy / OSK_CELL][dx / OSK_CELL][slot];
    }
    case OSK_SWIPE_LEFT:
        osk_set_page_shift((osk_page + 1) % PAGES, osk_shift);
        break;
    case OSK_SWIPE_RIGHT:
        osk_set_page_shift((osk_page + 2) % PAGES, osk_shift);
        break;
    case OSK_SWIPE_UP_DOWN:
        osk_set_page_shift(osk_page, osk_shift ^ 1);
        break;
    default:
        break;
    }
    return 0;
}

void osk_latch_buttons(uint32_t buttons)
{
    osk_latch = buttons & ~(uint32_t)PAD_DIRECTIONS;
}
