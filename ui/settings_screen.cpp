// The settings screen. Its setting rows (field, label, how the value is shown
// and stepped) give the order and the positions; four actions follow. The
// screen changes a copy of the settings, put in force when it is left.
#include "ui/settings_screen.h"

#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "editor/lines.h"
#include "editor/view.h"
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

// How the screen shows a setting, and so what choosing it does.
enum setting_look {
    LOOK_CURSOR, // "only on text" / "everywhere"; toggled
    LOOK_YES_NO, // "yes" / "no"; toggled
    LOOK_NUMBER, // "%d"; stepped
    LOOK_COLOUR, // the colour's name drawn in that colour; stepped
    LOOK_FONT,   // the font's name; stepped, then the text area fits the font
    LOOK_COUNT   // "off" or how many suggestions: 0, 1, 3, 5; stepped through those
};

// The settings as the screen shows and changes them, with the text area's
// bounds for the font shown.
struct shown_settings_record {
    settings_record values; // the screen's copy of the settings
    int max_columns;        // 320 / width of the shown font
    int max_rows;           // 240 / height of the shown font
};

// One setting of the screen.
struct setting_row {
    int settings_record::*field;            // the setting it shows and changes
    const char* label;                      // its label
    setting_look look;                      // how it is shown and changed
    int step_lo, step_hi;                   // the range it steps in, wrapping
    int shown_settings_record::*step_bound; // the field holding step_hi instead, or null
};

typedef settings_record A;
typedef shown_settings_record S;

// The settings in screen order, one row each.
static const setting_row setting_rows[] = {
    {&A::move_on_text, "Cursor     : ", LOOK_CURSOR, 0, 1, nullptr},
    {&A::screen_w, "Width      : ", LOOK_NUMBER, 20, 0, &S::max_columns},
    {&A::screen_h, "Height     : ", LOOK_NUMBER, 8, 0, &S::max_rows},
    {&A::wrap_mode, "Word wrap  : ", LOOK_YES_NO, 0, 1, nullptr},
    {&A::wrap_w, "Wrap width : ", LOOK_NUMBER, 20, 200, nullptr},
    {&A::fg_color, "Text color : ", LOOK_COLOUR, 0, PALETTE_IMAGE - 1, nullptr}, // a solid colour
    {&A::bg_color, "Back color : ", LOOK_COLOUR, 0, PALETTE_IMAGE, nullptr},     // or the picture
    {&A::font_size, "Font size  : ", LOOK_FONT, 0, FONT_COUNT - 1, nullptr},
    {&A::dos_mode, "Dos mode   : ", LOOK_YES_NO, 0, 1, nullptr},
    {&A::expand_tab, "Expand tab : ", LOOK_YES_NO, 0, 1, nullptr},
    {&A::tab_stop, "Tab size   : ", LOOK_NUMBER, 1, 10, nullptr},
    {&A::transparent, "Transparent: ", LOOK_YES_NO, 0, 1, nullptr},
    {&A::utf8_text, "UTF-8 text : ", LOOK_YES_NO, 0, 1, nullptr},
    {&A::completion, "Completion : ", LOOK_COUNT, 0, 5, nullptr},
};
static const int ROW_COUNT = sizeof setting_rows / sizeof setting_rows[0];

// One item of the screen.
struct settings_entry {
    menu_item item;         // label and hit box
    int y;                  // row of the label
    settings_action action; // what choosing it does
    const setting_row* row; // the setting it changes, or null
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
    int gap;                // empty rows above it
    settings_action action; // what it does
    int first;              // selected when the screen is first opened
} action_items[] = {
    {"Load settings", 0, ACT_LOAD, 0},
    {"Save settings", 0, ACT_SAVE, 1},
    {"Reset settings", 0, ACT_RESET, 0},
    {"Back to Menu", 1, ACT_BACK, 0},
};
static const int ITEM_COUNT = ROW_COUNT + sizeof action_items / sizeof action_items[0];

// The items in screen order: the settings, then the actions.
static settings_entry settings_item[ITEM_COUNT];

