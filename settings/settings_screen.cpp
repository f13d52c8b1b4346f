// The settings screen. Every item is a row of the table below: what it
// shows, which field of shown_settings it changes and within which range.
#include "settings/settings_screen.h"

#include "app/commands.h"
#include "app/main_menu.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "editor/lines.h"
#include "input/pad.h"
#include "settings/settings.h"

#include <cstdio>

// What choosing an item does.
enum settings_action {
    ACT_TOGGLE, // 0 <-> 1, anything else to 0
    ACT_STEP,   // one up or down within lo..hi, wrapping at both ends
    ACT_FONT,   // a step of the font, then the text area to its bounds
    ACT_LOAD,   // read the config file
    ACT_SAVE,   // apply, then write the config file
    ACT_RESET,  // the defaults
    ACT_BACK    // leave, applying the changes
};

// How an item's value is shown.
enum settings_look {
    LOOK_NONE,   // an action: no value
    LOOK_CURSOR, // "only on text" / "everywhere"
    LOOK_NUMBER, // "%d"
    LOOK_YES_NO, // "yes" / "no"
    LOOK_COLOUR, // the colour's name, drawn in that colour
    LOOK_FONT    // the font's name
};

// One item of the screen.
struct settings_entry {
    menu_item item;                        // label and hit box
    int y;                                 // row of the label
    settings_action action;                // what d does to it
    settings_look look;                    // how its value is shown
    int shown_settings_record::*field;     // the setting changed, or null
    int lo, hi;                            // range of a step
    int shown_settings_record::*bound;     // field holding hi instead, or null
};

typedef shown_settings_record S;

static settings_entry settings_item[SETTINGS_ITEMS] = {
    {{"Cursor     : ", 0, 0, 0, 0}, 10, ACT_TOGGLE, LOOK_CURSOR, &S::move_on_text, 0, 1, nullptr},
    {{"Width      : ", 0, 0, 0, 0}, 20, ACT_STEP, LOOK_NUMBER, &S::screen_w, 20, 0, &S::max_columns},
    {{"Height     : ", 0, 0, 0, 0}, 30, ACT_STEP, LOOK_NUMBER, &S::screen_h, 8, 0, &S::max_rows},
    {{"Word wrap  : ", 0, 0, 0, 0}, 40, ACT_TOGGLE, LOOK_YES_NO, &S::wrap_mode, 0, 1, nullptr},
    {{"Wrap width : ", 0, 0, 0, 0}, 50, ACT_STEP, LOOK_NUMBER, &S::wrap_w, 20, 200, nullptr},
    {{"Text color : ", 0, 0, 0, 0}, 60, ACT_STEP, LOOK_COLOUR, &S::fg_color, 0, 15, nullptr},
    {{"Back color : ", 0, 0, 0, 0}, 70, ACT_STEP, LOOK_COLOUR, &S::bg_color, 0, 16, nullptr},
    {{"Font size  : ", 0, 0, 0, 0}, 80, ACT_FONT, LOOK_FONT, &S::font_size, 0, FONT_COUNT - 1, nullptr},
    {{"Dos mode   : ", 0, 0, 0, 0}, 90, ACT_TOGGLE, LOOK_YES_NO, &S::dos_mode, 0, 1, nullptr},
    {{"Expand tab : ", 0, 0, 0, 0}, 100, ACT_TOGGLE, LOOK_YES_NO, &S::expand_tab, 0, 1, nullptr},
    {{"Tab size   : ", 0, 0, 0, 0}, 110, ACT_STEP, LOOK_NUMBER, &S::tab_stop, 1, 10, nullptr},
    {{"Transparent: ", 0, 0, 0, 0}, 120, ACT_TOGGLE, LOOK_YES_NO, &S::transparent, 0, 1, nullptr},
    {{"Load settings", 0, 0, 0, 0}, 140, ACT_LOAD, LOOK_NONE, nullptr, 0, 0, nullptr},
    {{"Save settings", 0, 0, 0, 0}, 150, ACT_SAVE, LOOK_NONE, nullptr, 0, 0, nullptr},
    {{"Reset settings", 0, 0, 0, 0}, 160, ACT_RESET, LOOK_NONE, nullptr, 0, 0, nullptr},
    {{"Back to Menu", 0, 0, 0, 0}, 180, ACT_BACK, LOOK_NONE, nullptr, 0, 0, nullptr},
};

static const int LABEL_X = 10;   // labels' column
static const int VALUE_X = 90;   // values' column
static const int VALUE_WIDTH = 32; // a value is filled to this width
static const int NOTICE_X = 170; // where the screen's notices go
static const int NOTICE_Y = 80;

int settings_sel = 13;

// The value text of an item and the colour it is drawn in.
static void value_text(const settings_entry& e, char* out, int size, uint32_t& colour)
{
    int v = shown_settings.*e.field;
    switch (e.look) {
    case LOOK_CURSOR:
        std::snprintf(out, (size_t)size, "%s", v ? "only on text" : "everywhere");
        break;
    case LOOK_YES_NO:
        std::snprintf(out, (size_t)size, "%s", v ? "yes" : "no");
        break;
    case LOOK_COLOUR:
        if (v >= 0 && v < PALETTE_SIZE) {
            std::snprintf(out, (size_t)size, "%s", colour_names[v]);
            colour = palette[v];
        } else {
            std::snprintf(out, (size_t)size, "%d", v);
        }
        break;
    case LOOK_FONT:
        if (v >= 0 && v < FONT_COUNT)
            std::snprintf(out, (size_t)size, "%s", font_table[v].name);
        else
            std::snprintf(out, (size_t)size, "%d", v);
        break;
    default:
        std::snprintf(out, (size_t)size, "%d", v);
        break;
    }
}

