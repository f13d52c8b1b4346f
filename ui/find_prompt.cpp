// The find field over the editor screen. The keyboard comes up with it:
// its keys type into the field (backspace, clear, enter confirms); MENU or
// SELECT hide the keyboard, and then A confirms, B or MENU cancel, SELECT
// shows the keyboard again. Unlike the file-name field it takes spaces,
// which a search across soft breaks needs.
#include "ui/find_prompt.h"

#include <cstring>

#include "display/font.h"
#include "display/screen.h"
#include "editor/search.h"
#include "input/pad.h"
#include "keyboard/layout.h"
#include "settings/settings.h"
#include "ui/osk_overlay.h"
#include "util/latin1.h"

// Where the field is drawn: a dark band along the top of the screen.
static const int FIELD_X = 4;
static const int FIELD_Y = 2;
static const int BAND_H = 13;
static const char LABEL[] = "Find: ";
// Last characters of the text shown (the label and the cursor take the rest).
static const int FIELD_SHOWN = 44;

static void field_draw(screen_redraw backdrop, const char* text, const osk_overlay& keyboard)
{
    backdrop();
    fill_box(0, 0, SCREEN_W - 1, BAND_H, map_rgb(0, 0, 0));
    select_font(0);
    char shown[sizeof LABEL + FIELD_SHOWN + 1];
    size_t n = std::strlen(text);
    const char* tail = n > (size_t)FIELD_SHOWN ? text + n - FIELD_SHOWN : text;
    size_t tail_len = n > (size_t)FIELD_SHOWN ? (size_t)FIELD_SHOWN : n;
    std::memcpy(shown, LABEL, sizeof LABEL - 1);
    std::memcpy(shown + sizeof LABEL - 1, tail, tail_len);
    shown[sizeof LABEL - 1 + tail_len] = '_';
    shown[sizeof LABEL + tail_len] = 0;
    draw_text(FIELD_X, FIELD_Y, shown, map_rgb(255, 255, 0));
    osk_overlay_draw(keyboard, active_settings.transparent);
    flip_screen();
}

// A key from the keyboard into the field. Returns 1 for enter.
static int field_key(char* text, int k)
{
    size_t n = std::strlen(text);
    if (k == KEY_ENTER)
        return 1;
    if (k == KEY_BACKSPACE) {
        if (n > 0)
            text[n - 1] = 0;
    } else if (k == KEY_CLEAR) {
        text[0] = 0;
    } else if (n < (size_t)SEARCH_MAX) {
        int c = 0;
        if (k >= 32 && k <= 126)
            c = k;
        else if ((k >> 8) == 0xC2 || (k >> 8) == 0xC3)
            c = fold_utf8(k >> 8, k & 0xFF);
        if (c) {
            text[n] = (char)c;
            text[n + 1] = 0;
        }
    }
    return 0;
}

int find_prompt(screen_redraw backdrop)
{
    char text[SEARCH_MAX + 1];
    std::memcpy(text, search_last, sizeof text);
    text[SEARCH_MAX] = 0;
    osk_overlay keyboard = {0};
    uint32_t last_buttons = 0, last_time = 0;
    pad_input in;
    pad_wait_release();
    // Every button is up: the keyboard takes the next press as a key.
    osk_overlay_show_after(keyboard, 0);
    int confirmed = 0;
    for (;;) {
        field_draw(backdrop, text, keyboard);
        pad_wait_change(in, last_buttons, last_time);
        if (keyboard.shown) {
            if (in.gesture && !osk_overlay_hit(in))
                continue;
            int k = osk_overlay_key(in);
            if (osk_overlay_hide_key(keyboard, k, last_buttons)) {
                continue;
            } else if (field_key(text, k)) {
                confirmed = 1;
                break;
            }
            continue;
        }
        uint32_t b = in.buttons;
        if (b & PAD_SELECT) {
            osk_overlay_show_after(keyboard, b);
        } else if (b & PAD_A) {
            confirmed = 1;
            break;
        } else if (b & (PAD_B | PAD_MENU)) {
            break;
        }
    }
    pad_wait_release();
    // Every button is up: the keyboard takes the next press as a key.
    osk_latch = 0;
    if (!confirmed || text[0] == 0)
        return 0;
    std::memcpy(search_last, text, sizeof text);
    return 1;
}