// Index of the selected item, kept between visits; -1 until the items are
// built, which select the action marked first.
static int settings_sel = -1;

static shown_settings_record shown_settings;

static void items_build()
{
    if (settings_item[0].item.label)
        return;
    int line = 0;
    for (int i = 0; i < ROW_COUNT; i++, line++)
        settings_item[i] = {
            {setting_rows[i].label, 0, 0, 0, 0}, FIRST_Y + ROW_H * line, ACT_SETTING, &setting_rows[i]};
    int i = ROW_COUNT;
    for (const auto& a : action_items) {
        line += a.gap;
        if (a.first && settings_sel < 0)
            settings_sel = i;
        settings_item[i++] = {{a.label, 0, 0, 0, 0}, FIRST_Y + ROW_H * line++, a.action, nullptr};
    }
}

// The settings in force as the screen's copy, with the bounds of its font.
static void settings_fetch()
{
    shown_settings.values = active_settings;
    shown_settings.max_columns = settings_max_columns(active_settings.font_size);
    shown_settings.max_rows = settings_max_rows(active_settings.font_size);
}

// The screen's copy of every setting it shows put in force.
static void settings_commit()
{
    for (const setting_row& r : setting_rows)
        active_settings.*r.field = shown_settings.values.*r.field;
}

// The value text of an item and the colour it is drawn in.
static void value_text(const setting_row& d, char* out, int size, uint32_t& colour)
{
    int v = shown_settings.values.*d.field;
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
    case LOOK_COUNT:
        if (v == 0)
            std::snprintf(out, (size_t)size, "off");
        else
            std::snprintf(out, (size_t)size, "%d", v);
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
    for (int i = 0; i < ITEM_COUNT; i++) {
        settings_entry& e = settings_item[i];
        uint32_t colour = i == settings_sel ? cyan : white;
        draw_text(LABEL_X, e.y, e.item.label, colour);
        menu_item_place(e.item, LABEL_X, e.y, ROW_H);
        if (!e.row)
            continue;
        char value[VALUE_WIDTH + 1];
        value_text(*e.row, value, sizeof value, colour);
        size_t len = std::strlen(value);
        pad_spaces(value, VALUE_WIDTH);
        draw_text(VALUE_X, e.y, value, colour);
        int v = shown_settings.values.*e.row->field;
        if (e.row->look == LOOK_COLOUR && v >= 0 && v < PALETTE_SIZE) {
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
static void setting_change(const setting_row& e, int d)
{
    int& v = shown_settings.values.*e.field;
    switch (e.look) {
    case LOOK_CURSOR:
    case LOOK_YES_NO:
        toggle(v);
        return;
    case LOOK_FONT: {
        shown_settings_record& t = shown_settings;
        settings_record& s = t.values;
        step(v, d, e.step_lo, e.step_hi);
        t.max_columns = settings_max_columns(s.font_size);
        t.max_rows = settings_max_rows(s.font_size);
        s.screen_w = t.max_columns;
        s.screen_h = t.max_rows;
        // Wrapped lines must fit the new width, or they would run off it.
        int limit = settings_wrap_limit(s.font_size, s.screen_w);
        if (s.wrap_w > limit)
            s.wrap_w = limit;
        return;
    }
    case LOOK_COUNT: {
        // The counts offered, in order; a value between them (from the
        // file) moves to the next one offered.
        static const int counts[] = {0, 1, 3, 5};
        const int n = (int)(sizeof counts / sizeof counts[0]);
        int at = 0;
        while (at < n && counts[at] < v)
            at++;
        if (d > 0)
            at = (at < n && counts[at] == v) ? (at + 1) % n : at % n;
        else
            at = (at + n - 1) % n;
        v = counts[at];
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
        setting_change(*e.row, d);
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
        for (int i = 0; i < ITEM_COUNT; i++) {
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
            settings_sel = settings_sel == 0 ? ITEM_COUNT - 1 : settings_sel - 1;
        } else if (b & PAD_DOWN) {
            settings_sel = settings_sel == ITEM_COUNT - 1 ? 0 : settings_sel + 1;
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
