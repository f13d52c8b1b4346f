// What the editor frame shows, read from shot pixels: text cells against the
// font's glyphs, the selection highlight, the tab glyph, the background
// setting, the text origin and horizontal scrolling, and grids larger than
// the screen cut at its edges.
#include "tests/e2e/editor_e2e.h"

#include "display/font.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class EditorDrawing : public EditorE2E {};

// Types text on the keyboard and hides it again.
std::string typed(const std::string& text)
{
    osk_typist track = typist();
    return osk_toggle() + osk_type(text, track) + osk_toggle();
}

// Checks the cells of one text row: cell k shows text[k], selected when
// from <= k <= to.
void expect_row(const shot_image& shot, int row, const std::string& text, int from, int to,
                const cell_look& look)
{
    for (int k = 0; k < (int)text.size(); k++) {
        std::string why;
        EXPECT_TRUE(
            cell_shows(shot, cell_x(k), cell_y(row), (unsigned char)text[k], from <= k && k <= to, look, why))
            << "row " << row << ", column " << k << ": " << why;
    }
}

struct selection_case {
    const char* name; // what is checked
    int fg_color;     // palette index of the text
    unsigned fg;      // that colour in the shot
    int mark_col;     // where the mark is set on "abcdefgh"
    int moves;        // RIGHT presses after it
    int from, to;     // columns expected highlighted (from > to: none)
};

