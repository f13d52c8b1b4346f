// The undo property: a long fixed-seed sequence of every command of the
// editor's command table (edits, cursor moves, selection, copy, cut, paste,
// reflow, undo and redo) and taps, with pauses and further undos and redos
// along the way, with word wrap on and off; then undo to the start gives the
// document byte for byte as it began, and redo to the end gives it, cursor
// and view included, as it ended.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/command.h"
#include "editor/document.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "model_fixture.h"
#include "settings/settings.h"

namespace {

using HistoryRandomTest = ModelTest;

// The commands of the table the model runs by itself, typing four times
// over, so that the text grows.
std::vector<int> model_rows()
{
    std::vector<int> rows;
    for (int i = 0; i < COMMAND_COUNT; i++)
        if (command_in_model(editor_commands[i]))
            rows.push_back(i);
    for (int i = 0; i < 3; i++)
        rows.push_back(command_row("type"));
    return rows;
}
const std::vector<int> rows = model_rows();

// Runs a row; typing types a letter or now and then an accented one.
void run_row(int row, std::mt19937& rng)
{
    const editor_command& c = editor_commands[row];
    if (c.type)
        c.type(rng() % 8 == 0 ? 0xC3A9 : 'a' + int(rng() % 26));
    else
        c.run();
}

// One step: any command of the table, a tap on the text, or a pause.
void random_step(std::mt19937& rng)
{
    unsigned r = rng() % unsigned(rows.size() + 2);
    if (r < rows.size()) {
        run_row(rows[r], rng);
    } else if (r == rows.size()) {
        // The text area as the editor screen has it in font 0.
        const settings_record& st = active_settings;
        const text_area area = {(320 - (int64_t)st.screen_w * 6) / 2,
                                (240 - (int64_t)st.screen_h * 10) / 2,
                                6,
                                10,
                                st.screen_w,
                                st.screen_h};
        int x = int(rng() % 320);
        int y = int(rng() % 240);
        cursor_touch(x, y, area);
    } else {
        history_break(); // a pause
    }
}

TEST_F(HistoryRandomTest, UndoToTheStartAndRedoToTheEnd)
{
    std::mt19937 rng(4242);
    for (int config = 0; config < 4; config++) {
        SCOPED_TRACE("config " + std::to_string(config));
        active_settings.wrap_mode = config & 1;
        active_settings.move_on_text = (config >> 1) & 1;
        active_settings.wrap_w = 12;
        active_settings.screen_w = 20;
        active_settings.screen_h = 8;
        active_settings.expand_tab = config == 2;
        active_settings.tab_stop = 3;
        ed->max_lines = MAX_LINES;
        ed->max_line_len = MAX_LINE_LEN;
        doc_build({"the quick brown fox jumps over", "the lazy dog", "", "and then", "some more words here"});
        if (active_settings.wrap_mode) {
            for (int i = ed->line_count - 1; i >= 0; i--)
                wrap_paragraph(i);
        }
        history_reset();
        ed->cur_line = ed->cur_col = 0;
        ed->top_line = ed->left_col = 0;
        // Small limits, so that full lines and full tables come up often.
        ed->max_lines = 40;
        ed->max_line_len = 90;
        const std::string start = doc_saved_form();
        const std::vector<test_line> start_lines = doc_lines();
        int undos_in_a_row = 0;
        for (int step = 0; step < 5000; step++) {
            std::string where = "step " + std::to_string(step);
            unsigned r = rng() % 32;
            if (r >= 28) {
                // Undo, redo, or undo then redo, which must give the state as
                // it was before the undo.
                model_snapshot before = snapshot_take();
                if (r == 28 || r == 29) {
                    undos_in_a_row += history_undo();
                } else if (r == 30) {
                    history_redo();
                } else if (history_undo()) {
                    ASSERT_EQ(history_redo(), 1) << where;
                    model_snapshot again = snapshot_take();
                    before.doc_modified = again.doc_modified;
                    ASSERT_EQ(again, before) << where;
                }
            } else {
                // Now and then the memory runs out part way through an edit.
                if (rng() % 40 == 0)
                    lines_fail_after(int(rng() % 4));
                random_step(rng);
                lines_fail_after(-1);
                undos_in_a_row = 0;
            }
            ASSERT_TRUE(model_consistent()) << where << snapshot_take();
            ASSERT_EQ(history_lost(), 0) << where;
        }
        (void)undos_in_a_row;
        model_snapshot end = snapshot_take();
        int undone = 0;
        while (history_undo()) {
            undone++;
            ASSERT_TRUE(model_consistent()) << "undo " << undone;
        }
        EXPECT_GT(undone, 100);
        EXPECT_EQ(doc_saved_form(), start);
        std::vector<test_line> now = doc_lines();
        ASSERT_EQ(now.size(), start_lines.size());
        for (size_t i = 0; i < now.size(); i++) {
            EXPECT_EQ(now[i].text, start_lines[i].text) << "line " << i;
            EXPECT_EQ(now[i].soft, start_lines[i].soft) << "line " << i;
        }
        for (int i = 0; i < undone; i++)
            ASSERT_EQ(history_redo(), 1) << "redo " << i;
        model_snapshot back = snapshot_take();
        back.doc_modified = end.doc_modified;
        EXPECT_EQ(back, end);
    }
}

// Every single step of a command the history keeps (its own step or part of
// a typing run, by the table), undone at once and redone, gives exactly the
// state before and after it: the stretch each command keeps must hold everything it
// changed, whatever the paragraph shapes (narrow widths, so that cuts inside
// words, runs of blanks and one-letter pieces come up often).
TEST_F(HistoryRandomTest, EachStepUndoesAndRedoesExactly)
{
    std::mt19937 rng(777);
    const char letters[] = "ab cd  ef\tghijklmnop q";
    for (int round = 0; round < 60; round++) {
        active_settings.wrap_mode = round % 5 != 0;
        active_settings.wrap_w = 1 + int(rng() % 14);
        active_settings.move_on_text = round % 2;
        active_settings.screen_w = 20;
        active_settings.screen_h = 8;
        active_settings.expand_tab = 0;
        ed->max_lines = MAX_LINES;
        ed->max_line_len = MAX_LINE_LEN;
        std::vector<std::string> lines;
        for (int i = 0; i < 4; i++) {
            std::string t;
            for (int k = int(rng() % 60); k > 0; k--)
                t += letters[rng() % (sizeof letters - 1)];
            lines.push_back(t);
        }
        doc_build(lines);
        if (active_settings.wrap_mode) {
            for (int i = ed->line_count - 1; i >= 0; i--)
                wrap_paragraph(i);
        }
        history_reset();
        // A table a little larger than the document: full now and then.
        ed->max_lines = ed->line_count + 20;
        ed->max_line_len = 120;
        for (int step = 0; step < 300; step++) {
            std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);
            // Somewhere in the document, now and then with the mark set.
            ed->cur_line = int(rng() % unsigned(ed->line_count));
            ed->cur_col = int(rng() % unsigned(line_len(ed->cur_line) + 2));
            view_fix_column(1);
            view_fix_row();
            if (rng() % 8 == 0) {
                sel_mark_toggle();
                for (int n = int(rng() % 30); n > 0; n--)
                    cursor_right();
            }
            history_break();
            int before_steps = history_undo_count();
            model_snapshot before = snapshot_take();
            const std::string before_form = doc_saved_form();
            // Any command the history keeps, typing included.
            int row;
            do
                row = rows[rng() % rows.size()];
            while (editor_commands[row].history == COMMAND_NONE);
            if (editor_commands[row].type)
                editor_commands[row].type(letters[rng() % (sizeof letters - 1)]);
            else
                editor_commands[row].run();
            history_break();
            model_snapshot after = snapshot_take();
            if (history_undo_count() == before_steps) {
                // No step kept: then the command must have changed no text.
                ASSERT_EQ(doc_saved_form(), before_form) << where << " (" << editor_commands[row].name << ")";
                continue;
            }
            ASSERT_EQ(history_undo(), 1) << where;
            model_snapshot undone = snapshot_take();
            undone.doc_modified = before.doc_modified;
            undone.clip = before.clip;
            ASSERT_EQ(undone, before) << where << "\nafter:\n" << after;
            ASSERT_EQ(history_redo(), 1) << where;
            model_snapshot redone = snapshot_take();
            redone.doc_modified = after.doc_modified;
            ASSERT_EQ(redone, after) << where;
            ASSERT_TRUE(model_consistent()) << where;
        }
    }
}

} // namespace
