// Helpers of the application shell scenarios.
#include "tests/e2e/shell_support.h"

#include "display/font.h"
#include "keyboard/layout.h"

#include <cstdio>

std::string boot()
{
    return "wait 200\n";
}

std::string key(const std::string& names, int hold, int after)
{
    return "press " + names + "\nwait " + std::to_string(hold) + "\nrelease " + names + "\nwait " +
           std::to_string(after) + "\n";
}

std::string tap(int x, int y, int after)
{
    return "pen " + std::to_string(x) + " " + std::to_string(y) + "\nwait 40\nlift\nwait " + std::to_string(after) +
           "\n";
}

std::string menu_choose(int from, int index)
{
    std::string s;
    for (int i = from; i < index; i++)
        s += key("DOWN");
    return s + key("X");
}

osk_typist typist()
{
    return osk_typist{0, 0};
}

// Where a key code sits in the layouts; the current mode is preferred.
static bool code_place(const osk_typist& t, int code, int& mode, int& row, int& col, int& slot)
{
    int current = t.shift + 2 * t.page;
    for (int k = 0; k < OSK_MODES; k++) {
        int m = (current + k) % OSK_MODES;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                for (int s = 0; s < 4; s++)
                    if (osk_layout[m][r][c][s] == code) {
                        mode = m;
                        row = r;
                        col = c;
                        slot = s;
                        return true;
                    }
    }
    return false;
}

void osk_code(std::string& s, osk_typist& t, int code)
{
    int mode, row, col, slot;
    if (!code_place(t, code, mode, row, col, slot)) {
        ADD_FAILURE() << "no key for code " << code;
        return;
    }
    while (t.page != mode / 2) {
        s += key("L", 20, 20);
        t.page = (t.page + 1) % 3;
    }
    if (t.shift != mode % 2) {
        s += key("R", 20, 20);
        t.shift = 1 - t.shift;
    }
    static const char* const directions[3][3] = {
        {"UPLEFT", "UP", "UPRIGHT"}, {"LEFT", "", "RIGHT"}, {"DOWNLEFT", "DOWN", "DOWNRIGHT"}};
    static const char* const faces[4] = {"Y", "A", "X", "B"};
    std::string dir = directions[row][col];
    if (!dir.empty())
        s += "press " + dir + "\nwait 20\n";
    s += key(faces[slot], 20, 20);
    if (!dir.empty())
        s += "release " + dir + "\nwait 20\n";
}

void osk_type(std::string& s, osk_typist& t, const std::string& text)
{
    for (unsigned char c : text) {
        int code = c;
        if (c >= 0xA0)
            code = c >= 0xC0 ? 0xC300 | (c - 0x40) : 0xC200 | c;
        osk_code(s, t, code);
    }
}

int colour_count(const shot_image& shot, int x, int y, int w, int h, unsigned rgb)
{
    int n = 0;
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w; xx++)
            n += shot_pixel(shot, xx, yy) == rgb;
    return n;
}

bool text_shown(const shot_image& shot, int x, int y, const std::string& text, unsigned rgb, std::string* why)
{
    const font_desc& font = font_table[0];
    int set_pixels = 0, glyphs = 0;
    char buf[160];
    for (size_t i = 0; i < text.size(); i++, glyphs++) {
        int byte = (unsigned char)text[i];
        if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size()) {
            byte = fold_utf8(byte, (unsigned char)text[i + 1]);
            i++;
        }
        int gx = x + glyphs * font.width;
        for (int row = 0; row < font.height; row++)
            for (int col = 0; col < font.width; col++) {
                bool set = font_pixel(font, byte, col, row) != 0;
                bool in_colour = shot_pixel(shot, gx + col, y + row) == rgb;
                set_pixels += set;
                if (set != in_colour) {
                    if (why) {
                        std::snprintf(buf, sizeof buf, "glyph %d (byte 0x%02X) pixel (%d,%d): %s", glyphs, byte,
                                      gx + col, y + row, set ? "not in the colour" : "unexpectedly in the colour");
                        *why = buf;
                    }
                    return false;
                }
            }
    }
    bool visible = false;
    for (char c : text)
        visible = visible || (c != ' ');
    if (visible && set_pixels == 0) {
        if (why)
            *why = "the font draws no pixel for this text";
        return false;
    }
    return true;
}

std::string padded(const std::string& text, size_t n)
{
    std::string s = text.substr(0, n);
    s.resize(n, ' ');
    return s;
}

// The one row (of count rows at y0 + pitch * i, x0..x0+w) with cyan pixels.
static int cyan_row(const shot_image& shot, int x0, int w, const int* ys, int count)
{
    int found = -1;
    for (int i = 0; i < count; i++)
        if (colour_count(shot, x0, ys[i], w, 10, CYAN) > 0) {
            if (found >= 0)
                return -1;
            found = i;
        }
    return found;
}

int menu_selected(const shot_image& shot)
{
    static const int ys[] = {10, 30, 50, 60, 70, 90, 100, 120};
    return cyan_row(shot, 10, 48, ys, 8);
}

int browser_selected_row(const shot_image& shot)
{
    int ys[20];
    for (int i = 0; i < 20; i++)
        ys[i] = 15 + 10 * i;
    return cyan_row(shot, 0, 180, ys, 20);
}

int settings_selected(const shot_image& shot)
{
    static const int ys[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 140, 150, 160, 180};
    return cyan_row(shot, 10, 84, ys, 16);
}

bool same_565(unsigned p, unsigned q)
{
    return ((p >> 19) & 0x1F) == ((q >> 19) & 0x1F) && ((p >> 10) & 0x3F) == ((q >> 10) & 0x3F) &&
           ((p >> 3) & 0x1F) == ((q >> 3) & 0x1F);
}

int box_differs(const shot_image& shot, const shot_image& picture, int x, int y, int w, int h)
{
    int n = 0;
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w; xx++)
            n += !same_565(shot_pixel(shot, xx, yy), shot_pixel(picture, xx, yy));
    return n;
}

bool background_is(const shot_image& shot, const shot_image& picture)
{
    if (!shot.ok || !picture.ok)
        return false;
    int same = 0, total = 0;
    // The bottom band and the right edge, where no list text is drawn.
    for (int y = 222; y < 240; y += 3)
        for (int x = 0; x < 320; x += 3) {
            same += same_565(shot_pixel(shot, x, y), shot_pixel(picture, x, y));
            total++;
        }
    return same * 10 >= total * 9;
}

void ShellTest::SetUp()
{
    dir = stage_program_dir("shell");
    ASSERT_FALSE(dir.empty());
}

void ShellTest::TearDown()
{
    tmp_dir_remove(dir);
}

replay_result ShellTest::run(const std::string& script)
{
    return replay_run(dir, script);
}

shot_image ShellTest::shot(const std::string& name)
{
    return shot_read(dir + "/" + name);
}

shot_image ShellTest::picture(const std::string& name)
{
    return shot_read(dir + "/" + name);
}

void ShellTest::config(const std::string& text)
{
    ASSERT_TRUE(file_write(dir + "/inkquill.cfg", text));
}
