// The settings table, the two settings records, their defaults, and the
// key=value config file in the program directory. The file is read
// strictly (a value must be a whole decimal number; malformed, unknown and
// over-long lines are skipped) and written atomically, so a failed write
// never loses the settings stored before.
#include "settings/settings.h"

#include "util/atomic_file.h"
#include "util/cells.h"
#include "util/file_read.h"
#include "util/path.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

settings_record active_settings;
shown_settings_record shown_settings;
char app_dir[PATH_SIZE];
char text_dir[PATH_SIZE];
char file_path[PATH_SIZE];
int doc_modified;
int doc_is_new;

static const char* const CONFIG_NAME = "inkquill.cfg";
static const char* const TEXT_DIR_KEY = "kio_txtdir";
static const char* const TEXT_DIR_DEFAULT = "txt/"; // inside app_dir

// The text area of font 0 on the screen: the default size of the view.
static const int DEFAULT_COLUMNS = SCREEN_W / font_cells[0].width;
static const int DEFAULT_ROWS = SCREEN_H / font_cells[0].height;
// Bounds that keep a hand-edited number from overflowing the cursor and
// view arithmetic; the screen offers far less.
static const int CELLS_MAX = 100000;
static const int WRAP_MAX = 0xFFFE;
static const int PALETTE_LAST = 16;
// A setting read and written without other bounds than its field's.
static const int ANY_LO = INT_MIN;
static const int ANY_HI = INT_MAX;

typedef settings_record A;
typedef shown_settings_record S;

const setting_def settings_table[SETTINGS_COUNT] = {
    // key, field, shown, default, lo, hi, look, row, label, step lo, step hi, step bound
    {"dos_mode", &A::dos_mode, &S::dos_mode, 1, ANY_LO, ANY_HI, LOOK_YES_NO, 8, "Dos mode   : ", 0, 1,
     nullptr},
    {"expand_tab", &A::expand_tab, &S::expand_tab, 0, ANY_LO, ANY_HI, LOOK_YES_NO, 9, "Expand tab : ", 0, 1,
     nullptr},
    {"fg_color", &A::fg_color, &S::fg_color, 1, 0, PALETTE_LAST, LOOK_COLOUR, 5, "Text color : ", 0, 15,
     nullptr},
    {"screen_w", &A::screen_w, &S::screen_w, DEFAULT_COLUMNS, 1, CELLS_MAX, LOOK_NUMBER, 1,
     "Width      : ", 20, 0, &S::max_columns},
    {"screen_h", &A::screen_h, &S::screen_h, DEFAULT_ROWS, 1, CELLS_MAX, LOOK_NUMBER, 2, "Height     : ", 8,
     0, &S::max_rows},
    {"wrap_mode", &A::wrap_mode, &S::wrap_mode, 1, ANY_LO, ANY_HI, LOOK_YES_NO, 3, "Word wrap  : ", 0, 1,
     nullptr},
    {"wrap_w", &A::wrap_w, &S::wrap_w, DEFAULT_COLUMNS, 1, WRAP_MAX, LOOK_NUMBER, 4, "Wrap width : ", 20, 200,
     nullptr},
    {"bg_color", &A::bg_color, &S::bg_color, 16, 0, PALETTE_LAST, LOOK_COLOUR, 6, "Back color : ", 0, 16,
     nullptr},
    {"tab_stop", &A::tab_stop, &S::tab_stop, 4, 1, 10, LOOK_NUMBER, 10, "Tab size   : ", 1, 10, nullptr},
    {"kio_font_size", &A::font_size, &S::font_size, 0, 0, FONT_COUNT - 1, LOOK_FONT, 7, "Font size  : ", 0,
     FONT_COUNT - 1, nullptr},
    {"kio_cpu_clock", &A::cpu_clock, nullptr, 500, ANY_LO, ANY_HI, LOOK_HIDDEN, -1, "", 0, 0, nullptr},
    {"transparent", &A::transparent, &S::transparent, 1, ANY_LO, ANY_HI, LOOK_YES_NO, 11, "Transparent: ", 0,
     1, nullptr},
    {"move_on_text", &A::move_on_text, &S::move_on_text, 1, ANY_LO, ANY_HI, LOOK_CURSOR, 0,
     "Cursor     : ", 0, 1, nullptr},
};

void settings_zero()
{
    std::memset(app_dir, 0, sizeof app_dir);
    std::memset(text_dir, 0, sizeof text_dir);
    std::memset(file_path, 0, sizeof file_path);
    doc_modified = 0;
    doc_is_new = 0;
    std::memset(&active_settings, 0, sizeof active_settings);
}

// app_dir followed by "/txt/" into dir; start-up keeps app_dir short enough,
// and a path that would not fit is left empty rather than cut.
static void default_text_dir(char* dir)
{
    path_join(dir, PATH_SIZE, app_dir, TEXT_DIR_DEFAULT);
}

void settings_defaults()
{
    for (const setting_def& d : settings_table)
        active_settings.*d.field = d.initial;
    default_text_dir(text_dir);
}

