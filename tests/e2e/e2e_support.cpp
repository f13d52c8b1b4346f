// What the end-to-end scenarios of both the editor and the shell use.
#include "tests/e2e/e2e_support.h"

#include "display/font.h"
#include "keyboard/layout.h"
#include "util/latin1.h"

#include <sstream>
#include <vector>

// Builds replay scripts as text and checks the shots that replays produce. The tap and pen helpers
// return script lines; osk_type turns text into key codes and osk_key turns each code into taps.
// The osk_typist passed along carries the page and shift from key to key, so pieces must be
// generated in the order they will be replayed. On the checking side text_shown works through
// glyph_shown and box_differs through same_565, with colours as 0xRRGGBB.
static std::vector<std::string> words(const std::string& names)
{
    std::istringstream in(names);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

std::string tap(const std::string& names, int hold_ms, int after_ms)
{
    std::vector<std::string> list = words(names);
    std::string released;
    // Walking the list backwards keeps a modifier named first down until the others are up: "L UP"
    // gives "press L UP" and later "release UP L".
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        released += (released.empty() ? "" : " ") + *it;
    return "press " + names + "\nwait " + std::to_string(hold_ms) + "\nrelease " + released + "\nwait " +
           std::to_string(after_ms) + "\n";
}

std::string pen_tap(int x, int y, int down_ms, int after_ms)
{
    return "pen " + std::to_string(x) + " " + std::to_string(y) + "\nwait " + std::to_string(down_ms) +
           "\nlift\nwait " + std::to_string(after_ms) + "\n";
}

std::string pen_stroke(int x0, int y0, int x1, int y1, int step_ms, int after_ms)
{
    // No lift stands between the two pen lines, so the second moves a pen that is still down.
    return "pen " + std::to_string(x0) + " " + std::to_string(y0) + "\nwait " + std::to_string(step_ms) +
           "\npen " + std::to_string(x1) + " " + std::to_string(y1) + "\nwait " + std::to_string(step_ms) +
           "\nlift\nwait " + std::to_string(after_ms) + "\n";
}

std::string repeat(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += piece;
    return out;
}

osk_typist typist(const osk_pace& pace)
{
    // Page 0 and shift 0 fit only a keyboard at its start, so each new run needs a fresh typist.
    return osk_typist{0, 0, pace};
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
    // The code is the two UTF-8 bytes side by side: 0xE9 keeps 0x29, gains 0x80 and becomes
    // 0xC3A9. This test must come before the one for 0xA0, which these bytes would pass too.
    if (c >= 0xC0)
        return 0xC300 | ((c & 0x3F) | 0x80);
    // From 0xA0 to 0xBF the second UTF-8 byte equals the Latin-1 byte, so 0xA3 becomes 0xC2A3.
    if (c >= 0xA0)
        return 0xC200 | c;
    return c;
}

std::string osk_key(int code, osk_typist& t)
{
    // The centre cell has an empty name: its keys need a face button and no direction.
    static const char* const directions[3][3] = {
        {"UPLEFT", "UP", "UPRIGHT"}, {"LEFT", "", "RIGHT"}, {"DOWNLEFT", "DOWN", "DOWNRIGHT"}};
    static const char* const faces[4] = {"Y", "A", "X", "B"};
    // L steps the page forward, R toggles shift: the cost of reaching mode m.
    int best = -1, best_cost = 99, best_row = 0, best_col = 0, best_slot = 0;
    for (int m = 0; m < OSK_MODES; m++) {
        // Mode m lies on page m / 2 with shift m % 2. L only steps forward, so going from page 1
        // to page 0 costs (0 - 1 + 3) % 3 = 2 presses, and a different shift adds one.
        int cost = (m / 2 - t.page + 3) % 3 + (m % 2 != t.shift);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                for (int s = 0; s < 4; s++)
                    if (osk_layout[m][r][c][s] == code && cost < best_cost) {
                        // Only a strictly lower cost replaces the choice, so on a tie the first
                        // key found stays.
                        best = m;
                        best_cost = cost;
                        best_row = r;
                        best_col = c;
                        best_slot = s;
                    }
    }
    if (best < 0) {
        // Marks the test as failed but does not stop it; the typist is left unchanged.
        ADD_FAILURE() << "no key has the code " << code;
        return "";
    }
    const osk_pace& p = t.pace;
    std::string script;
    while (t.page != best / 2) {
        script += tap("L", p.hold_ms, p.gap_ms);
        // Mirrors the press just scripted, so the next key's cost is counted from where the
        // keyboard will then be.
        t.page = (t.page + 1) % 3;
    }
    if (t.shift != best % 2) {
        script += tap("R", p.hold_ms, p.gap_ms);
        t.shift = best % 2;
    }
    std::string dir = directions[best_row][best_col];
    std::string face = faces[best_slot];
    if (dir.empty())
        return script + tap(face, p.hold_ms, p.gap_ms);
    // With the direction named first, tap presses it before the face button and releases it after.
    if (!p.direction_first)
        return script + tap(dir + " " + face, p.hold_ms, p.gap_ms);
    // The inner tap ends with its own gap, so the direction comes up one gap after the face
    // button.
    return script + "press " + dir + "\nwait " + std::to_string(p.hold_ms) + "\n" +
           tap(face, p.hold_ms, p.gap_ms) + "release " + dir + "\nwait " + std::to_string(p.gap_ms) + "\n";
}

std::string osk_type(const std::string& text, osk_typist& t)
{
    std::string script;
    // The unsigned type matters: a negative char would miss the ranges for 0xA0 and 0xC0 in
    // key_code.
    for (unsigned char c : text)
        script += osk_key(key_code(c), t);
    return script;
}

void ProgramDirTest::SetUp()
{
    dir = stage_program_dir(tag);
    // A fatal failure in SetUp keeps gtest from running the test body without its directory.
    ASSERT_FALSE(dir.empty());
}

void ProgramDirTest::TearDown()
{
    tmp_dir_remove(dir);
}

void ProgramDirTest::config(const std::string& lines)
{
    // A failed write ends only this function; the calling test is marked failed and goes on.
    ASSERT_TRUE(file_write(dir + "/inkquill.cfg", lines));
}

bool glyph_shown(const shot_image& shot, int x, int y, int byte, const glyph_look& look, std::string& why)
{
    const font_desc& font = font_table[look.font];
    for (int j = 0; j < font.height; j++)
        for (int i = 0; i < font.width; i++) {
            // The skipped column is a shot coordinate, not a column of the glyph.
            if (x + i == look.skip_x)
                continue;
            bool set = font_pixel(font, byte, i, j) != 0;
            unsigned got = shot_pixel(shot, x + i, y + j);
            // Set pixels must match exactly. Clear ones do so only with clear_exact; otherwise any
            // colour but the glyph's own will do.
            bool exact = set || look.clear_exact;
            unsigned want = set ? look.set : look.clear;
            if (exact ? got != want : got == look.set) {
                std::ostringstream s;
                s << "pixel (" << x + i << ", " << y + j << ") of glyph " << byte << " is " << std::hex
                  << got;
                if (exact)
                    s << ", not " << want;
                else
                    s << ", the glyph's colour on a clear pixel";
                why = s.str();
                return false;
            }
        }
    return true;
}

bool text_shown(const shot_image& shot, int x, int y, const std::string& text, unsigned rgb, std::string* why)
{
    const font_desc& font = font_table[0];
    const glyph_look look = {0, rgb, rgb, false, -1};
    int set_pixels = 0, glyphs = 0;
    // i counts bytes and glyphs counts cells. They part after a UTF-8 pair, which takes two bytes
    // but one cell.
    for (size_t i = 0; i < text.size(); i++, glyphs++) {
        int byte = (unsigned char)text[i];
        // A lead byte at the very end has no partner and is checked as a single glyph.
        if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size()) {
            byte = fold_utf8(byte, (unsigned char)text[i + 1]);
            i++;
        }
        std::string wrong;
        if (!glyph_shown(shot, x + glyphs * font.width, y, byte, look, wrong)) {
            if (why)
                *why = "glyph " + std::to_string(glyphs) + ": " + wrong;
            return false;
        }
        for (int row = 0; row < font.height; row++)
            for (int col = 0; col < font.width; col++)
                set_pixels += font_pixel(font, byte, col, row) != 0;
    }
    bool visible = false;
    for (char c : text)
        visible = visible || (c != ' ');
    // Blank glyphs would pass the pixel checks on almost any picture, so text with a non-space
    // character must have at least one set pixel in the font.
    if (visible && set_pixels == 0) {
        if (why)
            *why = "the font draws no pixel for this text";
        return false;
    }
    return true;
}

