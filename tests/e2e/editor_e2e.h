// Shared pieces of the editor scenarios: a staged program directory with its
// own config file, replay script builders (buttons, taps, typing on the
// on-screen keyboard) and readers for the text cells of a shot.
#pragma once
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string>

// Config lines most scenarios use: LF line ends and no word wrap, so that a
// dump holds the typed lines exactly, and a white background with black text
// so that shot pixels can be compared with the glyphs.
extern const char* const plain_config;

// Leaves the main menu that start-up shows first (A leaves it), so that the
// editor gets the following input.
std::string leave_menu();
// Presses the buttons (names separated by blanks), in order, and releases
// them in the opposite order, hold_ms after the last press.
std::string tap(const std::string& names, int hold_ms = 4);
// A tap of the pen at (x, y): down for 20 ms, then lifted.
std::string pen_tap(int x, int y);

// Where the keyboard's page and shift stand, as the typing helpers change them.
struct osk_track {
    int page;  // 0, 1 or 2
    int shift; // 0 or 1
};
// Presses the key with this code on the shown keyboard with the pad: L and R
// select the mode holding it (the fewest presses), a direction and a face
// button pick it.
std::string osk_key(int code, osk_track& track);
// osk_key for each byte of text: Latin-1 bytes from 0xA0 go in as their
// UTF-8 key codes; '\n' is the enter key, '\t' the tab key, '\b' backspace.
std::string osk_type(const std::string& text, osk_track& track);
// SELECT: shows the hidden keyboard, or hides the shown one.
std::string osk_toggle();

// A staged program directory per test.
class EditorE2E : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes inkquill.cfg with these lines.
    void config(const std::string& lines);
    // Runs leave_menu() followed by body; the script must end by running out.
    replay_result run(const std::string& body);
    // Runs body and returns the document dumped at its end ("" on failure).
    std::string run_dump(const std::string& body);
    // Runs body and reads the shot taken at its end.
    shot_image run_shot(const std::string& body);
    std::string dir;
};

// The 6x10 font's cell of text column col, row row in the default grid of
// 53 x 24 cells (text origin (1, 0)).
int cell_x(int col);
int cell_y(int row);

// How a text cell is expected to look in a shot.
struct cell_look {
    int font;      // font_table index
    unsigned fg;   // text colour as 0xRRGGBB (after the shot's RGB565)
    unsigned bg;   // background colour as 0xRRGGBB
    int skip_x;    // a pixel column left out (the cursor bar), -1 for none
};
// Black text on white in font 0, nothing skipped.
extern const cell_look plain_look;
// Whether the cell at (x, y) shows glyph `byte`: its set pixels in fg over
// bg, or, selected, its clear pixels black and its set pixels bg. On a
// mismatch, why says where.
bool cell_shows(const shot_image& shot, int x, int y, int byte, bool selected, const cell_look& look,
                std::string& why);
// Whether every pixel of the box (x, y, w x h pixels) is `colour`.
bool box_is(const shot_image& shot, int x, int y, int w, int h, unsigned colour, std::string& why);
// Share (0..1) of the shot's pixels that match the picture file, allowing
// for the shot's RGB565 rounding.
double share_like_picture(const shot_image& shot, const std::string& picture_path);