static int config_path(char* out)
{
    return path_join(out, PATH_SIZE, app_dir, CONFIG_NAME);
}

static int clamp(long v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : (int)v;
}

// The whole of text as a decimal number (an optional sign, then digits) that
// fits an int; 0 on success.
static int parse_int(const char* text, long& out)
{
    const char* digits = text + (*text == '-' || *text == '+');
    if (*digits < '0' || *digits > '9')
        return 1;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (*end != 0 || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return 1;
    out = v;
    return 0;
}

// What one reading of the file builds before it is put in force.
struct config_read_job {
    settings_record settings; // the settings as read so far
    char text_dir[PATH_SIZE]; // text_dir as read so far
};

// One line of the file, its line end removed.
static void config_line(config_read_job& job, char* line)
{
    char* cr = std::strchr(line, '\r');
    if (cr)
        *cr = 0;
    if (line[0] == '#')
        return;
    char* eq = std::strchr(line, '=');
    if (!eq)
        return;
    *eq = 0;
    const char* key = line;
    const char* value = eq + 1;
    if (strcasecmp(key, TEXT_DIR_KEY) == 0) {
        struct stat st;
        std::snprintf(job.text_dir, sizeof job.text_dir, "%s", value);
        if (stat(job.text_dir, &st) != 0)
            default_text_dir(job.text_dir);
        return;
    }
    for (const setting_def& d : settings_table)
        if (strcasecmp(key, d.key) == 0) {
            long number;
            if (parse_int(value, number) == 0)
                job.settings.*d.field = clamp(number, d.lo, d.hi);
            return;
        }
}

// Reads lines into line (CONFIG_LINE_MAX + 1 bytes) and hands each to
// config_line; a longer line is skipped whole. 0, or 1 on a read error.
static int config_lines(FILE* f, config_read_job& job)
{
    char line[CONFIG_LINE_MAX + 2]; // the line, a CR before its LF, the terminator
    int len = 0, too_long = 0;
    for (;;) {
        int c = std::getc(f);
        if (c == EOF || c == '\n') {
            if (len > 0 && line[len - 1] == '\r')
                len--;
            line[len] = 0;
            if (!too_long && (len > 0 || c == '\n'))
                config_line(job, line);
            if (c == EOF)
                return std::ferror(f) ? 1 : 0;
            len = 0;
            too_long = 0;
            continue;
        }
        if (len < CONFIG_LINE_MAX + 1)
            line[len++] = (char)c;
        else
            too_long = 1;
    }
}

int config_read()
{
    char path[PATH_SIZE];
    if (config_path(path))
        return 1;
    FILE* f = file_fopen_read(path, 1 << 20);
    if (!f)
        return 1;
    static config_read_job job;
    job.settings = active_settings;
    std::memcpy(job.text_dir, text_dir, sizeof text_dir);
    int failed = config_lines(f, job);
    std::fclose(f);
    if (failed)
        return 1;
    // A file saved before the font step brought the wrap width down may
    // hold one that would run wrapped text off the text area.
    int limit = settings_wrap_limit(job.settings.font_size, job.settings.screen_w);
    if (job.settings.wrap_w > limit)
        job.settings.wrap_w = limit;
    active_settings = job.settings;
    std::memcpy(text_dir, job.text_dir, sizeof text_dir);
    return 0;
}

// Appends one line to out (size bytes, used so far at *used); 1 when the
// line would be longer than the reader takes or out is full.
static int put_line(char* out, size_t size, size_t* used, const char* key, const char* value)
{
    int n = std::snprintf(out + *used, size - *used, "%s=%s\n", key, value);
    if (n < 0 || (size_t)n >= size - *used || n - 1 > CONFIG_LINE_MAX)
        return 1;
    *used += (size_t)n;
    return 0;
}

int config_write()
{
    char path[PATH_SIZE];
    if (config_path(path))
        return 1;
    char text[SETTINGS_COUNT * 32 + CONFIG_LINE_MAX + 2];
    size_t used = 0;
    for (const setting_def& d : settings_table) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", active_settings.*d.field);
        if (put_line(text, sizeof text, &used, d.key, number))
            return 1;
    }
    if (put_line(text, sizeof text, &used, TEXT_DIR_KEY, text_dir))
        return 1;
    static atomic_file file;
    if (atomic_open(file, path))
        return 1;
    atomic_write(file, text, used);
    return atomic_commit(file);
}

int settings_wrap_limit(int font_size, int screen_w)
{
    int columns = SCREEN_W / font_cells[font_size].width;
    return screen_w < columns ? screen_w : columns;
}

void settings_commit()
{
    for (const setting_def& d : settings_table)
        if (d.shown)
            active_settings.*d.field = shown_settings.*d.shown;
}

void settings_fetch()
{
    for (const setting_def& d : settings_table)
        if (d.shown)
            shown_settings.*d.shown = active_settings.*d.field;
    shown_settings.max_columns = SCREEN_W / font_cells[shown_settings.font_size].width;
    shown_settings.max_rows = SCREEN_H / font_cells[shown_settings.font_size].height;
}
