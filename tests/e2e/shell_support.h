// Helpers of the application shell scenarios: script pieces for buttons,
// taps and typing on the on-screen keyboard, and reading what a shot shows.
#pragma once
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string>

// Colours as the shots show them (RGB565 widened to 8 bits per component).
const unsigned CYAN = 0x00FFFF;
const unsigned WHITE = 0xFFFFFF;
const unsigned RED = 0xFF0000;
const unsigned YELLOW = 0xFFFF00;
const unsigned GREEN = 0x00FF00;

// Virtual time to let pass after an action that shows a one-second notice.
const int NOTICE_MS = 1100;

// Script: until the main menu is up after start-up.
std::string boot();
// Script: press the buttons (names separated by blanks), hold them hold ms,
// release them, wait after ms.
std::string key(const std::string& names, int hold = 20, int after = 60);
// Script: a tap at (x, y), lifted after 40 ms.
std::string tap(int x, int y, int after = 60);
// Script: the main menu's item `index` selected from item `from` with DOWN
// presses (no wrap-around used), then X.
std::string menu_choose(int from, int index);

// Follows the keyboard's page and shift across one run, which keeps them
// from screen to screen.
struct osk_typist {
    int page;  // 0..2
    int shift; // 0 or 1
};
osk_typist typist();
// Appends to script the presses that type the bytes of text on the shown
// keyboard with the pad; bytes 0xA0..0xFF are the accented keys. Changes page
// and shift as needed. (The typist's state follows the script, so the calls
// append in order rather than return pieces.)
void osk_type(std::string& script, osk_typist& t, const std::string& text);
// Appends the presses of one key code of the layouts (KEY_CLEAR, ...).
void osk_code(std::string& script, osk_typist& t, int code);

// Pixels of the colour inside the box.
int colour_count(const shot_image& shot, int x, int y, int w, int h, unsigned rgb);
// Whether the shot shows text at (x, y) in the 6x10 font and colour, glyph
// for glyph: every set pixel in the colour, no clear pixel in it. UTF-8
// pairs are folded as the drawing does. A mismatch is described in why.
bool text_shown(const shot_image& shot, int x, int y, const std::string& text, unsigned rgb, std::string* why = nullptr);
// text filled with spaces (or cut) to n characters.
std::string padded(const std::string& text, size_t n);

// Index of the main menu item drawn in cyan, -1 when none or several.
int menu_selected(const shot_image& shot);
// Index of the browser row drawn in cyan, -1 when none or several.
int browser_selected_row(const shot_image& shot);
// Index of the settings item drawn in cyan, -1 when none or several.
int settings_selected(const shot_image& shot);
// Whether two pixels are the same colour at the screen's depth (RGB565):
// shots are widened from it, the pictures are full truecolour.
bool same_565(unsigned p, unsigned q);
// Pixels of the box where the shot differs from the picture at that depth.
int box_differs(const shot_image& shot, const shot_image& picture, int x, int y, int w, int h);
// Whether the screen outside the keyboard square looks like the picture:
// used to tell which screen is up (menu.png, help.png, editor.png).
bool background_is(const shot_image& shot, const shot_image& picture);

// A staged program directory for one test, removed afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs a script in the program directory.
    replay_result run(const std::string& script);
    // Reads a shot the last run wrote.
    shot_image shot(const std::string& name);
    // One of the program's pictures ("menu.png"...).
    shot_image picture(const std::string& name);
    // Writes the config file.
    void config(const std::string& text);
    // Path inside the program directory.
    std::string at(const std::string& rel) const { return dir + "/" + rel; }
    std::string dir;
};
