// The settings: one table of every setting (config key, field, default,
// bounds) from which the defaults, the config file and its clamps come; the
// settings in force; the shared path block.
#pragma once

const int PATH_SIZE = 512;       // bytes of every path string, terminator included
const int CONFIG_LINE_MAX = 511; // bytes of a config line without its line end

// The settings in force; field names are the config keys.
struct settings_record {
    int cpu_clock;    // stored in the file, no other effect
    int font_size;    // font_table index of the editor's font
    int transparent;  // the editor draws the keyboard see-through
    int dos_mode;     // CR LF line ends for new documents and files without a line end
    int expand_tab;   // tabs become tab_stop spaces on load and when typed
    int tab_stop;     // tab size
    int fg_color;     // palette index of the editor's text
    int bg_color;     // palette index of the editor's background (16: picture)
    int screen_w;     // text columns of the editor view
    int screen_h;     // text rows of the editor view
    int wrap_w;       // word wrap width
    int wrap_mode;    // word wrap on
    int move_on_text; // 1: cursor only over text; 0: everywhere
    int utf8_text;    // new documents and plain ASCII files are saved as UTF-8
    int completion;   // suggestions shown while typing on the keyboard: 0 (none), 1, 3 or 5
    int dictionary;   // completion's language: 0 English, 1 French, 2 German, 3 Spanish
};

// One setting as stored: its config key, its field, its default and the
// bounds a value read from the file is clamped to. The settings screen has
// its own rows (labels, how a value is shown and stepped) over the same
// fields.
struct setting_def {
    const char* key;             // config key (matched ignoring case)
    int settings_record::*field; // the setting in force
    int initial;                 // the default
    int lo, hi;                  // a value read from the file is clamped to these
};

// In the order the config file is written; kio_txtdir follows them.
extern const setting_def settings_table[];

extern settings_record active_settings;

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
// The text columns and rows font font_size fits on the screen (in range).
int settings_max_columns(int font_size);
int settings_max_rows(int font_size);
// The widest wrap width whose lines fit the text area: the text columns,
// at most as many as the font fits across the screen (font_size in range).
int settings_wrap_limit(int font_size, int screen_w);
