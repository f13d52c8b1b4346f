// The help viewer. The file is read on the first visit and kept; while it
// gave no lines (missing files excepted) it is looked for again on each visit.
#include "ui/help_viewer.h"

#include "display/font.h"
#include "display/screen.h"
#include "input/pad.h"
#include "settings/settings.h"
#include "ui/widgets.h"
#include "util/file_read.h"
#include "util/path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

static const int HELP_ROWS = 24; // rows on screen

// Kept lines and the top line, for the whole run.
struct help_state {
    char* help_lines[HELP_MAX_LINES]; // the file's lines without line ends
    int help_count;                   // kept lines; -1 until the file is read
    int help_top;                     // line shown in the top row
};

static help_state help = {{}, -1, 0};

static const int TOP_ZONE_END = 19;       // touch rows that scroll back a line
static const int BOTTOM_ZONE_START = 221; // touch rows that scroll on a line
static const int HELP_ROW_H = 10;

static char* copy_text(const char* s)
{
    size_t n = std::strlen(s) + 1;
    char* p = (char*)std::malloc(n);
    if (p)
        std::memcpy(p, s, n);
    return p;
}

static void help_read()
{
    // The working directory is the program's; start-up keeps its path short.
    char cwd[PATH_SIZE];
    char path[PATH_SIZE + sizeof "/help.txt"];
    if (!getcwd(cwd, sizeof cwd) || path_join(path, sizeof path, cwd, "help.txt") != 0)
        std::snprintf(path, sizeof path, "help.txt");
    help.help_top = 0;
    FILE* f = file_fopen_read(path, 1 << 20);
    if (!f) {
        help.help_lines[0] = copy_text("no help file found !");
        help.help_count = help.help_lines[0] ? 1 : 0;
        return;
    }
    help.help_count = 0;
    char line[PATH_SIZE];
    while (help.help_count < HELP_MAX_LINES && std::fgets(line, sizeof line, f)) {
        char* end = std::strchr(line, '\n');
        if (end)
            *end = 0;
        end = std::strchr(line, '\r');
        if (end)
            *end = 0;
        char* kept = copy_text(line);
        if (!kept)
            break;
        help.help_lines[help.help_count++] = kept;
    }
    std::fclose(f);
}

static void line_back()
{
    if (help.help_top > 0)
        help.help_top--;
}

static void line_forward()
{
    if (help.help_top + 1 < help.help_count)
        help.help_top++;
}

static void page_back()
{
    help.help_top = help.help_top > HELP_ROWS ? help.help_top - HELP_ROWS : 0;
}

static void page_forward()
{
    if (help.help_top + HELP_ROWS + 1 < help.help_count)
        help.help_top += HELP_ROWS;
}

static void help_draw()
{
    show_background(help_image);
    uint32_t cyan = map_rgb(0, 255, 255);
    char row[HELP_COLUMNS + 1];
    for (int r = 0; r < HELP_ROWS; r++) {
        int i = help.help_top + r;
        const char* text = i < help.help_count ? help.help_lines[i] : "";
        size_t n = strnlen(text, HELP_COLUMNS);
        std::memcpy(row, text, n);
        row[n] = 0;
        pad_spaces(row, HELP_COLUMNS);
        draw_text(0, HELP_ROW_H * r, row, cyan);
    }
    flip_screen();
}

// Which scroll zone a pen resting in it scrolls: 1 on, -1 back, 0 none.
static int held_zone(const pad_input& in)
{
    if (in.gesture != TOUCH_HELD)
        return 0;
    if (in.touch_y >= BOTTOM_ZONE_START)
        return 1;
    if (in.touch_y <= TOP_ZONE_END)
        return -1;
    return 0;
}

// Touch by zone; 1 when the touch was taken. A pen resting in the top or
// bottom zone scrolls a line at once and then at the key-repeat rate.
static int help_touch(const pad_input& in, pad_repeat& pen)
{
    int y = in.touch_y;
    int zone = held_zone(in);
    int due = pad_repeat_due(pen, zone, in.time_us);
    if (zone != 0) {
        if (due && zone > 0)
            line_forward();
        else if (due)
            line_back();
        return 1;
    }
    if (y > TOP_ZONE_END && y < BOTTOM_ZONE_START) {
        if (in.gesture & (SWIPE_UP | SWIPE_LEFT)) {
            page_back();
            return 1;
        }
        if (in.gesture & (SWIPE_DOWN | SWIPE_RIGHT)) {
            page_forward();
            return 1;
        }
    }
    return 0;
}

int help_screen()
{
    pad_wait_release();
    select_font(0);
    if (help.help_count <= 0)
        help_read();
    uint32_t last_buttons = 0, last_time = 0;
    pad_repeat pen = {0, 0};
    pad_input in;
    for (;;) {
        help_draw();
        pad_wait_change(in, last_buttons, last_time);
        if (help_touch(in, pen))
            continue;
        uint32_t b = in.buttons;
        if (b & PAD_MENU) {
            pad_wait_release();
            return 1;
        }
        if (b & PAD_UP)
            line_back();
        else if (b & PAD_DOWN)
            line_forward();
        else if (b & PAD_LEFT)
            page_back();
        else if (b & PAD_RIGHT)
            page_forward();
    }
}
