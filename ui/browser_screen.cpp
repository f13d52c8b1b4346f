// The file browser screen. Paths are built only when they fit their
// buffers: a directory or file whose path would not fit is not entered or
// chosen. A delete that the file system refuses leaves the entry listed.
#include "ui/browser_screen.h"

#include "browser/dir_list.h"
#include "display/font.h"
#include "display/screen.h"
#include "editor/text_file.h"
#include "input/pad.h"
#include "keyboard/layout.h"
#include "ui/osk_overlay.h"
#include "ui/widgets.h"
#include "util/latin1.h"
#include "util/path.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

browser_state browser = {"", 1, 0, -1, 0};

static const int LIST_Y = 15;    // top of the first row
static const int ROW_H = 10;     // row pitch, whatever the font
static const int PAGE_STEP = 10; // entries LEFT and RIGHT move
static const int LEFT_ROW = 3;   // row the directory just left is shown in
static const int LIST_W = 190;   // the list's box, cleared to the picture under it
static const int LIST_H = 200;
static const int TOP_ROW_Y = 3;      // the row above the list: directory, delete question
static const int TOP_ROW_CHARS = 53; // characters of the 6x10 font across the screen

// One visit of the screen.
struct browse_visit {
    char dir[PATH_SIZE];              // the directory on screen; ends in "/"
    int top;                          // entry shown in the first row
    osk_overlay keyboard;             // the keyboard, shown or not
    int letter_run;                   // the last key was a letter: the same letter goes on
    int bottom;                       // y just below the last row drawn
    uint32_t last_buttons, last_time; // the screen wait's repeat state
    pad_repeat pen;                   // a pen resting above or below the list
    char* chosen;                     // where the chosen path goes (PATH_SIZE bytes)
    char* directory;                  // browse_dir, set when a file is chosen or deleted
    int too_many;                     // the listing was cut: said once, over the next frame
};

// What one handled input leads to.
enum browse_next { BROWSE_STAY, BROWSE_CHOSEN, BROWSE_LEAVE };

static int entry_count()
{
    return entry_table.entry_count;
}

static dir_entry* entry(int i)
{
    return entry_table.order[i];
}

// Upper case of an ASCII letter held in a signed byte; other bytes unchanged.
static signed char letter_upper(signed char c)
{
    return c >= 'a' && c <= 'z' ? (signed char)(c - 32) : c;
}

int find_by_letter(int code, int continuing)
{
    signed char ch = letter_upper((signed char)(code & 0xFF));
    int i = -1;
    if (continuing && browser.jump_index >= 0 && browser.jump_letter == ch) {
        int next = browser.jump_index + 1;
        browser.jump_index = next;
        if (next >= entry_count())
            browser.jump_index = -1;
        else if (letter_upper((signed char)entry(next)->name[0]) == ch)
            i = next;
    }
    for (int k = 0; i < 0 && k < entry_count(); k++)
        if (letter_upper((signed char)entry(k)->name[0]) == ch)
            i = k;
    if (i < 0) {
        browser.jump_index = -1;
        return -1;
    }
    browser.jump_index = i;
    browser.jump_letter = ch;
    return i;
}

// dir followed by name into out (PATH_SIZE bytes), when the whole path
// fits; 1 when it does not (out is then unchanged).
static int path_append(char* out, const char* dir, const char* name)
{
    char joined[PATH_SIZE];
    if (path_join(joined, PATH_SIZE, dir, name) != 0)
        return 1;
    std::memcpy(out, joined, std::strlen(joined) + 1);
    return 0;
}

// The directory on screen for the top row: its end after "..." when it is
// too long, since the end tells where one is.
static void directory_text(const char* dir, char* out)
{
    size_t n = strnlen(dir, PATH_SIZE - 1);
    if (n <= (size_t)TOP_ROW_CHARS) {
        std::memcpy(out, dir, n);
        out[n] = 0;
        return;
    }
    size_t keep = TOP_ROW_CHARS - 3;
    std::memcpy(out, "...", 3);
    std::memcpy(out + 3, dir + n - keep, keep);
    out[TOP_ROW_CHARS] = 0;
}

