// The settings in force, the copy the settings screen edits, the shared path
// block, and the key=value config file that stores them.
#pragma once

const int PATH_SIZE = 512; // bytes of every path string, terminator included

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
int config_read();
int config_write();
void settings_commit();
void settings_fetch();
// text_dir's default: app_dir followed by "/txt/" (cut to fit).
void settings_default_text_dir();

// Writes dir, a "/" unless dir already ends in one (or is empty), and name
// into out (size bytes). Returns 0, or 1 with out emptied when it would not fit.
int path_join(char* out, int size, const char* dir, const char* name);
