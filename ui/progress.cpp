// The progress box of long loads and saves.
#include "ui/progress.h"

#include "display/font.h"
#include "display/screen.h"
#include "ui/widgets.h"

#include <cstring>

static const int NAME_CHARS = 28; // the name's room to the screen's edge at 6 pixels a character
static const int BAR_W = 160;     // the bar's width in pixels
static const int BAR_H = 6;

void progress_draw(int x, int y, const char* title, const char* path, long done, long total, uint32_t colour)
{
    draw_text(x, y, title, colour);
    // The name's end tells files apart: a long one keeps its last characters.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    size_t n = std::strlen(name);
    char shown[NAME_CHARS + 1];
    const char* from = n > (size_t)NAME_CHARS ? name + n - NAME_CHARS : name;
    std::strncpy(shown, from, NAME_CHARS);
    shown[NAME_CHARS] = 0;
    draw_text(x, y + MSG_LINE, shown, colour);
    int bar_y = y + 2 * MSG_LINE + 2;
    long full = total > 0 ? (long)((long long)BAR_W * (done < total ? done : total) / total) : 0;
    // An outline, and inside it the part done.
    fill_box(x, bar_y, BAR_W, 0, colour);
    fill_box(x, bar_y + BAR_H, BAR_W, 0, colour);
    fill_box(x, bar_y, 0, BAR_H, colour);
    fill_box(x + BAR_W, bar_y, 0, BAR_H, colour);
    if (full > 0)
        fill_box(x, bar_y, (int)full, BAR_H, colour);
    flip_screen();
}