static void browse_draw(browse_visit& v)
{
    show_background(help_image);
    restore_box(0, LIST_Y, LIST_W, LIST_H);
    char where[TOP_ROW_CHARS + 1];
    directory_text(v.dir, where);
    draw_text(0, TOP_ROW_Y, where, map_rgb(255, 255, 0));
    uint32_t cyan = map_rgb(0, 255, 255), white = map_rgb(255, 255, 255);
    int rows = 0;
    for (int r = 0; r < BROWSE_ROWS && v.top + r < entry_count(); r++) {
        char text[BROWSE_NAME_SHOWN + 1];
        const char* name = entry(v.top + r)->name;
        size_t n = strnlen(name, BROWSE_NAME_SHOWN);
        std::memcpy(text, name, n);
        text[n] = 0;
        pad_spaces(text, BROWSE_NAME_SHOWN);
        draw_text(0, LIST_Y + ROW_H * r, text, v.top + r == browser.browse_sel ? cyan : white);
        rows++;
    }
    v.bottom = LIST_Y + ROW_H * rows;
    osk_overlay_draw(v.keyboard, 0);
    flip_screen();
    if (v.too_many) {
        v.too_many = 0;
        restore_box(0, 0, SCREEN_W - 1, LIST_Y - 1);
        msg_box(0, TOP_ROW_Y, "Too many files !", nullptr, notice_red(), nullptr);
    }
}

// Lists the directory on screen; a directory too big for the listing is
// said once, when it is shown.
static void list_visit(browse_visit& v)
{
    v.too_many = list_directory(v.dir);
}

static void go_up(browse_visit& v)
{
    v.letter_run = 0;
    size_t len = strnlen(v.dir, PATH_SIZE);
    if (std::strcmp(v.dir, "./") == 0 || len < 2)
        return;
    const char* other = nullptr; // the last "/" before the final one
    for (size_t i = 0; i + 1 < len; i++)
        if (v.dir[i] == '/')
            other = v.dir + i;
    if (!other)
        return;
    // The name of the directory being left, with its "/".
    char left[ENTRY_NAME_SIZE];
    size_t name_len = (size_t)(v.dir + len - 1 - other - 1);
    int have_left = name_len + 2 <= sizeof left;
    if (have_left) {
        std::memcpy(left, other + 1, name_len + 1);
        left[name_len + 1] = 0;
    }
    v.dir[other - v.dir + 1] = 0;
    list_visit(v);
    browser.browse_sel = 0;
    for (int i = 0; have_left && i < entry_count(); i++)
        if (std::strcmp(entry(i)->name, left) == 0) {
            browser.browse_sel = i;
            v.top = i - LEFT_ROW;
            break;
        }
}

static browse_next open_selected(browse_visit& v)
{
    if (entry_count() == 0)
        return BROWSE_STAY;
    dir_entry* e = entry(browser.browse_sel);
    if (e->type != ENTRY_DIR) {
        // A path that does not fit is chosen as nothing: the load then fails
        // and says so, rather than the press doing nothing.
        if (path_append(v.chosen, v.dir, e->name))
            v.chosen[0] = 0;
        std::memcpy(v.directory, v.dir, std::strlen(v.dir) + 1);
        return BROWSE_CHOSEN;
    }
    if (std::strcmp(e->name, "..") == 0) {
        go_up(v);
        return BROWSE_STAY;
    }
    if (path_append(v.dir, v.dir, e->name))
        return BROWSE_STAY;
    list_visit(v);
    v.letter_run = 0;
    browser.browse_sel = 0;
    return BROWSE_STAY;
}

