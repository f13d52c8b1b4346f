// The main menu: a list of eight items over the menu picture, driven by the
// pad, taps, and for the file name the on-screen keyboard.
#include "ui/main_menu.h"

#include "display/font.h"
#include "display/screen.h"
#include "input/pad.h"
#include "keyboard/layout.h"
#include "settings/settings.h"
#include "ui/commands.h"
#include "ui/help_viewer.h"
#include "ui/osk_overlay.h"
#include "ui/settings_screen.h"
#include "ui/widgets.h"
#include "util/latin1.h"

#include <cstring>

// Indices of the menu items.
enum { ITEM_FILE, ITEM_HELP, ITEM_NEW, ITEM_LOAD, ITEM_SAVE, ITEM_SETTINGS, ITEM_BACK, ITEM_EXIT };

// The items in drawing order, with the row and colour of each.
static struct {
    menu_item item; // label and hit box
    int y;          // row of the label
    int r, g, b;    // colour when not selected
} menu_items[MENU_ITEMS] = {
    {{"File: ", 0, 0, 0, 0}, 10, 255, 255, 255}, {{"Help", 0, 0, 0, 0}, 30, 0, 255, 0},
    {{"New", 0, 0, 0, 0}, 50, 255, 255, 255},    {{"Load", 0, 0, 0, 0}, 60, 255, 255, 255},
    {{"Save", 0, 0, 0, 0}, 70, 255, 255, 255},   {{"Settings", 0, 0, 0, 0}, 90, 255, 255, 255},
    {{"Back", 0, 0, 0, 0}, 100, 255, 255, 255},  {{"Exit", 0, 0, 0, 0}, 120, 255, 0, 0},
};

static const int MENU_X = 10;     // labels' column
static const int FIELD_X = 50;    // the file-name field's column
static const int MENU_ROW_H = 10; // height of a row

// Index of the selected item; "New" at start, kept between visits.
static int menu_sel = ITEM_NEW;

// The field's text: the name's last characters, a cursor when selected.
static void field_text(char* out, int selected)
{
    size_t len = strnlen(file_path, PATH_SIZE - 1);
    const char* shown = file_path;
    if (len > (size_t)MENU_FIELD_SHOWN) {
        shown = file_path + len - MENU_FIELD_SHOWN;
        len = MENU_FIELD_SHOWN;
    }
    std::memcpy(out, shown, len);
    out[len] = 0;
    if (selected)
        std::strcat(out, "_");
    pad_spaces(out, MENU_FIELD_WIDTH);
}

void draw_menu()
{
    show_background(menu_image);
    uint32_t cyan = map_rgb(0, 255, 255);
    for (int i = 0; i < MENU_ITEMS; i++) {
        menu_item& item = menu_items[i].item;
        uint32_t colour = i == menu_sel ? cyan : map_rgb(menu_items[i].r, menu_items[i].g, menu_items[i].b);
        draw_text(MENU_X, menu_items[i].y, item.label, colour);
        menu_item_place(item, MENU_X, menu_items[i].y, MENU_ROW_H);
        if (i == ITEM_FILE) {
            char field[PATH_SIZE];
            field_text(field, menu_sel == ITEM_FILE);
            draw_text(FIELD_X, menu_items[i].y, field, colour);
        }
    }
}

// Removes the file name's last character.
static void name_delete_last()
{
    size_t len = strnlen(file_path, PATH_SIZE - 1);
    if (len > 0)
        file_path[len - 1] = 0;
}

// Appends one byte to the file name while it has room.
static void name_append(int byte)
{
    size_t len = strnlen(file_path, PATH_SIZE - 1);
    if (len >= (size_t)MENU_NAME_MAX)
        return;
    file_path[len] = (char)byte;
    file_path[len + 1] = 0;
}

// A key code of the keyboard applied to the file name. Accented letters
// arrive as UTF-8 pairs and are stored as the document stores them: one
// Latin-1 byte.
static void name_key(int k)
{
    if (k == KEY_BACKSPACE)
        name_delete_last();
    else if (k == KEY_CLEAR)
        file_path[0] = 0;
    else if (k > 32 && k <= 127)
        name_append(k);
    else if ((k >> 8) == 0xC2 || (k >> 8) == 0xC3)
        name_append(fold_utf8(k >> 8, k & 0xFF));
}

// What the loop does after one handled input.
enum menu_next { MENU_STAY, MENU_LEAVE };

// Acts on the selected item for X (direction +1) or B (direction -1).
static menu_next menu_act(int direction, uint32_t& last_buttons)
{
    switch (menu_sel) {
    case ITEM_FILE:
        if (direction < 0)
            name_delete_last();
        return MENU_STAY;
    case ITEM_HELP:
        help_screen();
        last_buttons = 0;
        return MENU_STAY;
    case ITEM_NEW:
        cmd_new();
        pad_wait_release();
        return MENU_LEAVE;
    case ITEM_LOAD:
        if (cmd_load()) {
            pad_wait_release();
            return MENU_LEAVE;
        }
        return MENU_STAY;
    case ITEM_SAVE:
        cmd_save();
        return MENU_STAY;
    case ITEM_SETTINGS:
        settings_screen();
        last_buttons = 0;
        return MENU_STAY;
    case ITEM_BACK:
        pad_wait_release();
        return MENU_LEAVE;
    default:
        cmd_exit();
        return MENU_STAY;
    }
}

static menu_next menu_buttons(uint32_t b, osk_overlay& keyboard, uint32_t& last_buttons)
{
    if (b & (PAD_X | PAD_B))
        return menu_act((b & (PAD_X | PAD_RIGHT)) ? 1 : -1, last_buttons);
    if (b & PAD_SELECT) {
        osk_overlay_show_after(keyboard, b);
    } else if (b & PAD_UP) {
        menu_sel = menu_sel == 0 ? MENU_ITEMS - 1 : menu_sel - 1;
    } else if (b & PAD_DOWN) {
        menu_sel = menu_sel == MENU_ITEMS - 1 ? 0 : menu_sel + 1;
    } else if (b & (PAD_A | PAD_MENU)) {
        pad_wait_release();
        return MENU_LEAVE;
    }
    return MENU_STAY;
}

// Selects the item under the touch point; a tap on it acts as X. 1 when an
// item was touched.
static int menu_touch(const pad_input& in, uint32_t& b)
{
    for (int i = 0; i < MENU_ITEMS; i++)
        if (menu_item_hit(menu_items[i].item, in)) {
            menu_sel = i;
            if (in.gesture & TOUCH_TAP)
                b |= PAD_X;
            return 1;
        }
    return 0;
}

void main_menu()
{
    pad_wait_release();
    select_font(0);
    cmd_backdrop(draw_menu);
    osk_overlay keyboard = {0};
    uint32_t last_buttons = 0, last_time = 0;
    pad_input in;
    for (;;) {
        draw_menu();
        osk_overlay_draw(keyboard, 0);
        flip_screen();
        pad_wait_change(in, last_buttons, last_time);

        uint32_t b = in.buttons;
        int hit = menu_touch(in, b);
        if (!hit && keyboard.shown) {
            int k = osk_overlay_key(in);
            if (!osk_overlay_hide_key(keyboard, k, last_buttons))
                name_key(k);
            continue;
        }
        if (menu_buttons(b, keyboard, last_buttons) == MENU_LEAVE)
            return;
    }
}
