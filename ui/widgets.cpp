// The shared widgets: text items with touch boxes, padded text, notices and
// questions.
#include "ui/widgets.h"

#include "display/font.h"
#include "display/screen.h"
#include "input/pad.h"
#include "platform/sys.h"

#include <cstring>

static const int ITEM_CHAR_W = 6;     // the hit box counts this per character
static const int ITEM_BOX_EXTRA = 12; // and this much more to the right

void menu_item_place(menu_item& item, int x, int y, int h)
{
    item.x1 = x;
    item.y1 = y + 1;
    item.x2 = x + ITEM_CHAR_W * (int)std::strlen(item.label) + ITEM_BOX_EXTRA;
    item.y2 = y + h - 2;
}

int menu_item_hit(const menu_item& item, const pad_input& in)
{
    int tx = in.touch_x, ty = in.touch_y;
    if (tx < item.x1 || tx > item.x2 || ty < item.y1 || ty > item.y2)
        return 0;
    return tx <= (item.x1 + item.x2) / 2 ? -1 : 1;
}

void pad_spaces(char* s, int n)
{
    int len = (int)strnlen(s, (size_t)n);
    while (len < n)
        s[len++] = ' ';
    s[n] = 0;
}

void msg_box(int x, int y, const char* text, const char* second, uint32_t colour, pad_input* answer)
{
    draw_text(x, y, text, colour);
    if (second)
        draw_text(x, y + MSG_LINE, second, colour);
    flip_screen();
    if (!answer) {
        sys_sleep(1);
        return;
    }
    pad_wait_release();
    pad_wait_press(*answer);
}

uint32_t notice_yellow()
{
    return map_rgb(255, 255, 0);
}

uint32_t notice_red()
{
    return map_rgb(255, 0, 0);
}
