// What only the application shell scenarios use: their colours and pace,
// the main menu, and which row of a screen a shot shows selected. The rest
// is in e2e_support.h.
#pragma once
#include "tests/e2e/e2e_support.h"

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
// Script: tap() at the shell scenarios' pace: the buttons (names separated
// by blanks) held hold ms, then after ms waited.
std::string key(const std::string& names, int hold = 20, int after = 60);
// Script: pen_tap() at the shell scenarios' pace: lifted after 40 ms.
std::string touch(int x, int y, int after = 60);
// Script: pen_stroke() at the shell scenarios' pace: 30 ms steps, 60 ms after.
std::string swipe(int x0, int y0, int x1, int y1);
// Script: the main menu's item `index` selected from item `from` with DOWN
// presses (no wrap-around used), then X.
std::string menu_choose(int from, int index);

// text filled with spaces (or cut) to n characters.
std::string padded(const std::string& text, size_t n);

// Index of the main menu item drawn in cyan, -1 when none or several.
int menu_selected(const shot_image& shot);
// Index of the browser row drawn in cyan, -1 when none or several.
int browser_selected_row(const shot_image& shot);
// Index of the settings item drawn in cyan, -1 when none or several.
int settings_selected(const shot_image& shot);
// Whether the screen outside the keyboard square looks like the picture:
// used to tell which screen is up (menu.png, help.png, editor.png).
bool background_is(const shot_image& shot, const shot_image& picture);

// A staged program directory for one test, removed afterwards.
class ShellTest : public ProgramDirTest {
  protected:
    ShellTest() : ProgramDirTest("shell") {}
    // Runs a script in the program directory.
    replay_result run(const std::string& script);
    // Reads a shot the last run wrote.
    shot_image shot(const std::string& name);
    // One of the program's pictures ("menu.png"...).
    shot_image picture(const std::string& name);
    // Path inside the program directory.
    std::string at(const std::string& rel) const
    {
        return dir + "/" + rel;
    }
};
