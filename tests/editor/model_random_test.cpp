// A long fixed-seed sequence of the editor's commands, drawn from its command
// table (edits, cursor moves, selections, copies, cuts, pastes, undo and
// redo) and taps, in both wrap modes and both cursor modes, with small
// limits so that full lines and full tables come up often, and now and then
// an allocation that fails; the invariants are checked after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/command.h"
#include "editor/document.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "model_fixture.h"
#include "settings/settings.h"

using ModelRandomTest = ModelTest;

// The steps: every command of the table the model runs by itself, typing
// four times over (so that lines and the table fill up), then a tap on the
// text.
static std::vector<int> model_rows()
{
    std::vector<int> rows;
    for (int i = 0; i < COMMAND_COUNT; i++)
        if (command_in_model(editor_commands[i]))
            rows.push_back(i);
    for (int i = 0; i < 3; i++)
        rows.push_back(command_row("type"));
    return rows;
}
static const std::vector<int> rows = model_rows();
static const int STEP_KINDS = int(rows.size()) + 1;

static const char* step_name(int kind)
{
    return kind < int(rows.size()) ? editor_commands[rows[kind]].name : "touch";
}

static void run_step(int kind, std::mt19937& rng)
{
    if (kind < int(rows.size())) {
        const editor_command& c = editor_commands[rows[kind]];
        // Typing: a letter, or now and then an accented one as its UTF-8 pair.
        if (c.type)
            c.type(rng() % 8 == 0 ? 0xC3A9 : 'a' + int(rng() % 26));
        else
            c.run();
        return;
    }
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
}

// Whether a step only moves text between the lines of one paragraph.
static bool keeps_paragraphs(int kind)
{
    static const int keeping[] = {command_row("type"), command_row("space"), command_row("tab"),
                                  command_row("reflow")};
    for (int row : keeping)
        if (kind < int(rows.size()) && rows[kind] == row)
            return true;
    return false;
}

// Paragraphs of the document, as the re-wrap finds them: a line ends one
// when it is the last line, has no record or no soft break, or the next line
// has no record.
static int paragraph_count()
{
    int count = 0;
    for (int i = 0; i < ed->line_count; i++) {
        const text_line* rec = line_get(i);
        if (i == ed->line_count - 1 || !rec || !(rec->flags & LINE_SOFT_WRAP) || !line_get(i + 1))
            count++;
    }
    return count;
}

TEST_F(ModelRandomTest, InvariantsHoldThroughARandomSession)
{
    std::mt19937 rng(31337);
    // From a document of several paragraphs, then from a new document, where
    // the re-wraps soon meet a paragraph that is the whole document.
    for (int start = 0; start < 2; start++) {
        for (int config = 0; config < 4; config++) {
            active_settings.wrap_mode = config & 1;
            active_settings.move_on_text = (config >> 1) & 1;
            active_settings.wrap_w = 12;
            active_settings.screen_w = 20;
            active_settings.screen_h = 8;
            active_settings.expand_tab = config == 2;
            active_settings.tab_stop = 3;
            ed->max_lines = MAX_LINES;
            ed->max_line_len = MAX_LINE_LEN;
            if (start == 0)
                doc_build({"the quick brown fox", "jumps over", "", "the lazy dog"});
            else
                doc_new();
            ed->max_lines = 40;
            ed->max_line_len = 90;
            for (int step = 0; step < 6000; step++) {
                int kind = int(rng() % unsigned(STEP_KINDS));
                std::string where = "start " + std::to_string(start) + " config " + std::to_string(config) +
                                    " step " + std::to_string(step) + " (" + step_name(kind) + ")\n";
                int paragraphs = paragraph_count();
                std::string letters = doc_letters();
                bool had_record = line_get(ed->cur_line) != nullptr;
                // Now and then the memory runs out part way through a step.
                bool starve = rng() % 25 == 0;
                if (starve)
                    lines_fail_after(int(rng() % 4));
                run_step(kind, rng);
                lines_fail_after(-1);
                ASSERT_TRUE(model_consistent()) << where << snapshot_take();
                // The cursor and the view stay on lines of the document.
                ASSERT_TRUE(ed->cur_line >= 0 && ed->cur_line < ed->line_count && ed->top_line >= 0 &&
                            ed->top_line < ed->line_count)
                    << where << snapshot_take();
                // Typing and the reflow command only move text between the
                // lines of one paragraph: they neither add nor drop a
                // paragraph (a line without a record, once typed on, may join
                // its neighbours).
                if (keeps_paragraphs(kind) && had_record) {
                    ASSERT_EQ(paragraph_count(), paragraphs) << where << snapshot_take();
                }
                if (kind < int(rows.size()) && rows[kind] == command_row("reflow")) {
                    ASSERT_EQ(doc_letters(), letters) << where;
                }
            }
            // Every record the session made, kept by the history or not,
            // went back to its pool: emptied, the document holds one piece
            // beside the clipboard's one a node.
            doc_clear();
            ASSERT_EQ(lines_pool_pieces(), 1 + clipboard->count) << "start " << start << " config " << config;
        }
    }
}