// The delete question in the top row, naming the file; a long name is cut
// so that the answers stay in view. in gets the answering press.
static void ask_delete(const char* name, pad_input& in)
{
    static const char before[] = "Delete ";
    static const char after[] = " ? X yes B no";
    const size_t room = TOP_ROW_CHARS - (sizeof before - 1) - (sizeof after - 1);
    char question[TOP_ROW_CHARS + 1];
    size_t n = std::strlen(name);
    if (n > room)
        std::snprintf(question, sizeof question, "%s%.*s...%s", before, (int)(room - 3), name, after);
    else
        std::snprintf(question, sizeof question, "%s%s%s", before, name, after);
    restore_box(0, 0, SCREEN_W - 1, LIST_Y - 1);
    msg_box(0, TOP_ROW_Y, question, nullptr, notice_red(), &in);
}

static void delete_selected(browse_visit& v)
{
    if (entry_count() == 0)
        return;
    dir_entry* e = entry(browser.browse_sel);
    if (e->type == ENTRY_DIR)
        return;
    if (path_append(v.chosen, v.dir, e->name))
        return;
    std::memcpy(v.directory, v.dir, std::strlen(v.dir) + 1);
    pad_input in;
    ask_delete(e->name, in);
    pad_wait_release();
    v.letter_run = 0;
    if (!(in.buttons & PAD_X))
        return;
    if (std::remove(v.chosen) != 0)
        return;
    int sel = browser.browse_sel;
    for (int i = sel; i + 1 < entry_count(); i++)
        entry_table.order[i] = entry_table.order[i + 1];
    entry_table.entry_count--;
}

static browse_next browse_buttons(browse_visit& v, uint32_t b)
{
    if (b & PAD_SELECT) {
        osk_overlay_show_after(v.keyboard, b);
    } else if (b & (PAD_B | PAD_X)) {
        return open_selected(v);
    } else if (b & PAD_Y) {
        go_up(v);
    } else if (b & (PAD_A | PAD_MENU)) {
        return BROWSE_LEAVE;
    } else if (b & PAD_UP) {
        v.letter_run = 0;
        browser.browse_sel--;
    } else if (b & PAD_DOWN) {
        browser.browse_sel++;
    } else if (b & PAD_LEFT) {
        v.letter_run = 0;
        browser.browse_sel -= PAGE_STEP;
    } else if (b & PAD_RIGHT) {
        v.letter_run = 0;
        browser.browse_sel += PAGE_STEP;
    } else if (b & PAD_R) {
        delete_selected(v);
    }
    return BROWSE_STAY;
}

static browse_next browse_key(browse_visit& v, int k)
{
    if (osk_overlay_hide_key(v.keyboard, k, v.last_buttons))
        return BROWSE_STAY;
    if (k > 32) {
        // An accented key searches for its Latin-1 byte, as names typed in
        // this program are stored.
        int byte = k > 0xFF ? fold_utf8(k >> 8, k & 0xFF) : k;
        int i = find_by_letter(byte, v.letter_run);
        v.letter_run = 1;
        if (i >= 0)
            browser.browse_sel = i;
    } else if (k == 32 && !osk_repeated) { // a held space opens once
        return open_selected(v);
    }
    return BROWSE_STAY;
}