void settings_draw()
{
    show_background(help_image);
    uint32_t cyan = map_rgb(0, 255, 255), white = map_rgb(255, 255, 255);
    for (int i = 0; i < SETTINGS_ITEMS; i++) {
        settings_entry& e = settings_item[i];
        uint32_t colour = i == settings_sel ? cyan : white;
        draw_text(LABEL_X, e.y, e.item.label, colour);
        menu_item_place(e.item, LABEL_X, e.y, 10);
        if (e.look == LOOK_NONE)
            continue;
        char value[VALUE_WIDTH + 1];
        value_text(e, value, sizeof value, colour);
        pad_spaces(value, VALUE_WIDTH);
        draw_text(VALUE_X, e.y, value, colour);
    }
}

static void toggle(int& v)
{
    v = v == 0 ? 1 : 0;
}

// One step of v within lo..hi, wrapping; values from outside the range move
// by one until they wrap. Worked in 64 bits so no stored value overflows.
static void step(int& v, int d, int lo, int hi)
{
    long long n = (long long)v + d;
    if (d > 0 && n > hi)
        n = lo;
    if (d < 0 && n < lo)
        n = hi;
    v = (int)n;
}

// A notice over the settings screen.
static void settings_notice(const char* text, uint32_t colour)
{
    msg_box(NOTICE_X, NOTICE_Y, text, nullptr, colour, nullptr);
}

void settings_reset()
{
    settings_draw();
    settings_defaults();
    settings_fetch();
    settings_notice("Reset settings !", map_rgb(255, 0, 0));
}

static void settings_load()
{
    int r = config_read();
    settings_draw();
    if (r == 0)
        settings_notice("Config file loaded !", map_rgb(255, 255, 0));
    else
        settings_notice("Can't load config file !", map_rgb(255, 0, 0));
    if (r == 0)
        settings_fetch();
}

static void settings_save()
{
    settings_commit();
    int r = config_write();
    settings_draw();
    if (r == 0)
        settings_notice("Config file saved !", map_rgb(255, 255, 0));
    else
        settings_notice("Can't save config file !", map_rgb(255, 0, 0));
}

// Carries out the selected item with direction d; 1 when the screen is to
// be left with the changes applied.
static int settings_act(int d, uint32_t& last_buttons)
{
    settings_entry& e = settings_item[settings_sel];
    switch (e.action) {
    case ACT_TOGGLE:
        toggle(shown_settings.*e.field);
        return 0;
    case ACT_STEP:
        step(shown_settings.*e.field, d, e.lo, e.bound ? shown_settings.*e.bound : e.hi);
        return 0;
    case ACT_FONT: {
        shown_settings_record& s = shown_settings;
        step(s.font_size, d, e.lo, e.hi);
        s.max_columns = SCREEN_W / font_table[s.font_size].width;
        s.max_rows = SCREEN_H / font_table[s.font_size].height;
        s.screen_w = s.max_columns;
        s.screen_h = s.max_rows;
        return 0;
    }
    case ACT_LOAD:
        settings_load();
        last_buttons = 0;
        return 0;
    case ACT_SAVE:
        settings_save();
        last_buttons = 0;
        return 0;
    case ACT_RESET:
        settings_reset();
        return 0;
    default:
        return 1;
    }
}

// How the screen is left.
enum settings_leave { LEAVE_NOT, LEAVE_APPLYING, LEAVE_DROPPING };

int settings_screen()
{
    pad_wait_release();
    select_font(0);
    settings_fetch();
    uint32_t last_buttons = 0, last_time = 0;
    pad_input in;
    settings_leave leave = LEAVE_NOT;
    while (leave == LEAVE_NOT) {
        settings_draw();
        flip_screen();
        pad_wait_change(in, last_buttons, last_time);
        uint32_t b = in.buttons;
        for (int i = 0; i < SETTINGS_ITEMS; i++) {
            int h = menu_item_hit(settings_item[i].item, in);
            if (!h)
                continue;
            settings_sel = i;
            if (in.gesture & TOUCH_TAP)
                b |= h < 0 ? PAD_LEFT : PAD_RIGHT;
            break;
        }
        if (in.buttons & PAD_R) {
            settings_reset();
            leave = LEAVE_APPLYING;
        } else if (b & (PAD_X | PAD_B | PAD_LEFT | PAD_RIGHT)) {
            int d = (b & (PAD_X | PAD_RIGHT)) ? 1 : -1;
            if (settings_act(d, last_buttons))
                leave = LEAVE_APPLYING;
        } else if (b & PAD_UP) {
            settings_sel = settings_sel == 0 ? SETTINGS_ITEMS - 1 : settings_sel - 1;
        } else if (b & PAD_DOWN) {
            settings_sel = settings_sel == SETTINGS_ITEMS - 1 ? 0 : settings_sel + 1;
        } else if (b & PAD_A) {
            leave = LEAVE_DROPPING;
        } else if (b & PAD_MENU) {
            leave = LEAVE_APPLYING;
        }
    }
    if (leave == LEAVE_APPLYING)
        settings_commit();
    // The text area may have changed: bring the cursor and view inside it,
    // without taking the clamped column as the column vertical moves aim at.
    view_fix_column(0);
    view_fix_row();
    pad_wait_release();
    return 1;
}
