// What the end-to-end scenarios of both the editor and the shell use: a
// staged program directory per test, replay script pieces for button and pen
// taps, typing on the on-screen keyboard with the pad, and readers of what a
// shot shows (glyphs of the built-in font, colours, pictures).
#pragma once
#include "tests/support/replay_support.h"

#include <gtest/gtest.h>
#include <string>

// Script: presses the buttons (names separated by blanks) in order, holds
// them hold_ms, releases them in the opposite order, then waits after_ms.
std::string tap(const std::string& names, int hold_ms = 4, int after_ms = 4);
// Script: the pen down at (x, y) for down_ms, lifted, then after_ms waited.
std::string pen_tap(int x, int y, int down_ms = 20, int after_ms = 5);
// Script: a pen stroke, down at (x0, y0), step_ms later at (x1, y1), lifted
// step_ms after that, then after_ms waited.
std::string pen_stroke(int x0, int y0, int x1, int y1, int step_ms = 10, int after_ms = 5);
// piece n times over.
std::string repeat(const std::string& piece, int n);

// How the typing helpers time their presses.
struct osk_pace {
    int hold_ms;          // how long each button stays down
    int gap_ms;           // the wait after each release
    bool direction_first; // the direction goes down a hold before the face button and up a gap after it
};
// Direction and face button together, 4 ms each (the editor scenarios).
const osk_pace osk_chord_pace = {4, 4, false};
// The direction held around a face button tap, 20 ms steps (the shell scenarios).
const osk_pace osk_held_pace = {20, 20, true};

// Follows the keyboard's page and shift across one run (the keyboard keeps
// them from screen to screen, hidden or not).
struct osk_typist {
    int page;      // 0, 1 or 2
    int shift;     // 0 or 1
    osk_pace pace; // how its presses are timed
};
// A typist at the keyboard's start: page 0, no shift.
osk_typist typist(const osk_pace& pace = osk_chord_pace);
// Script: presses the key with this code on the shown keyboard with the pad:
// L and R select the mode holding it (the fewest presses), a direction and a
// face button pick it.
std::string osk_key(int code, osk_typist& t);
// osk_key for each byte of text: Latin-1 bytes from 0xA0 go in as their
// UTF-8 key codes; '\n' is the enter key, '\t' the tab key, '\b' backspace.
std::string osk_type(const std::string& text, osk_typist& t);

// A staged program directory for each test, removed after it.
class ProgramDirTest : public ::testing::Test {
  protected:
    explicit ProgramDirTest(const char* tag) : tag(tag) {}
    void SetUp() override;
    void TearDown() override;
    // Writes inkquill.cfg with these lines.
    void config(const std::string& lines);
    const char* tag; // makes the temporary directory's name recognisable
    std::string dir; // the program directory
};

// How the pixels of one glyph are expected to look in a shot.
struct glyph_look {
    int font;         // font_table index
    unsigned set;     // colour of the glyph's set pixels, as 0xRRGGBB
    unsigned clear;   // colour of its clear pixels (when clear_exact)
    bool clear_exact; // false: clear pixels need only not be in `set` (text over a picture)
    int skip_x;       // a pixel column left out (the cursor bar), -1 for none
};
// Whether the shot shows glyph `byte` at (x, y) as look says; on a mismatch,
// why names the first wrong pixel.
bool glyph_shown(const shot_image& shot, int x, int y, int byte, const glyph_look& look, std::string& why);
// Whether the shot shows text at (x, y) in the 6x10 font and colour, glyph
// for glyph: every set pixel in the colour, no clear pixel in it. UTF-8
// pairs are folded as the drawing does. A mismatch is described in why.
bool text_shown(const shot_image& shot, int x, int y, const std::string& text, unsigned rgb,
                std::string* why = nullptr);

// Pixels of the colour inside the box (x, y, w x h pixels).
int colour_count(const shot_image& shot, int x, int y, int w, int h, unsigned rgb);
// Whether every pixel of the box is `colour`; if not, why names the first other.
bool box_is(const shot_image& shot, int x, int y, int w, int h, unsigned colour, std::string& why);
// Whether two pixels are the same colour at the screen's depth (RGB565):
// shots are widened from it, the pictures are full truecolour.
bool same_565(unsigned p, unsigned q);
// Pixels of the box where the shot differs from the picture at that depth.
int box_differs(const shot_image& shot, const shot_image& picture, int x, int y, int w, int h);
// Share (0..1) of the shot's pixels that match the picture file, allowing
// for the shot's RGB565 rounding.
double share_like_picture(const shot_image& shot, const std::string& picture_path);
