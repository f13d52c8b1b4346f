// The settings records, their defaults, and the key=value config file in the
// program directory. The file is read leniently (unknown keys and malformed
// lines are skipped) and written atomically, so a failed write never loses
// the settings stored before.
#include "settings/settings.h"

#include "display/font.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

settings_record active_settings;
shown_settings_record shown_settings;
char app_dir[PATH_SIZE];
char text_dir[PATH_SIZE];
char file_path[PATH_SIZE];
int doc_modified;
int doc_is_new;

static const char* const config_name = "/inkquill.cfg";

void settings_zero()
{
    std::memset(app_dir, 0, sizeof app_dir);
    std::memset(text_dir, 0, sizeof text_dir);
    std::memset(file_path, 0, sizeof file_path);
    doc_modified = 0;
    doc_is_new = 0;
    std::memset(&active_settings, 0, sizeof active_settings);
}

int path_join(char* out, int size, const char* dir, const char* name)
{
    size_t d = std::strlen(dir);
    const char* sep = (d > 0 && dir[d - 1] != '/') ? "/" : "";
    int n = std::snprintf(out, (size_t)size, "%s%s%s", dir, sep, name);
    if (n < 0 || n >= size) {
        if (size > 0)
            out[0] = 0;
        return 1;
    }
    return 0;
}

void settings_default_text_dir()
{
    // app_dir is kept short enough by start-up; cut rather than overrun.
    static const char suffix[] = "/txt/";
    size_t n = strnlen(app_dir, sizeof app_dir - 1);
    if (n > sizeof text_dir - sizeof suffix)
        n = sizeof text_dir - sizeof suffix;
    std::memcpy(text_dir, app_dir, n);
    std::memcpy(text_dir + n, suffix, sizeof suffix);
}

void settings_defaults()
{
    settings_record& s = active_settings;
    s.tab_stop = 4;
    s.cpu_clock = 500;
    s.bg_color = 16;
    s.font_size = 0;
    s.expand_tab = 0;
    s.dos_mode = 1;
    s.move_on_text = 1;
    s.transparent = 1;
    s.fg_color = 1;
    s.screen_w = 320 / font_table[0].width;
    s.wrap_w = s.screen_w;
    s.wrap_mode = 1;
    s.screen_h = 240 / font_table[0].height;
    settings_default_text_dir();
}

static int config_path(char* out)
{
    int n = std::snprintf(out, PATH_SIZE, "%s%s", app_dir, config_name);
    return n < 0 || n >= PATH_SIZE;
}

// The numeric keys in the order they are matched, and their fields.
static const struct {
    const char* key;            // config key
    int settings_record::*field; // field it sets
} config_keys[] = {
    {"dos_mode", &settings_record::dos_mode},
    {"expand_tab", &settings_record::expand_tab},
    {"fg_color", &settings_record::fg_color},
    {"screen_w", &settings_record::screen_w},
    {"screen_h", &settings_record::screen_h},
    {"wrap_w", &settings_record::wrap_w},
    {"wrap_mode", &settings_record::wrap_mode},
    {"bg_color", &settings_record::bg_color},
    {"tab_stop", &settings_record::tab_stop},
    {"move_on_text", &settings_record::move_on_text},
    {"kio_cpu_clock", &settings_record::cpu_clock},
    {"transparent", &settings_record::transparent},
    {"kio_font_size", &settings_record::font_size},
};

static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Values a hand-edited file may hold that would index outside a table, hang
// the word wrap or draw nowhere are brought into range; the rest stay as read.
static void settings_bring_into_range(settings_record& s)
{
    s.font_size = clamp(s.font_size, 0, FONT_COUNT - 1);
    s.fg_color = clamp(s.fg_color, 0, 16);
    s.bg_color = clamp(s.bg_color, 0, 16);
    if (s.wrap_w < 1)
        s.wrap_w = 1;
    if (s.screen_w < 1)
        s.screen_w = 1;
    if (s.screen_h < 1)
        s.screen_h = 1;
    if (s.tab_stop > 10)
        s.tab_stop = 10;
}

