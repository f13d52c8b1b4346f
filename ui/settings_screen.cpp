// The settings screen. Its twelve setting items come from the settings
// table (label, row, how the value is shown and stepped); four actions follow.
#include "ui/settings_screen.h"

#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "editor/lines.h"
#include "input/pad.h"
#include "settings/settings.h"
#include "ui/widgets.h"

#include <cstdio>
#include <cstring>

// What choosing an item does.
enum settings_action {
    ACT_SETTING, // change the setting as its look says
    ACT_LOAD,    // read the config file
    ACT_SAVE,    // apply, then write the config file
    ACT_RESET,   // the defaults
    ACT_BACK     // leave, applying the changes
};

// One item of the screen.
struct settings_entry {
    menu_item item;         // label and hit box
    int y;                  // row of the label
    settings_action action; // what choosing it does
    const setting_def* def; // the setting it changes, or null
};

static const int LABEL_X = 10;     // labels' column
static const int VALUE_X = 90;     // values' column
static const int VALUE_WIDTH = 32; // a value is filled to this width
static const int NOTICE_X = 170;   // where the screen's notices go
static const int NOTICE_Y = 80;
static const int ROW_H = 10;   // a row's height
static const int CHAR_W = 6;   // a character of the screen's 6x10 font
static const int FIRST_Y = 10; // the first setting's row

// The actions below the settings, each after an empty row where it has one.
static const struct {
    const char* label;      // the item's label
    int y;                  // its row
    settings_action action; // what it does
} action_items[] = {
    {"Load settings", 140, ACT_LOAD},
    {"Save settings", 150, ACT_SAVE},
    {"Reset settings", 160, ACT_RESET},
    {"Back to Menu", 180, ACT_BACK},
};
static_assert(SETTINGS_SHOWN + sizeof action_items / sizeof action_items[0] == SETTINGS_ITEMS,
              "every item has a row");

// The items in screen order: the shown settings by their row, then the actions.
static settings_entry settings_item[SETTINGS_ITEMS];

// Index of the selected item; "Save settings" at start, kept between visits.
static int settings_sel = 13;

static void items_build()
{
    if (settings_item[0].item.label)
        return;
    for (const setting_def& d : settings_table)
        if (d.row >= 0)
            settings_item[d.row] = {{d.label, 0, 0, 0, 0}, FIRST_Y + ROW_H * d.row, ACT_SETTING, &d};
    int i = SETTINGS_SHOWN;
    for (const auto& a : action_items)
        settings_item[i++] = {{a.label, 0, 0, 0, 0}, a.y, a.action, nullptr};
}

// The value text of an item and the colour it is drawn in.
static void value_text(const setting_def& d, char* out, int size, uint32_t& colour)
{
    int v = shown_settings.*d.shown;
    switch (d.look) {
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

// Draws the background, the items with their values and the selection, and
// sets the items' hit boxes; does not flip.
static void settings_draw()
{
    show_background(help_image);
    items_build();
    uint32_t cyan = map_rgb(0, 255, 255), white = map_rgb(255, 255, 255);
    for (int i = 0; i < SETTINGS_ITEMS; i++) {
        settings_entry& e = settings_item[i];
        uint32_t colour = i == settings_sel ? cyan : white;
        draw_text(LABEL_X, e.y, e.item.label, colour);
        menu_item_place(e.item, LABEL_X, e.y, ROW_H);
        if (!e.def)
            continue;
        char value[VALUE_WIDTH + 1];
        value_text(*e.def, value, sizeof value, colour);
        size_t len = std::strlen(value);
        pad_spaces(value, VALUE_WIDTH);
        draw_text(VALUE_X, e.y, value, colour);
        int v = shown_settings.*e.def->shown;
        if (e.def->look == LOOK_COLOUR && v >= 0 && v < PALETTE_SIZE) {
            // A colour's name is drawn in that colour on a ground it reads
            // well on, so that "black" is not lost on the dark picture.
            fill_box(VALUE_X - 1, e.y, CHAR_W * (int)len + 1, ROW_H - 1, palette_contrast(v));
            value[len] = 0;
            draw_text_plain(VALUE_X, e.y, value, colour);
        }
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

// Puts the defaults in force and on the screen, with a one-second notice.
static void settings_reset()
{
    settings_draw();
    settings_defaults();
    settings_fetch();
    settings_notice("Reset settings !", notice_red());
}

static void settings_load()
{
    int r = config_read();
    settings_draw();
    if (r == 0)
        settings_notice("Config file loaded !", notice_yellow());
    else
        settings_notice("Can't load config file !", notice_red());
    if (r == 0)
        settings_fetch();
}

static void settings_save()
{
    settings_commit();
    int r = config_write();
    settings_draw();
    if (r == 0)
        settings_notice("Config file saved !", notice_yellow());
    else
        settings_notice("Can't save config file !", notice_red());
}

// Carries out the selected item with direction d; 1 when the screen is to
// be left with the changes applied.
// Changes one setting of the screen's copy with direction d, as its look says.
static void setting_change(const setting_def& e, int d)
{
    int& v = shown_settings.*e.shown;
    switch (e.look) {
    case LOOK_CURSOR:
    case LOOK_YES_NO:
        toggle(v);
        return;
    case LOOK_FONT: {
        shown_settings_record& s = shown_settings;
        step(v, d, e.step_lo, e.step_hi);
        s.max_columns = SCREEN_W / font_table[s.font_size].width;
        s.max_rows = SCREEN_H / font_table[s.font_size].height;
        s.screen_w = s.max_columns;
        s.screen_h = s.max_rows;
        // Wrapped lines must fit the new width, or they would run off it.
        int limit = settings_wrap_limit(s.font_size, s.screen_w);
        if (s.wrap_w > limit)
            s.wrap_w = limit;
        return;
    }
    default:
        step(v, d, e.step_lo, e.step_bound ? shown_settings.*e.step_bound : e.step_hi);
        return;
    }
}

static int settings_act(int d, uint32_t& last_buttons)
{
    const settings_entry& e = settings_item[settings_sel];
    switch (e.action) {
    case ACT_SETTING:
        setting_change(*e.def, d);
        return 0;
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
    items_build();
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
