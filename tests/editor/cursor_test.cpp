// Cursor moves in both cursor modes, the wanted column, words and touch.
#include <gtest/gtest.h>

#include <string>

#include "editor/cursor.h"
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "model_fixture.h"
#include "settings/settings.h"

using CursorTest = ModelTest;

// Puts the cursor straight into the fields, without a cursor command. The wanted column and the
// line-end flag are set too, because the tables run many cases on the same ed and a value left by
// one case would steer the vertical moves of the next.
static void place(int line, int col)
{
    ed->cur_line = line;
    ed->cur_col = col;
    ed->want_col = col;
    ed->at_line_end = 0;
}

// The short middle line clamps the cursor but not the wish: from column 15 the first move down
// stops at 5, the end of the b line, and the second is back at 15 because want_col was left alone.
TEST_F(CursorTest, VerticalMovesKeepTheWantedColumnOnText)
{
    active_settings.move_on_text = 1;
    doc_build({std::string(20, 'a'), std::string(5, 'b'), std::string(20, 'c')});
    place(0, 15);
    const int expected[][2] = {{1, 5}, {2, 15}};
    for (auto& e : expected) {
        cursor_down();
        EXPECT_EQ(ed->cur_line, e[0]);
        EXPECT_EQ(ed->cur_col, e[1]);
        EXPECT_EQ(ed->want_col, 15);
    }
    cursor_up();
    EXPECT_EQ(ed->cur_col, 5);
    cursor_up();
    EXPECT_EQ(ed->cur_col, 15);
    EXPECT_EQ(ed->cur_line, 0);
    cursor_up();
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->cursor_moved, 1);
}

// The end is kept as a wanted column of 65533, beyond each line used here. Clamping that to the
// text gives the end of whatever line the cursor lands on: 20, 5, 0, then 30.
TEST_F(CursorTest, LineEndStaysAtTheEndOfEveryLine)
{
    active_settings.move_on_text = 1;
    doc_build({std::string(20, 'a'), std::string(5, 'b'), "", std::string(30, 'c')});
    place(0, 3);
    cursor_line_end();
    EXPECT_EQ(ed->cur_col, 20);
    EXPECT_EQ(ed->want_col, 0xFFFE - 1);
    cursor_down();
    EXPECT_EQ(ed->cur_col, 5);
    cursor_down();
    EXPECT_EQ(ed->cur_col, 0);
    cursor_down();
    EXPECT_EQ(ed->cur_col, 30);
    // A horizontal move leaves the line end.
    cursor_left();
    EXPECT_EQ(ed->at_line_end, 0);
    EXPECT_EQ(ed->want_col, 29);
}

// With move_on_text off, column 15 holds even on lines of one letter. Only the line number is
// limited, to 0 at the top and 9 at the bottom.
TEST_F(CursorTest, EverywhereModeKeepsTheColumn)
{
    active_settings.move_on_text = 0;
    active_settings.screen_h = 24;
    doc_build({std::string(20, 'a'), std::string(5, 'b'), "c", "d", "e", "f", "g", "h", "i", "j"});
    place(0, 15);
    cursor_down();
    EXPECT_EQ(ed->cur_line, 1);
    EXPECT_EQ(ed->cur_col, 15);
    cursor_page_down();
    EXPECT_EQ(ed->cur_line, 9);
    cursor_down();
    EXPECT_EQ(ed->cur_line, 9);
    cursor_page_up();
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->cur_col, 15);
}

// Each case gives the mode, the start and the expected cursor. Beyond the text a move left goes
// one column at a time (7 to 6 on "abc") and does not jump to the text end. Going over to a
// neighbouring line needs move_on_text; without it column 0 holds and a move right runs on past
// the text.
TEST_F(CursorTest, HorizontalMoves)
{
    struct move_case {
        const char* name;
        int on_text;
        void (*move)();
        int line, col;
        int want_line, want_col;
    };
    // Lines: 0 "abc", 1 "defgh", 2 "", 3 "xy", 4 "last".
    const move_case cases[] = {
        {"left at column 0 goes to the previous end", 1, cursor_left, 3, 0, 2, 0},
        {"left at column 0 onto a line with text", 1, cursor_left, 2, 0, 1, 5},
        {"left at column 0 stays in everywhere mode", 0, cursor_left, 3, 0, 3, 0},
        {"left at the top stays", 1, cursor_left, 0, 0, 0, 0},
        {"left beyond the text", 1, cursor_left, 0, 7, 0, 6},
        {"right at the end goes to the next line", 1, cursor_right, 1, 5, 2, 0},
        {"right at the end of the last line goes past it", 1, cursor_right, 4, 4, 4, 5},
        {"right inside", 1, cursor_right, 1, 2, 1, 3},
        {"right everywhere", 0, cursor_right, 1, 5, 1, 6},
        {"line start", 1, cursor_line_start, 1, 3, 1, 0},
        {"document top", 1, cursor_doc_top, 3, 1, 0, 0},
        {"document end", 1, cursor_doc_end, 1, 3, 4, 0},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.move_on_text = c.on_text;
        doc_build({"abc", "defgh", "", "xy", "last"});
        place(c.line, c.col);
        c.move();
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
    }
}

