// A long fixed-seed sequence of edits, cursor moves, selections, copies,
// cuts and pastes, in both wrap modes and both cursor modes, with small
// limits so that full lines and full tables come up often, and now and then
// an allocation that fails; the invariants are checked after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/cursor.h"
#include "editor/edit.h"
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/selection.h"
#include "editor/wrap.h"
#include "model_fixture.h"
#include "settings/settings.h"

using ModelRandomTest = ModelTest;

static const char* step_names[] = {
    "type",       "type",     "type",  "space", "tab",     "utf8",      "backspace",
    "delete",     "newline",  "clear", "up",    "down",    "left",      "right",
    "line start", "line end", "top",   "end",   "page up", "page down", "word left",
    "word right", "touch",    "mark",  "copy",  "cut",     "paste",     "reflow",
};
const int STEP_KINDS = int(sizeof step_names / sizeof step_names[0]);

static void run_step(int kind, std::mt19937& rng)
{
    switch (kind) {
    case 0:
    case 1:
    case 2:
        edit_insert('a' + int(rng() % 26));
        break;
    case 3:
        edit_insert(' ');
        break;
    case 4:
        edit_insert(9);
        break;
    case 5:
        edit_insert(0xC3A9);
        break;
    case 6:
        edit_backspace();
        break;
    case 7:
        edit_delete();
        break;
    case 8:
        edit_newline();
        break;
    case 9:
        edit_clear_line();
        break;
    case 10:
        cursor_up();
        break;
    case 11:
        cursor_down();
        break;
    case 12:
        cursor_left();
        break;
    case 13:
        cursor_right();
        break;
    case 14:
        cursor_line_start();
        break;
    case 15:
        cursor_line_end();
        break;
    case 16:
        cursor_doc_top();
        break;
    case 17:
        cursor_doc_end();
        break;
    case 18:
        cursor_page_up();
        break;
    case 19:
        cursor_page_down();
        break;
    case 20:
        cursor_word_left();
        break;
    case 21:
        cursor_word_right();
        break;
    case 22: {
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
        break;
    }
    case 23:
        mark_toggle();
        break;
    case 24:
        sel_copy();
        break;
    case 25:
        sel_cut();
        break;
    case 26:
        clip_paste();
        break;
    default:
        edit_reflow();
        break;
    }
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
                                    " step " + std::to_string(step) + " (" + step_names[kind] + ")\n";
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
                bool reflow = kind == STEP_KINDS - 1;
                if ((kind <= 5 || reflow) && had_record) {
                    ASSERT_EQ(paragraph_count(), paragraphs) << where << snapshot_take();
                }
                if (reflow) {
                    ASSERT_EQ(doc_letters(), letters) << where;
                }
            }
        }
    }
}