int colour_count(const shot_image& shot, int x, int y, int w, int h, unsigned rgb)
{
    int n = 0;
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w; xx++)
            n += shot_pixel(shot, xx, yy) == rgb;
    return n;
}

bool box_is(const shot_image& shot, int x, int y, int w, int h, unsigned colour, std::string& why)
{
    // A box with no width or height has no wrong pixel and counts as matching.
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

bool same_565(unsigned p, unsigned q)
{
    // Compares the top 5, 6 and 5 bits of red, green and blue. 0xF7F7FF and 0xF0F4FA both give 30,
    // 61 and 31, so they are equal here.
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

double share_like_picture(const shot_image& shot, const std::string& picture_path)
{
    shot_image picture = shot_read(picture_path);
    // An unreadable image or another size counts as no match at all, which fails a test that asks
    // for a minimum share.
    if (!shot.ok || !picture.ok || picture.w != shot.w || picture.h != shot.h)
        return 0;
    // Within one RGB565 step of the picture: 8 in red and blue, 4 in green.
    int same = 0;
    for (int y = 0; y < shot.h; y++)
        for (int x = 0; x < shot.w; x++) {
            unsigned p = shot_pixel(shot, x, y), q = shot_pixel(picture, x, y);
            // Converted to int before subtracting, because an unsigned difference below zero would
            // wrap to a huge number.
            int dr = (int)(p >> 16) - (int)(q >> 16);
            int dg = (int)((p >> 8) & 0xFF) - (int)((q >> 8) & 0xFF);
            int db = (int)(p & 0xFF) - (int)(q & 0xFF);
            same += dr <= 8 && dr >= -8 && dg <= 4 && dg >= -4 && db <= 8 && db >= -8;
        }
    // The cast comes before the division; in whole numbers every share below 1 would become 0.
    return (double)same / (shot.w * shot.h);
}