// The cursor is on the last line before the move, yet the column still changes: the document end
// means column 0 of the last line, not the end of its text.
TEST_F(CursorTest, DocEndOnOneLine)
{
    doc_build({"single"});
    place(0, 4);
    cursor_doc_end();
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->cur_col, 0);
}

// In "abc  def" the words start at 0 and 5 and the text ends at 8, which is where a move right
// from the last word stops. A tab does not part words for the move left: from column 4 of "ab\tcd"
// it goes to 0.
TEST_F(CursorTest, WordMoves)
{
    struct word_case {
        const char* name;
        std::string line;
        void (*move)();
        int col, want_col;
    };
    const word_case cases[] = {
        {"left from inside the second word", "abc  def", cursor_word_left, 7, 5},
        {"left from the second word", "abc  def", cursor_word_left, 5, 0},
        {"left beyond the text", "abc  def", cursor_word_left, 20, 5},
        {"left at column 0 of a line starting with a space", " abc", cursor_word_left, 0, 1},
        {"left on an empty line", "", cursor_word_left, 4, 0},
        {"left across a tab", "ab\tcd", cursor_word_left, 4, 0},
        {"right from the first word", "abc  def", cursor_word_right, 0, 5},
        {"right from the second word", "abc  def", cursor_word_right, 5, 8},
        {"right at the end stays", "abc  def", cursor_word_right, 8, 8},
        {"right from a space", "abc  def", cursor_word_right, 3, 5},
    };
    for (const word_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({c.line});
        place(0, c.col);
        c.move();
        EXPECT_EQ(ed->cur_col, c.want_col);
    }
}

TEST_F(CursorTest, Touch)
{
    // A 30 x 10 grid of 6 x 10 cells, centred as the editor screen draws it.
    const int font_width = 6, font_height = 10;
    // (320 - 180) / 2 = 70, and the next line gives (240 - 100) / 2 = 70, so the first pixel that
    // counts is 71, 71; a tap on 70 in either direction is outside.
    const int ox = (320 - 30 * font_width) / 2;
    const int oy = (240 - 10 * font_height) / 2;
    const text_area area = {ox, oy, font_width, font_height, 30, 10};
    struct touch_case {
        const char* name;
        int x, y;
        int want_line, want_col;
    };
    const touch_case cases[] = {
        {"left edge pixel is outside", ox, oy + 1, 1, 1},
        {"top edge pixel is outside", ox + 1, oy, 1, 1},
        {"first cell", ox + 1, oy + 1, 2, 3},
        {"third column, second row", ox + 2 * font_width + 1, oy + font_height + 1, 3, 5},
        {"below the last line", ox + 1, oy + 9 * font_height + 1, 5, 3},
        {"beyond the text", ox + 20 * font_width + 1, oy + 1, 2, 23},
    };
    for (const touch_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"l0", "l1", "line two", "line three", "l4", "l5"});
        ed->top_line = 2;
        ed->left_col = 3;
        place(1, 1);
        ed->top_line = 2;
        cursor_touch(c.x, c.y, area);
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
        EXPECT_EQ(ed->cursor_moved, 1);
    }
}

// The position in the file counts the pieces of a paragraph as one line:
// "ab cd " and "ef" are line 1, "gh" line 2, and the last line is line 3
// though it ends in a soft break (nothing follows it).
TEST_F(CursorTest, FilePositionJoinsThePiecesOfAParagraph)
{
    struct position_case {
        int line, col;           // the cursor in the line store
        int file_line, file_col; // where saving puts it
    };
    const position_case cases[] = {
        {0, 0, 1, 1}, {0, 4, 1, 5}, {1, 0, 1, 7}, {1, 2, 1, 9}, {2, 1, 2, 2}, {3, 0, 3, 1}, {3, 5, 3, 6},
    };
    for (const position_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.col));
        doc_build_lines({{"ab cd ", true}, {"ef", false}, {"gh", false}, {"", true}});
        place(c.line, c.col);
        int line = 0, col = 0;
        cursor_file_position(line, col);
        EXPECT_EQ(line, c.file_line);
        EXPECT_EQ(col, c.file_col);
    }
}
