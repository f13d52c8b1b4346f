// The settings: one table of every setting (config key, field, default,
// bounds, how the settings screen shows it) from which the defaults, the
// config file, the clamps and the screen's copy all come; the settings in
// force and that copy; the shared path block.
#pragma once

const int PATH_SIZE = 512;       // bytes of every path string, terminator included
const int CONFIG_LINE_MAX = 511; // bytes of a config line without its line end

// The settings in force; field names are the config keys.
struct settings_record {
    int cpu_clock;    // stored in the file, no other effect
    int font_size;    // font_table index of the editor's font
    int transparent;  // the editor draws the keyboard see-through
    int dos_mode;     // save with CR LF line ends
    int expand_tab;   // tabs become tab_stop spaces on load and when typed
    int tab_stop;     // tab size
    int fg_color;     // palette index of the editor's text
    int bg_color;     // palette index of the editor's background (16: picture)
    int screen_w;     // text columns of the editor view
    int screen_h;     // text rows of the editor view
    int wrap_w;       // word wrap width
    int wrap_mode;    // word wrap on
    int move_on_text; // 1: cursor only over text; 0: everywhere
};

// The copy the settings screen shows and changes.
struct shown_settings_record {
    int font_size;
    int transparent;
    int dos_mode;
    int expand_tab;
    int tab_stop;
    int fg_color;
    int bg_color;
    int screen_w;
    int screen_h;
    int wrap_w;
    int wrap_mode;
    int move_on_text;
    int max_columns; // 320 / width of the shown font
    int max_rows;    // 240 / height of the shown font
};

// How the settings screen shows a setting, and so what choosing it does.
enum setting_look {
    LOOK_HIDDEN, // not on the screen
    LOOK_CURSOR, // "only on text" / "everywhere"; toggled
    LOOK_YES_NO, // "yes" / "no"; toggled
    LOOK_NUMBER, // "%d"; stepped
    LOOK_COLOUR, // the colour's name drawn in that colour; stepped
    LOOK_FONT    // the font's name; stepped, then the text area fits the font
};

// One setting.
struct setting_def {
    const char* key;                        // config key (matched ignoring case)
    int settings_record::*field;            // the setting in force
    int shown_settings_record::*shown;      // its copy on the settings screen, or null
    int initial;                            // the default
    int lo, hi;                             // a value read from the file is clamped to these
    setting_look look;                      // how the screen shows it
    int row;                                // its row among the screen's settings, -1 for none
    const char* label;                      // the screen's label
    int step_lo, step_hi;                   // the range the screen steps in, wrapping
    int shown_settings_record::*step_bound; // the field holding step_hi instead, or null
};

const int SETTINGS_COUNT = 13; // numeric settings (kio_txtdir is the fourteenth)
const int SETTINGS_SHOWN = 12; // settings on the screen
// In the order the config file is written.
extern const setting_def settings_table[SETTINGS_COUNT];

extern settings_record active_settings;
extern shown_settings_record shown_settings;

// The path block shared by the shell and the document model.
extern char app_dir[PATH_SIZE];   // working directory at start
extern char text_dir[PATH_SIZE];  // directory of text files
extern char file_path[PATH_SIZE]; // path of the current document
extern int doc_modified;          // changed since loaded, saved or made new
extern int doc_is_new;            // made by doc_new and not saved since

// Zeroes the path block and active_settings together.
void settings_zero();
void settings_defaults();
// Reads the config file over active_settings and text_dir. 0 read; 1 when it
// cannot be opened or read (nothing changed). Malformed and over-long lines
// are skipped; numbers are clamped to the table's bounds, and the wrap width
// to settings_wrap_limit.
int config_read();
// Writes the config file atomically. 0 written; 1 on failure (the old file
// stays), also when text_dir would make a line the reader could not take.
int config_write();
void settings_commit();
void settings_fetch();
// The widest wrap width whose lines fit the text area: the text columns,
// at most as many as the font fits across the screen (font_size in range).
int settings_wrap_limit(int font_size, int screen_w);
