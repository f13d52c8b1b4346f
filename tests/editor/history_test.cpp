// Undo and redo: what one step is, exact restores of text, soft breaks,
// cursor and view, the saved state, the byte bound and what happens past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/cursor.h"
#include "editor/edit.h"
#include "editor/history.h"
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/line_ops.h"
#include "util/path.h"
#include "editor/lines.h"
#include "editor/selection.h"
#include "editor/text_file.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "model_fixture.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

namespace {

class HistoryTest : public ModelTest {
  protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        active_settings.wrap_mode = 0;
        active_settings.wrap_w = 10;
        active_settings.screen_w = 20;
        active_settings.screen_h = 5;
        active_settings.move_on_text = 1;
        active_settings.expand_tab = 0;
        history_fail_after(-1);
    }
    void TearDown() override
    {
        history_fail_after(-1);
        ModelTest::TearDown();
    }
};

// Text, soft breaks, cursor, view and selection: what undo must put back.
model_snapshot state()
{
    model_snapshot s = snapshot_take();
    s.doc_modified = 0;
    s.clip.clear();
    return s;
}

void type(const char* text)
{
    for (const char* p = text; *p; p++)
        edit_insert((unsigned char)*p);
}

void place(int line, int col)
{
    ed->cur_line = line;
    ed->cur_col = col;
    ed->want_col = col;
    view_fix_column(1);
    view_fix_row();
}

TEST_F(HistoryTest, ARunOfTypingIsOneStep)
{
    doc_build({"one", "two"});
    place(1, 3);
    model_snapshot before = state();
    type("abc");
    model_snapshot after = state();
    EXPECT_EQ(history_undo_count(), 0) << "the run is still open";
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(history_undo(), 0) << "the run was one step";
    ASSERT_EQ(history_redo(), 1);
    EXPECT_EQ(state(), after);
    EXPECT_EQ(history_redo(), 0);
}

TEST_F(HistoryTest, BreaksAndCursorMovesEndARun)
{
    struct run_case {
        const char* name;
        void (*between)(); // what happens between "ab" and "cd"
        const char* after_one_undo;
    };
    // clang-format off
    const run_case cases[] = {
        {"a break (pause, page change)", [] { history_break(); }, "ab"},
        {"a cursor move away and back", [] { cursor_left(); cursor_right(); history_break(); }, "ab"},
        {"a cursor move the loop did not report", [] { cursor_left(); }, "ab"},
        {"nothing: one run", [] {}, ""},
        {"backspace: another kind", [] { edit_backspace(); }, "a"},
    };
    // clang-format on
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({""});
        type("ab");
        c.between();
        type("cd");
        ASSERT_EQ(history_undo(), 1);
        EXPECT_EQ(line_text(0), c.after_one_undo);
    }
}

// One command on a prepared document: undo gives exactly the state before,
// redo exactly the state after.
struct step_case {
    const char* name;
    std::vector<test_line> doc;
    int line, col; // cursor before
    int mark_line; // -1: no mark; else the mark is set here and the cursor moved to (line, col)
    int mark_col;
    int wrap;       // wrap_mode
    void (*prep)(); // made ready before the step (not part of it), or null
    void (*op)();   // the one command
};

