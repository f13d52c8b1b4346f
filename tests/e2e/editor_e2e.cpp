// Shared pieces of the editor scenarios.
#include "tests/e2e/editor_e2e.h"

#include "display/font.h"
#include "keyboard/layout.h"

#include <cstdio>
#include <sstream>
#include <vector>

const char* const plain_config = "dos_mode=0\nwrap_mode=0\nbg_color=0\nfg_color=1\n";

std::string leave_menu()
{
    return "wait 100\npress A\nwait 20\nrelease A\nwait 20\n";
}

static std::vector<std::string> words(const std::string& names)
{
    std::istringstream in(names);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

std::string tap(const std::string& names, int hold_ms)
{
    std::vector<std::string> list = words(names);
    std::string released;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        released += (released.empty() ? "" : " ") + *it;
    return "press " + names + "\nwait " + std::to_string(hold_ms) + "\nrelease " + released + "\nwait 4\n";
}

std::string pen_tap(int x, int y)
{
    return "pen " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\nlift\nwait 5\n";
}

std::string osk_toggle()
{
    return tap("SELECT");
}

// The key code that types byte c.
static int key_code(unsigned char c)
{
    if (c == '\n')
        return KEY_ENTER;
    if (c == '\t')
        return KEY_TAB;
    if (c == '\b')
        return KEY_BACKSPACE;
    if (c >= 0xC0)
        return 0xC300 | ((c & 0x3F) | 0x80);
    if (c >= 0xA0)
        return 0xC200 | c;
    return c;
}

std::string osk_key(int code, osk_track& track)
{
    static const char* const directions[3][3] = {
        {"UPLEFT", "UP", "UPRIGHT"}, {"LEFT", "", "RIGHT"}, {"DOWNLEFT", "DOWN", "DOWNRIGHT"}};
    static const char* const faces[4] = {"Y", "A", "X", "B"};
    int best = -1, best_cost = 99, best_row = 0, best_col = 0, best_slot = 0;
    for (int m = 0; m < OSK_MODES; m++) {
        int cost = (m / 2 - track.page + 3) % 3 + (m % 2 != track.shift);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                for (int s = 0; s < 4; s++)
                    if (osk_layout[m][r][c][s] == code && cost < best_cost) {
                        best = m;
                        best_cost = cost;
                        best_row = r;
                        best_col = c;
                        best_slot = s;
                    }
    }
    if (best < 0) {
        ADD_FAILURE() << "no key has the code " << code;
        return "";
    }
    std::string script;
    while (track.page != best / 2) {
        script += tap("L");
        track.page = (track.page + 1) % 3;
    }
    if (track.shift != best % 2) {
        script += tap("R");
        track.shift = best % 2;
    }
    std::string dir = directions[best_row][best_col];
    return script + tap(dir.empty() ? faces[best_slot] : dir + " " + faces[best_slot]);
}

std::string osk_type(const std::string& text, osk_track& track)
{
    std::string script;
    for (unsigned char c : text)
        script += osk_key(key_code(c), track);
    return script;
}

void EditorE2E::SetUp()
{
    dir = stage_program_dir("editor");
    ASSERT_FALSE(dir.empty());
}

void EditorE2E::TearDown()
{
    tmp_dir_remove(dir);
}

void EditorE2E::config(const std::string& lines)
{
    ASSERT_TRUE(file_write(dir + "/inkquill.cfg", lines));
}

replay_result EditorE2E::run(const std::string& body)
{
    replay_result r = replay_run(dir, leave_menu() + body + "wait 5\n");
    EXPECT_EQ(r.status, 3) << "the script should run out; stderr: " << r.err;
    return r;
}

std::string EditorE2E::run_dump(const std::string& body)
{
    std::remove((dir + "/dump.txt").c_str());
    run(body + "dump dump.txt\n");
    EXPECT_TRUE(file_exists(dir + "/dump.txt"));
    return file_read(dir + "/dump.txt");
}

shot_image EditorE2E::run_shot(const std::string& body)
{
    std::remove((dir + "/shot.png").c_str());
    run(body + "shot shot.png\n");
    shot_image s = shot_read(dir + "/shot.png");
    EXPECT_TRUE(s.ok);
    return s;
}

int cell_x(int col)
{
    return 1 + 6 * col;
}

int cell_y(int row)
{
    return 10 * row;
}

const cell_look plain_look = {0, 0x000000u, 0xFFFFFFu, -1};

bool cell_shows(const shot_image& shot, int x, int y, int byte, bool selected, const cell_look& look,
                std::string& why)
{
    const font_desc& font = font_table[look.font];
    for (int j = 0; j < font.height; j++)
        for (int i = 0; i < font.width; i++) {
            if (x + i == look.skip_x)
                continue;
            bool set = font_pixel(font, byte, i, j) != 0;
            unsigned want = selected ? (set ? look.bg : 0x000000u) : (set ? look.fg : look.bg);
            unsigned got = shot_pixel(shot, x + i, y + j);
            if (got != want) {
                std::ostringstream s;
                s << "pixel (" << x + i << ", " << y + j << ") of glyph " << byte << (selected ? " (selected)" : "")
                  << " is " << std::hex << got << ", not " << want;
                why = s.str();
                return false;
            }
        }
    return true;
}

bool box_is(const shot_image& shot, int x, int y, int w, int h, unsigned colour, std::string& why)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) {
            unsigned got = shot_pixel(shot, i, j);
            if (got != colour) {
                std::ostringstream s;
                s << "pixel (" << i << ", " << j << ") is " << std::hex << got << ", not " << colour;
                why = s.str();
                return false;
            }
        }
    return true;
}

double share_like_picture(const shot_image& shot, const std::string& picture_path)
{
    shot_image picture = shot_read(picture_path);
    if (!shot.ok || !picture.ok || picture.w != shot.w || picture.h != shot.h)
        return 0;
    int same = 0;
    for (int y = 0; y < shot.h; y++)
        for (int x = 0; x < shot.w; x++) {
            unsigned p = shot_pixel(shot, x, y), q = shot_pixel(picture, x, y);
            int dr = (int)(p >> 16) - (int)(q >> 16);
            int dg = (int)((p >> 8) & 0xFF) - (int)((q >> 8) & 0xFF);
            int db = (int)(p & 0xFF) - (int)(q & 0xFF);
            same += dr <= 8 && dr >= -8 && dg <= 4 && dg >= -4 && db <= 8 && db >= -8;
        }
    return (double)same / (shot.w * shot.h);
}
