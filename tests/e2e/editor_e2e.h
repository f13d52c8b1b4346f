// What only the editor scenarios use: their config, leaving the main menu,
// a fixture that runs a body and reads its dump or shot, and the text cells
// of the editor's grid in a shot. The rest is in e2e_support.h.
#pragma once
#include "tests/e2e/e2e_support.h"

#include <string>

// Config lines most scenarios use: LF line ends and no word wrap, so that a
// dump holds the typed lines exactly, and a white background with black text
// so that shot pixels can be compared with the glyphs.
extern const char* const plain_config;

// Leaves the main menu that start-up shows first (A leaves it), so that the
// editor gets the following input.
std::string leave_menu();
// SELECT: shows the hidden keyboard, or hides the shown one.
std::string osk_toggle();

// A staged program directory per test.
class EditorE2E : public ProgramDirTest {
  protected:
    EditorE2E() : ProgramDirTest("editor") {}
    // Runs leave_menu() followed by body; the script must end by running out.
    replay_result run(const std::string& body);
    // Runs body and returns the document dumped at its end ("" on failure).
    std::string run_dump(const std::string& body);
    // Runs body and reads the shot taken at its end.
    shot_image run_shot(const std::string& body);
};

// The 6x10 font's cell of text column col, row row in the default grid of
// 53 x 24 cells (text origin (1, 0)).
int cell_x(int col);
int cell_y(int row);

// How a text cell is expected to look in a shot.
struct cell_look {
    int font;    // font_table index
    unsigned fg; // text colour as 0xRRGGBB (after the shot's RGB565)
    unsigned bg; // background colour as 0xRRGGBB
    int skip_x;  // a pixel column left out (the cursor bar), -1 for none
};
// Black text on white in font 0, nothing skipped.
extern const cell_look plain_look;
// Whether the cell at (x, y) shows glyph `byte`: its set pixels in fg over
// bg, or, selected, its clear pixels black and its set pixels bg. On a
// mismatch, why says where.
bool cell_shows(const shot_image& shot, int x, int y, int byte, bool selected, const cell_look& look,
                std::string& why);