static void config_line(char* line)
{
    char* end = std::strchr(line, '\n');
    if (end)
        *end = 0;
    end = std::strchr(line, '\r');
    if (end)
        *end = 0;
    if (line[0] == '#')
        return;
    char* eq = std::strchr(line, '=');
    if (!eq)
        return;
    *eq = 0;
    const char* key = line;
    const char* value = eq + 1;
    long number = std::strtol(value, nullptr, 10);
    for (const auto& k : config_keys)
        if (strcasecmp(key, k.key) == 0) {
            // strtol saturates at the long range; keep within an int.
            if (number > 0x7FFFFFFFL)
                number = 0x7FFFFFFFL;
            if (number < -0x7FFFFFFFL - 1)
                number = -0x7FFFFFFFL - 1;
            active_settings.*k.field = (int)number;
            return;
        }
    if (strcasecmp(key, "kio_txtdir") == 0) {
        struct stat st;
        std::snprintf(text_dir, sizeof text_dir, "%s", value);
        if (stat(text_dir, &st) != 0)
            settings_default_text_dir();
    }
}

int config_read()
{
    char path[PATH_SIZE];
    if (config_path(path))
        return 1;
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 1;
    char line[512];
    while (std::fgets(line, sizeof line, f))
        config_line(line);
    std::fclose(f);
    settings_bring_into_range(active_settings);
    return 0;
}

int config_write()
{
    char path[PATH_SIZE], temp[PATH_SIZE + 16];
    if (config_path(path))
        return 1;
    std::snprintf(temp, sizeof temp, "%s.XXXXXX", path);
    int fd = mkstemp(temp);
    if (fd < 0)
        return 1;
    // Keep the permission bits of the file being replaced.
    struct stat st;
    mode_t mode = 0644;
    if (stat(path, &st) == 0)
        mode = st.st_mode & 07777;
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        std::remove(temp);
        return 1;
    }
    const settings_record& s = active_settings;
    int bad = 0;
    bad |= std::fprintf(f, "dos_mode=%d\n", s.dos_mode) < 0;
    bad |= std::fprintf(f, "expand_tab=%d\n", s.expand_tab) < 0;
    bad |= std::fprintf(f, "fg_color=%d\n", s.fg_color) < 0;
    bad |= std::fprintf(f, "screen_w=%d\n", s.screen_w) < 0;
    bad |= std::fprintf(f, "screen_h=%d\n", s.screen_h) < 0;
    bad |= std::fprintf(f, "wrap_mode=%d\n", s.wrap_mode) < 0;
    bad |= std::fprintf(f, "wrap_w=%d\n", s.wrap_w) < 0;
    bad |= std::fprintf(f, "bg_color=%d\n", s.bg_color) < 0;
    bad |= std::fprintf(f, "tab_stop=%d\n", s.tab_stop) < 0;
    bad |= std::fprintf(f, "kio_font_size=%d\n", s.font_size) < 0;
    bad |= std::fprintf(f, "kio_cpu_clock=%d\n", s.cpu_clock) < 0;
    bad |= std::fprintf(f, "transparent=%d\n", s.transparent) < 0;
    bad |= std::fprintf(f, "move_on_text=%d\n", s.move_on_text) < 0;
    bad |= std::fprintf(f, "kio_txtdir=%s\n", text_dir) < 0;
    bad |= std::fflush(f) != 0;
    bad |= fchmod(fileno(f), mode) != 0;
    bad |= fsync(fileno(f)) != 0;
    bad |= std::fclose(f) != 0;
    if (bad || std::rename(temp, path) != 0) {
        std::remove(temp);
        return 1;
    }
    return 0;
}

// The fields the settings screen shares with the settings in force.
static const struct {
    int settings_record::*active;      // field of active_settings
    int shown_settings_record::*shown; // the same field of shown_settings
} shared_fields[] = {
    {&settings_record::font_size, &shown_settings_record::font_size},
    {&settings_record::transparent, &shown_settings_record::transparent},
    {&settings_record::dos_mode, &shown_settings_record::dos_mode},
    {&settings_record::expand_tab, &shown_settings_record::expand_tab},
    {&settings_record::tab_stop, &shown_settings_record::tab_stop},
    {&settings_record::fg_color, &shown_settings_record::fg_color},
    {&settings_record::bg_color, &shown_settings_record::bg_color},
    {&settings_record::screen_w, &shown_settings_record::screen_w},
    {&settings_record::screen_h, &shown_settings_record::screen_h},
    {&settings_record::wrap_w, &shown_settings_record::wrap_w},
    {&settings_record::wrap_mode, &shown_settings_record::wrap_mode},
    {&settings_record::move_on_text, &shown_settings_record::move_on_text},
};

void settings_commit()
{
    for (const auto& f : shared_fields)
        active_settings.*f.active = shown_settings.*f.shown;
}

void settings_fetch()
{
    for (const auto& f : shared_fields)
        shown_settings.*f.shown = active_settings.*f.active;
    shown_settings.max_columns = 320 / font_table[shown_settings.font_size].width;
    shown_settings.max_rows = 240 / font_table[shown_settings.font_size].height;
}