TEST_F(HistoryTest, UndoAndRedoRestoreEachCommandExactly)
{
    // clang-format off
    const std::vector<test_line> para = {
        {"the quick ", true}, {"brown fox ", true}, {"jumps over ", true}, {"the lazy ", true}, {"dog", false},
        {"next one", false}, {"", false}, {"last line", false}};
    const std::vector<test_line> hard = {{"abcdefghij", true}, {"klmnop", false}, {"zz", false}};
    // A short piece before a long word: a space typed into the word pulls
    // its first part up into the piece above.
    const std::vector<test_line> short_piece = {{"zz", false}, {"ab ", true}, {"cdefghijk", false}, {"yy", false}};
    // Two paragraphs; the first one's soft break deleted joins them.
    const std::vector<test_line> two = {{"aaa ", true}, {"bbb", false}, {"ccc ", true}, {"ddd", false}, {"e", false}};
    const step_case cases[] = {
        {"typing re-wraps the paragraph", para, 1, 3, -1, 0, 1, nullptr, [] { type("xxxxxx yy"); }},
        {"backspace at a piece start", para, 2, 0, -1, 0, 1, nullptr, [] { edit_backspace(); }},
        {"backspace joins a paragraph end to the next", para, 5, 0, -1, 0, 1, nullptr, [] { edit_backspace(); }},
        {"delete at a line end joins", para, 4, 3, -1, 0, 1, nullptr, [] { edit_delete(); }},
        {"new line in a paragraph", para, 2, 4, -1, 0, 1, nullptr, [] { edit_newline(); }},
        {"new line without wrap", para, 2, 4, -1, 0, 0, nullptr, [] { edit_newline(); }},
        {"clear", para, 3, 2, -1, 0, 1, nullptr, [] { edit_clear_line(); }},
        {"cut over paragraphs", para, 6, 0, 1, 2, 1, nullptr, [] { sel_cut(); }},
        {"backspace cuts the selection", para, 2, 5, 0, 4, 0, nullptr, [] { edit_backspace(); }},
        {"paste of several lines", para, 7, 4, 2, 1, 1, [] { sel_copy(); cursor_doc_end(); },
         [] { clip_paste(); }},
        {"paste into a paragraph", para, 4, 1, 1, 2, 1, [] { sel_copy(); cursor_up(); }, [] { clip_paste(); }},
        {"reflow of the paragraph", para, 0, 0, -1, 0, 0, [] { active_settings.wrap_w = 14; },
         [] { edit_reflow(); }},
        {"typing pulls text into the piece above", short_piece, 2, 2, -1, 0, 1, nullptr, [] { type(" "); }},
        {"delete at a soft break merges the next paragraph", two, 0, 3, -1, 0, 1, nullptr, [] { edit_delete(); }},
        {"backspace after a cut inside a word", hard, 1, 0, -1, 0, 1, nullptr, [] { edit_backspace(); }},
        {"tab expanded to spaces", para, 3, 1, -1, 0, 1,
         [] { active_settings.expand_tab = 1; active_settings.tab_stop = 4; }, [] { edit_insert(9); }},
        {"typing beyond the text", para, 6, 7, -1, 0, 0, [] { ed->cur_col = 7; }, [] { edit_insert('q'); }},
    };
    // clang-format on
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.wrap_mode = c.wrap;
        active_settings.wrap_w = 10;
        active_settings.expand_tab = 0;
        doc_build_lines(c.doc);
        if (c.mark_line >= 0) {
            place(c.mark_line, c.mark_col);
            sel_mark_toggle();
            while (ed->cur_line < c.line)
                cursor_down();
            while (ed->cur_col < c.col)
                cursor_right();
        } else {
            place(c.line, c.col);
        }
        if (c.prep)
            c.prep();
        history_break();
        model_snapshot before = state();
        c.op();
        model_snapshot after = state();
        ASSERT_FALSE(after == before) << "the command changed something";
        ASSERT_EQ(history_undo(), 1);
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(model_consistent());
        EXPECT_EQ(history_undo(), 0) << "one step";
        ASSERT_EQ(history_redo(), 1);
        EXPECT_EQ(state(), after);
        EXPECT_TRUE(model_consistent());
        // Twice over, the same again.
        ASSERT_EQ(history_undo(), 1);
        EXPECT_EQ(state(), before);
        ASSERT_EQ(history_redo(), 1);
        EXPECT_EQ(state(), after);
    }
}

TEST_F(HistoryTest, ACommandThatChangesNothingIsNoStep)
{
    doc_build({"abc"});
    type("x");
    history_break();
    ASSERT_EQ(history_undo_count(), 1);
    place(0, 0);
    edit_backspace(); // at the very start: nothing to delete
    clip_paste();     // empty clipboard
    history_break();
    EXPECT_EQ(history_undo_count(), 1);
}

TEST_F(HistoryTest, ANewChangeAfterUndoDropsTheRedoSteps)
{
    doc_build({""});
    type("ab");
    history_break();
    type("cd");
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(history_redo_count(), 1);
    type("x");
    history_break();
    EXPECT_EQ(history_redo_count(), 0);
    EXPECT_EQ(history_redo(), 0);
    EXPECT_EQ(line_text(0), "abx");
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(line_text(0), "ab");
}

TEST_F(HistoryTest, UndoReachingTheSavedStateClearsModified)
{
    doc_build({"saved"});
    history_saved();
    place(0, 5);
    type("!");
    EXPECT_EQ(doc_modified, 1);
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(doc_modified, 0);
    ASSERT_EQ(history_redo(), 1);
    EXPECT_EQ(doc_modified, 1);
    // Saved here: the state after the step is the one on disk now.
    path_join(file_path, PATH_SIZE, dir.c_str(), "saved.txt");
    ASSERT_EQ(text_save(), 0);
    EXPECT_EQ(history_undo_count(), 1) << "a save keeps the history";
    type("?");
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(doc_modified, 0) << "typing after the save was a new step";
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(line_text(0), "saved");
    EXPECT_EQ(doc_modified, 1);
    // A change after undoing past the save: the saved state cannot come back.
    type("x");
    history_break();
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(line_text(0), "saved");
    EXPECT_EQ(doc_modified, 1);
}

TEST_F(HistoryTest, NewAndLoadStartAnEmptyHistory)
{
    doc_build({"abc"});
    type("x");
    doc_new();
    EXPECT_EQ(history_undo(), 0);
    EXPECT_EQ(doc_modified, 0);
    type("y");
    std::string path = dir + "/f.txt";
    ASSERT_TRUE(file_write(path, "loaded\n"));
    ASSERT_EQ(text_load(path.c_str()), 0);
    EXPECT_EQ(history_undo(), 0);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"loaded"}));
    place(0, 6);
    type("z");
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(doc_modified, 0) << "the loaded text is the saved state";
}