TEST_F(EditorDrawing, OneLineSelectionHighlightsFromStartToEndInclusive)
{
    const selection_case cases[] = {
        {"columns 2 to 5", 1, 0x000000u, 2, 3, 2, 5},
        {"black highlight over red text", 4, 0xAD0000u, 2, 3, 2, 5},
        {"start and end at column 2: nothing", 1, 0x000000u, 2, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config("wrap_mode=0\nbg_color=0\nfg_color=" + std::to_string(c.fg_color) + "\n");
        shot_image s = run_shot(typed("abcdefgh") + tap("L LEFT") + repeat(tap("RIGHT"), c.mark_col) +
                                tap("R MENU") + repeat(tap("RIGHT"), c.moves));
        cell_look look = {0, c.fg, 0xFFFFFFu, cell_x(c.mark_col + c.moves)}; // the cursor bar
        expect_row(s, 0, "abcdefgh", c.from, c.to, look);
        std::string why;
        EXPECT_TRUE(box_is(s, cell_x(8), 0, 320 - cell_x(8), 10, 0xFFFFFFu, why)) << why;
    }
}

TEST_F(EditorDrawing, SelectionOverThreeLinesSkipsTheEmptyLine)
{
    config(plain_config);
    // Mark at (0, 2), then down twice: the empty line gives column 0, the
    // desired column brings the cursor to (2, 2).
    shot_image s = run_shot(typed("abcd\n\nefgh") + tap("L LEFT") + tap("L UP") + tap("RIGHT") +
                            tap("RIGHT") + tap("R MENU") + tap("DOWN") + tap("DOWN"));
    expect_row(s, 0, "abcd", 2, 3, plain_look);
    std::string why;
    EXPECT_TRUE(box_is(s, 0, cell_y(1), 320, 10, 0xFFFFFFu, why)) << why;
    cell_look look = plain_look;
    look.skip_x = cell_x(2);
    expect_row(s, 2, "efgh", 0, 2, look);
}

TEST_F(EditorDrawing, TabShowsAsGlyphOne)
{
    config(plain_config);
    shot_image s = run_shot(typed("a\tb"));
    std::string why;
    EXPECT_TRUE(cell_shows(s, cell_x(1), 0, 1, false, plain_look, why)) << why;
    expect_row(s, 0, "a", 0, -1, plain_look);
    EXPECT_TRUE(cell_shows(s, cell_x(2), 0, 'b', false, plain_look, why)) << why;
}

TEST_F(EditorDrawing, BackgroundIsThePictureOrASolidColour)
{
    config("bg_color=16\n");
    shot_image picture = run_shot("");
    // Only the cursor bar (11 pixels at most) differs from the picture.
    EXPECT_GE(share_like_picture(picture, dir + "/editor.png"), 1.0 - 11.0 / (320 * 240));

    config("bg_color=3\n");
    shot_image green = run_shot("");
    int other = 0, off_bar = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (shot_pixel(green, x, y) != 0x00AA00u) {
                other++;
                off_bar += x != cell_x(0) || y > 10;
            }
    EXPECT_LE(other, 11);
    EXPECT_EQ(off_bar, 0);
}

TEST_F(EditorDrawing, TextOriginCentresTheGrid)
{
    // Font 1 is 8 x 8: 40 columns fill the width (origin x 0), 30 leave 40
    // pixels each side; 24 rows of 8 pixels leave 24 above.
    const struct {
        int columns; // screen_w
        int x;       // text origin x expected
        int other_x; // where the first cell is not
    } cases[] = {{40, 0, 40}, {30, 40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        config(std::string(plain_config) + "kio_font_size=1\nscreen_w=" + std::to_string(c.columns) + "\n");
        shot_image s = run_shot(typed("\t"));
        cell_look look = {1, 0x000000u, 0xFFFFFFu, -1};
        std::string why;
        EXPECT_TRUE(cell_shows(s, c.x, 24, 1, false, look, why)) << why;
        EXPECT_TRUE(box_is(s, c.other_x, 24, 8, 8, 0xFFFFFFu, why)) << why;
        EXPECT_TRUE(box_is(s, 0, 0, 320, 24, 0xFFFFFFu, why)) << "above the text area: " << why;
    }
}

TEST_F(EditorDrawing, ScrolledLongLineShowsTheColumnsFromLeftCol)
{
    // 40 columns of the 6-pixel font: origin x 40. A line of 100 characters
    // with the cursor brought to column 89 from the left: left_col 50, the
    // row shows characters 50 to 89.
    config(std::string(plain_config) + "screen_w=40\n");
    std::string line = repeat("abcdefghi ", 10);
    shot_image s =
        run_shot(typed(line) + tap("L LEFT") + repeat(tap("R RIGHT"), 8) + repeat(tap("RIGHT"), 9));
    cell_look look = {0, 0x000000u, 0xFFFFFFu, 40 + 6 * 39}; // the cursor bar at column 89
    for (int j = 0; j < 40; j++) {
        std::string why;
        EXPECT_TRUE(cell_shows(s, 40 + 6 * j, 0, (unsigned char)line[50 + j], false, look, why))
            << "screen column " << j << ": " << why;
    }
    std::string why;
    EXPECT_TRUE(box_is(s, 280, 0, 40, 240, 0xFFFFFFu, why)) << why;
    EXPECT_TRUE(box_is(s, 0, 0, 40, 240, 0xFFFFFFu, why)) << why;
}

TEST_F(EditorDrawing, CursorBarOnTheBottomRowEndsAtTheScreenEdge)
{
    // 24 rows of 10 pixels fill the height: the bar of the bottom row would
    // be 11 pixels tall from y 230, one more than the screen has.
    config(plain_config);
    shot_image s = run_shot(repeat(tap("X"), 23) + "press DOWN\nwait 10\n");
    std::string why;
    EXPECT_TRUE(box_is(s, cell_x(0), 230, 1, 10, 0x000000u, why)) << why;
    EXPECT_TRUE(box_is(s, cell_x(0), 0, 1, 230, 0xFFFFFFu, why))
        << "the bar is on the bottom row only: " << why;
}

TEST_F(EditorDrawing, WideGridDrawsOnlyTheCellsWhollyOnTheScreen)
{
    // 60 columns of 6 pixels are 360: the origin is x -20, and screen
    // column j starts at -20 + 6j. Sixty selected spaces make black cells;
    // with the cursor at the line end the view starts at column 1, and the
    // cursor's cell lies beyond the right edge.
    config(std::string(plain_config) + "screen_w=60\n");
    shot_image s = run_shot(repeat(tap("B"), 60) + tap("L LEFT") + tap("R MENU") + tap("L RIGHT"));
    std::string why;
    // Screen columns 4 (x 4) to 55 (x 310..315) are whole.
    EXPECT_TRUE(box_is(s, 4, 0, 312, 10, 0x000000u, why)) << why;
    // Nothing at the edges, where cut cells (and the bar) would have landed,
    // nor on the rows below, where pixels beyond the right edge would wrap.
    EXPECT_TRUE(box_is(s, 0, 0, 4, 240, 0xFFFFFFu, why)) << why;
    EXPECT_TRUE(box_is(s, 316, 0, 4, 240, 0xFFFFFFu, why)) << why;
    EXPECT_TRUE(box_is(s, 4, 10, 312, 230, 0xFFFFFFu, why)) << why;
}

TEST_F(EditorDrawing, TallGridDrawsOnlyTheRowsWhollyOnTheScreen)
{
    // 30 rows of 10 pixels are 300: the origin is y -30, rows 3 to 26 are
    // on the screen, rows 0 to 2 above it and row 27 (with the cursor)
    // below it. Each of the 28 lines holds one selected space.
    config(std::string(plain_config) + "screen_h=30\n");
    shot_image s = run_shot(repeat(tap("B") + tap("X"), 27) + tap("B") + tap("L LEFT") + tap("L UP") +
                            tap("R MENU") + tap("L DOWN"));
    std::string why;
    EXPECT_TRUE(box_is(s, 1, 0, 6, 240, 0x000000u, why)) << why;
    EXPECT_TRUE(box_is(s, 0, 0, 1, 240, 0xFFFFFFu, why)) << why;
    EXPECT_TRUE(box_is(s, 7, 0, 313, 240, 0xFFFFFFu, why)) << why;
}

} // namespace
