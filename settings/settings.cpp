// The settings table, the settings in force, their defaults, and the
// key=value config file in the program directory. The file is read
// strictly (a value must be a whole decimal number; malformed, unknown and
// over-long lines are skipped) and written atomically, so a failed write
// never loses the settings stored before.
#include "settings/settings.h"

#include "util/atomic_file.h"
#include "util/cells.h"
#include "util/colours.h"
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
// A setting read and written without other bounds than its field's.
static const int ANY_LO = INT_MIN;
static const int ANY_HI = INT_MAX;

typedef settings_record A;

const setting_def settings_table[] = {
    // key, field, default, lo, hi
    {"dos_mode", &A::dos_mode, 1, ANY_LO, ANY_HI},
    {"expand_tab", &A::expand_tab, 0, ANY_LO, ANY_HI},
    {"fg_color", &A::fg_color, 1, 0, PALETTE_SIZE - 1},
    {"screen_w", &A::screen_w, DEFAULT_COLUMNS, 1, CELLS_MAX},
    {"screen_h", &A::screen_h, DEFAULT_ROWS, 1, CELLS_MAX},
    {"wrap_mode", &A::wrap_mode, 1, ANY_LO, ANY_HI},
    {"wrap_w", &A::wrap_w, DEFAULT_COLUMNS, 1, WRAP_MAX},
    {"bg_color", &A::bg_color, PALETTE_IMAGE, 0, PALETTE_SIZE - 1},
    {"tab_stop", &A::tab_stop, 4, 1, 10},
    {"kio_font_size", &A::font_size, 0, 0, FONT_COUNT - 1},
    {"kio_cpu_clock", &A::cpu_clock, 500, ANY_LO, ANY_HI},
    {"transparent", &A::transparent, 1, ANY_LO, ANY_HI},
    {"move_on_text", &A::move_on_text, 1, ANY_LO, ANY_HI},
    {"utf8_text", &A::utf8_text, 0, ANY_LO, ANY_HI},
    {"completion", &A::completion, 3, 0, 5},
    {"dictionary", &A::dictionary, 0, 0, 3},
};
static const int SETTINGS_COUNT = sizeof settings_table / sizeof settings_table[0];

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

int settings_max_columns(int font_size)
{
    return SCREEN_W / font_cells[font_size].width;
}

int settings_max_rows(int font_size)
{
    return SCREEN_H / font_cells[font_size].height;
}

int settings_wrap_limit(int font_size, int screen_w)
{
    int columns = settings_max_columns(font_size);
    return screen_w < columns ? screen_w : columns;
}