// Lines of n copies of a letter each.
std::vector<std::string> big_lines(int count, int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < count; i++)
        v.push_back(std::string(size_t(n), char('a' + i % 26)));
    return v;
}

TEST_F(HistoryTest, TheOldestStepsGoFirstToStayWithinTheBound)
{
    // Each clear holds its line and the one below, 60000 characters each:
    // about 35 of them fit 4 MB.
    doc_build(big_lines(120, 60000));
    for (int i = 0; i < 120; i++) {
        place(i, 0);
        edit_clear_line();
        ASSERT_LE(history_bytes(), HISTORY_LIMIT) << "with the step being built, after clear " << i;
    }
    history_break();
    EXPECT_LE(history_bytes(), HISTORY_LIMIT);
    EXPECT_GT(history_dropped(), 0);
    int kept = history_undo_count();
    EXPECT_GT(kept, 30);
    EXPECT_LT(kept, 120);
    while (history_undo())
        ;
    // The newest steps came back, the oldest did not.
    EXPECT_EQ(line_len(119), 60000);
    EXPECT_EQ(line_len(120 - kept), 60000);
    EXPECT_EQ(line_len(120 - kept - 1), 0);
}

TEST_F(HistoryTest, AnActionBiggerThanTheBoundIsDoneButCannotBeUndone)
{
    // 80 lines of 60000 characters: about 4.8 MB.
    doc_build(big_lines(80, 60000));
    place(0, 0);
    type("a");
    history_break();
    ASSERT_EQ(history_undo_count(), 1);
    EXPECT_EQ(history_lost(), 0);
    // A cut of all of it.
    place(0, 0);
    sel_mark_toggle();
    cursor_doc_end();
    cursor_line_end();
    sel_cut();
    EXPECT_EQ(ed->line_count, 1);
    EXPECT_EQ(history_lost(), 1);
    EXPECT_EQ(history_lost(), 0) << "reported once";
    EXPECT_EQ(history_undo(), 0);
    EXPECT_EQ(doc_modified, 1);
    // Its paste back: the document grows past the bound; done, not undoable.
    type("z");
    history_break();
    clip_paste();
    history_break();
    EXPECT_EQ(ed->line_count, 80);
    EXPECT_EQ(history_lost(), 1);
    EXPECT_EQ(history_undo(), 0);
    EXPECT_LE(history_bytes(), HISTORY_LIMIT);
}

// The whole document selected and cut.
void cut_all()
{
    place(0, 0);
    sel_mark_toggle();
    cursor_doc_end();
    cursor_line_end();
    sel_cut();
    history_break();
}

// The bound counts the text: a cut of 4 MB of short lines (97000 of them)
// can be undone, and so can its paste; the lines the steps hold are bounded
// apart, the oldest steps going first.
TEST_F(HistoryTest, ACutOfFourMegabytesOfShortLinesCanBeUndone)
{
    std::vector<std::string> lines = big_lines(97000, 43);
    ASSERT_LE(97000L * 43, HISTORY_LIMIT);
    doc_build(lines);
    cut_all();
    ASSERT_EQ(ed->line_count, 1);
    EXPECT_EQ(history_lost(), 0);
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(doc_text(), lines) << "the cut undone";
    ASSERT_EQ(history_redo(), 1);
    clip_paste();
    history_break();
    ASSERT_EQ(ed->line_count, 97000);
    EXPECT_EQ(history_lost(), 0);
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(doc_text(), std::vector<std::string>{""}) << "the paste undone";

    // Lines of one character: three steps of 97000 lines pass the line bound.
    std::vector<std::string> small = big_lines(97000, 1);
    doc_build(small);
    cut_all();
    clip_paste();
    history_break();
    cut_all();
    EXPECT_LE(history_lines(), HISTORY_LINE_LIMIT);
    EXPECT_GT(history_dropped(), 0);
    EXPECT_EQ(history_lost(), 0);
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(doc_text(), small);
}

TEST_F(HistoryTest, WithoutMemoryTheEditIsStillDone)
{
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE(n);
        doc_build({"one two", "three"});
        type("a");
        history_break();
        place(0, 3);
        history_fail_after(n);
        edit_newline();
        history_break();
        history_fail_after(-1);
        EXPECT_EQ(doc_text(), (std::vector<std::string>{"aon", "e two", "three"}));
        if (history_lost()) {
            EXPECT_EQ(history_undo(), 0);
        } else {
            ASSERT_EQ(history_undo(), 1);
            EXPECT_EQ(doc_text(), (std::vector<std::string>{"aone two", "three"}));
        }
        EXPECT_TRUE(model_consistent());
    }
}

} // namespace