static browse_next browse_touch(browse_visit& v, const pad_input& in)
{
    int y = in.touch_y;
    // A pen resting above or below the list moves the selection at the
    // key-repeat rate, not once per poll.
    int held = 0;
    if (in.gesture == TOUCH_HELD && !(v.keyboard.shown && osk_overlay_hit(in)))
        held = y < LIST_Y ? -1 : y > v.bottom ? 1 : 0;
    int due = pad_repeat_due(v.pen, held, in.time_us);
    if (held != 0)
        return due ? browse_buttons(v, held < 0 ? PAD_UP : PAD_DOWN) : BROWSE_STAY;
    if (v.keyboard.shown && osk_overlay_hit(in))
        return browse_key(v, osk_overlay_key(in));
    if (y > LIST_Y && y < v.bottom) {
        browser.browse_sel = v.top + (y - LIST_Y) / ROW_H;
        if (in.gesture & TOUCH_TAP)
            return open_selected(v);
        return browse_buttons(v, in.buttons);
    }
    if (in.gesture == TOUCH_HELD)
        return browse_buttons(v, in.buttons);
    if (in.gesture & TOUCH_RELEASED) {
        if (in.gesture & SWIPE_LEFT)
            return browse_buttons(v, PAD_LEFT);
        if (in.gesture & SWIPE_RIGHT)
            return browse_buttons(v, PAD_RIGHT);
    }
    return browse_buttons(v, in.buttons);
}

// Keeps the selection inside the listing and the window around it.
static void browse_fit(browse_visit& v)
{
    int n = entry_count();
    if (v.top > n - BROWSE_ROWS)
        v.top = n - BROWSE_ROWS;
    if (v.top < 0)
        v.top = 0;
    if (browser.browse_sel > n - 1)
        browser.browse_sel = n - 1;
    if (browser.browse_sel < 0)
        browser.browse_sel = 0;
    if (v.top + BROWSE_ROWS <= browser.browse_sel)
        v.top = browser.browse_sel - (BROWSE_ROWS - 1);
    if (v.top > browser.browse_sel)
        v.top = browser.browse_sel;
}

// The screen loop: 1 with chosen (PATH_SIZE bytes) filled and directory set
// to the directory shown, 0 when the user left.
static int browse_screen(char* chosen, char* directory)
{
    std::memset(&entry_table, 0, sizeof entry_table);
    browse_visit v;
    std::memset(&v, 0, sizeof v);
    v.chosen = chosen;
    v.directory = directory;
    std::snprintf(v.dir, sizeof v.dir, "%s", directory);
    list_visit(v);
    if (browser.browse_sel >= entry_count())
        browser.browse_sel = 0;
    pad_input in;
    for (;;) {
        browse_draw(v);
        pad_wait_change(in, v.last_buttons, v.last_time);
        browse_next next;
        if (in.gesture)
            next = browse_touch(v, in);
        else if (v.keyboard.shown)
            next = browse_key(v, osk_overlay_pad_key(in));
        else
            next = browse_buttons(v, in.buttons);
        if (next == BROWSE_CHOSEN)
            return 1;
        if (next == BROWSE_LEAVE)
            return 0;
        browse_fit(v);
    }
}

// The starting directory from text_dir, with the "/" names are joined with.
static void take_text_dir()
{
    size_t n = strnlen(text_dir, PATH_SIZE - 1);
    const char* sep = n > 0 && text_dir[n - 1] == '/' ? "" : "/";
    if (n + std::strlen(sep) >= (size_t)PATH_SIZE) {
        std::snprintf(browser.browse_dir, sizeof browser.browse_dir, "./");
        return;
    }
    std::memcpy(browser.browse_dir, text_dir, n);
    std::memcpy(browser.browse_dir + n, sep, std::strlen(sep) + 1);
}

int browse_file(int mode)
{
    browse_mode = mode;
    if (browser.first_use) {
        browser.first_use = 0;
        take_text_dir();
    }
    pad_wait_release();
    static char chosen[PATH_SIZE];
    int result = 0;
    if (browse_screen(chosen, browser.browse_dir)) {
        struct stat st;
        if (stat(chosen, &st) != 0 || text_load(chosen) != 0) {
            result = -1;
        } else {
            std::memcpy(text_dir, browser.browse_dir, std::strlen(browser.browse_dir) + 1);
            // The document now is that file's own, not one made by New:
            // saving it writes back without the overwrite question.
            doc_is_new = 0;
            result = 1;
        }
    }
    pad_wait_release();
    return result;
}
