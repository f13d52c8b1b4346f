// Selection following the cursor, copy, cut and paste.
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
#include "editor/view.h"
#include "editor/wrap.h"
#include "model_fixture.h"
#include "settings/settings.h"

// Ten lines, "A123456789" to "J123456789", in which the digit at columns 1 to 9 equals its column,
// so expected texts can be read off the coordinates. Wrapping is off so that edits keep these line
// numbers.
class SelectionTest : public ModelTest {
  protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        active_settings.wrap_mode = 0;
        active_settings.move_on_text = 1;
        std::vector<std::string> lines;
        for (int i = 0; i < 10; i++)
            lines.push_back(std::string(1, char('A' + i)) + "123456789");
        doc_build(lines);
    }
    // Puts the cursor somewhere and sets the mark there. The mark must be off beforehand, because
    // sel_mark_toggle would otherwise drop it instead of setting it.
    static void mark_at(int line, int col)
    {
        ed->cur_line = line;
        ed->cur_col = col;
        ed->want_col = col;
        sel_mark_toggle();
    }
    static void expect_selection(int sl, int sc, int el, int ec)
    {
        EXPECT_EQ(ed->sel_start_line, sl);
        EXPECT_EQ(ed->sel_start_col, sc);
        EXPECT_EQ(ed->sel_end_line, el);
        EXPECT_EQ(ed->sel_end_col, ec);
    }
};

TEST_F(SelectionTest, MarkToggles)
{
    mark_at(5, 3);
    EXPECT_EQ(ed->sel_active, 1);
    expect_selection(5, 3, 5, 3);
    EXPECT_EQ(sel_nonempty(), 0);
    sel_mark_toggle();
    EXPECT_EQ(ed->sel_active, 0);
    // Toggling clears a value other than 1 as well, rather than only swapping 0 and 1.
    ed->sel_active = 2;
    sel_mark_toggle();
    EXPECT_EQ(ed->sel_active, 0);
}

TEST_F(SelectionTest, RightGrowsAndCopyPastesThreeCharacters)
{
    mark_at(5, 3);
    cursor_right();
    cursor_right();
    // The end column belongs to the selection: columns 3 to 5 are three characters, "345", though
    // the cursor moved only twice.
    expect_selection(5, 3, 5, 5);
    sel_copy();
    EXPECT_EQ(ed->sel_active, 0);
    EXPECT_EQ(clip_texts(), (std::vector<std::string>{"345"}));
    ed->cur_line = 0;
    ed->cur_col = 0;
    // This paste works because the copy has dropped the mark; with the mark set, clip_paste does
    // nothing.
    clip_paste();
    EXPECT_EQ(line_text(0), "345A123456789");
    EXPECT_EQ(ed->cur_col, 3);
    clip_paste();
    EXPECT_EQ(line_text(0), "345345A123456789");
}

TEST_F(SelectionTest, FollowsTheCursorLineByLine)
{
    mark_at(5, 3);
    cursor_down();
    cursor_down();
    expect_selection(5, 3, 7, 3);
    cursor_up();
    expect_selection(5, 3, 6, 3);
    cursor_up();
    expect_selection(5, 3, 6, 3);
}

TEST_F(SelectionTest, OnOneLineItOnlyGrows)
{
    mark_at(5, 3);
    cursor_left();
    cursor_left();
    expect_selection(5, 1, 5, 3);
    // The cursor is now at column 2, between start 1 and end 3, and on a single line neither side
    // follows it inwards.
    cursor_right();
    expect_selection(5, 1, 5, 3);
}

TEST_F(SelectionTest, FollowRules)
{
    struct follow_case {
        const char* name;
        int sl, sc, el, ec;
        int line, col;
        int want[4];
    };
    const follow_case cases[] = {
        {"above the start", 3, 4, 6, 2, 1, 7, {1, 7, 6, 2}},
        {"below the end", 3, 4, 6, 2, 8, 1, {3, 4, 8, 1}},
        {"left of the start on its line", 3, 4, 6, 2, 3, 1, {3, 1, 6, 2}},
        {"right of the end on its line", 3, 4, 6, 2, 6, 5, {3, 4, 6, 5}},
        {"one above the end pulls the end", 3, 4, 6, 2, 5, 0, {3, 4, 5, 0}},
        {"one below the start pulls the start", 3, 4, 6, 2, 4, 8, {4, 8, 6, 2}},
        {"two lines: the end is not pulled onto the start", 3, 4, 4, 2, 3, 9, {3, 4, 4, 2}},
        {"inside without a rule", 2, 4, 8, 2, 5, 0, {2, 4, 8, 2}},
    };
    for (const follow_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are written directly so that each case starts from its own selection,
        // whatever the case before left behind.
        ed->sel_active = 1;
        ed->sel_start_line = c.sl;
        ed->sel_start_col = c.sc;
        ed->sel_end_line = c.el;
        ed->sel_end_col = c.ec;
        ed->cur_line = c.line;
        ed->cur_col = c.col;
        sel_follow();
        expect_selection(c.want[0], c.want[1], c.want[2], c.want[3]);
    }
}

TEST_F(SelectionTest, CopyAndCutToTheLineEnd)
{
    doc_build({"abcdef"});
    mark_at(0, 2);
    cursor_line_end();
    // The end column 6 equals the length of "abcdef", one past its last character. Copy and cut
    // must stop at the real end, giving "cdef" and leaving "ab".
    expect_selection(0, 2, 0, 6);
    sel_copy();
    EXPECT_EQ(clip_texts(), (std::vector<std::string>{"cdef"}));
    // The copy dropped the mark, so it has to be set again before the cut.
    mark_at(0, 2);
    cursor_line_end();
    sel_cut();
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(ed->cur_col, 2);
}

TEST_F(SelectionTest, CutOverThreeLines)
{
    mark_at(2, 4);
    // The fields replace the empty selection made by mark_at, so the cut does not depend on how
    // the cursor would have extended it.
    ed->sel_start_line = 2;
    ed->sel_start_col = 4;
    ed->sel_end_line = 4;
    ed->sel_end_col = 1;
    ed->cur_line = 4;
    ed->cur_col = 1;
    int before = ed->line_count;
    sel_cut();
    // What stays is "C123" from before column 4 and "23456789" from after column 1 of the E line.
    // Joined, they leave two lines fewer.
    EXPECT_EQ(line_text(2), "C123"
                            "23456789");
    EXPECT_EQ(line_text(3), "F123456789");
    EXPECT_EQ(ed->line_count, before - 2);
    EXPECT_EQ(ed->cur_line, 2);
    EXPECT_EQ(ed->cur_col, 4);
    EXPECT_EQ(clip_texts(), (std::vector<std::string>{"456789", "D123456789", "E1"}));
    EXPECT_EQ(ed->sel_active, 0);
}

// The cut takes one character from each long line and all of the middle one, leaving 39999 + 39999
// = 79998 characters to join. The first line takes 65534 of them and the remaining 14464 must stay
// on a second line, with nothing lost.
TEST_F(SelectionTest, CutWhoseJoinWouldOverflowKeepsTheRest)
{
    std::string a(40000, 'a'), b(40000, 'b');
    doc_build({a, "middle", b});
    ed->sel_active = 1;
    ed->sel_start_line = 0;
    ed->sel_start_col = 39999;
    ed->sel_end_line = 2;
    ed->sel_end_col = 0;
    sel_cut();
    std::vector<std::string> text = doc_text();
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].size(), 65534u);
    EXPECT_EQ(text[0] + text[1], std::string(39999, 'a') + std::string(39999, 'b'));
    EXPECT_EQ(clip_texts(), (std::vector<std::string>{"a", "middle", "b"}));
}

TEST_F(SelectionTest, PasteOfThreeLinesIntoTheMiddleOfALine)
{
    doc_build({"one", "two", "three", "hello world"});
    ed->sel_active = 1;
    ed->sel_start_line = 0;
    ed->sel_start_col = 1;
    ed->sel_end_line = 2;
    ed->sel_end_col = 2;
    sel_copy();
    ASSERT_EQ(clip_texts(), (std::vector<std::string>{"ne", "two", "thr"}));
    ed->cur_line = 3;
    ed->cur_col = 5;
    clip_paste();
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"one", "two", "three", "hellone", "two", "thr world"}));
    EXPECT_EQ(ed->cur_line, 5);
    EXPECT_EQ(ed->cur_col, 3);
    EXPECT_FALSE(line_soft(3) || line_soft(4) || line_soft(5));
    // The clipboard stays for the next paste.
    EXPECT_EQ(clip_texts().size(), 3u);
}

TEST_F(SelectionTest, NothingHappensWithoutASelectionOrWithTheMarkSet)
{
    model_snapshot before = snapshot_take();
    sel_copy();
    sel_cut();
    clip_paste();
    EXPECT_EQ(snapshot_take(), before);
    mark_at(1, 1);
    before = snapshot_take();
    sel_copy();
    EXPECT_EQ(snapshot_take(), before);
    // Without something in the clipboard the paste would do nothing anyway, and the check would
    // not show that the mark holds it back.
    ASSERT_EQ(clip_append(0, 0, 2), 0);
    before = snapshot_take();
    clip_paste();
    EXPECT_EQ(snapshot_take(), before);
}

TEST_F(SelectionTest, BackspaceWithAnEmptySelectionOnlyDropsTheMark)
{
    mark_at(3, 2);
    model_snapshot before = snapshot_take();
    edit_backspace();
    EXPECT_EQ(ed->sel_active, 0);
    // Changing this one field in the earlier snapshot lets the comparison cover the rest of the
    // recorded state at once.
    before.sel_active = 0;
    EXPECT_EQ(snapshot_take(), before);
}

TEST_F(SelectionTest, BackspaceAndDeleteCutTheSelection)
{
    // Both keys must act as a cut here: the text goes to the clipboard and the cursor returns to
    // where the selection began.
    void (*ops[])() = {edit_backspace, edit_delete};
    for (auto op : ops) {
        doc_build({"abcdef", "ghi"});
        mark_at(0, 1);
        cursor_right();
        cursor_right();
        op();
        EXPECT_EQ(doc_text(), (std::vector<std::string>{"aef", "ghi"}));
        EXPECT_EQ(clip_texts(), (std::vector<std::string>{"bcd"}));
        EXPECT_EQ(ed->cur_col, 1);
    }
}

TEST_F(SelectionTest, ClipAppendCopies)
{
    struct append_case {
        const char* name;
        int line, from, to;
        std::string want;
    };
    // Both columns are included, so 1 to 3 gives "bcd". A range without characters, or a line
    // outside the document, still succeeds and appends one empty entry.
    const append_case cases[] = {
        {"range", 0, 1, 3, "bcd"},
        {"to past the end", 0, 4, 99, "ef"},
        {"from at the end", 0, 6, 9, ""},
        {"empty line", 1, 0, 3, ""},
        {"line outside the document", 7, 0, 3, ""},
    };
    for (const append_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"abcdef", ""});
        // The count of 1 below holds only if the entry of the case before is gone.
        clip_clear();
        ASSERT_EQ(clip_append(c.line, c.from, c.to), 0);
        EXPECT_EQ(clip_texts(), (std::vector<std::string>{c.want}));
        EXPECT_EQ(clipboard->count, 1);
        EXPECT_EQ(clipboard->head->line->flags, 0);
    }
}

TEST_F(SelectionTest, LineCutRange)
{
    struct cut_case {
        const char* name;
        int from, to;
        std::string want;
    };
    // Both ends are included: cutting 1 to 2 removes "bc". A start at or beyond the length, 6
    // here, removes nothing.
    const cut_case cases[] = {
        {"inside", 1, 2, "adef"},
        {"to past the end", 3, 99, "abc"},
        {"from at the end", 6, 9, "abcdef"},
        {"from past the end", 8, 9, "abcdef"},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"abcdef"});
        line_cut_range(0, c.from, c.to);
        EXPECT_EQ(line_text(0), c.want);
    }
}

TEST_F(SelectionTest, FailedAllocationsChangeNothing)
{
    struct alloc_case {
        const char* name;
        int sl, sc, el, ec;
        void (*op)();
    };
    const alloc_case cases[] = {
        {"copy of one line", 1, 2, 1, 6, sel_copy},
        {"copy of three lines", 1, 2, 3, 4, sel_copy},
        {"cut of one line", 1, 2, 1, 6, sel_cut},
        {"cut of four lines", 1, 2, 4, 4, sel_cut},
    };
    for (const alloc_case& c : cases) {
        bool any_refused = false;
        // Raising n moves the refusal to a later allocation each time, so the operation is
        // interrupted at different stages.
        for (int n = 0; n < 10; n++) {
            SCOPED_TRACE(std::string(c.name) + " failing after " + std::to_string(n));
            doc_build({"A123456789", "B123456789", "C123456789", "D123456789", "E123456789"});
            clip_clear();
            // An old entry in the clipboard gives a failing copy or cut something to lose, which
            // an empty clipboard would not.
            ASSERT_EQ(clip_append(0, 0, 3), 0);
            ed->sel_active = 1;
            ed->sel_start_line = c.sl;
            ed->sel_start_col = c.sc;
            ed->sel_end_line = c.el;
            ed->sel_end_col = c.ec;
            // The call must stand on the left of the ||. The other way round, the operation would
            // no longer run once any_refused is true.
            any_refused = run_refusing_allocations(n, c.op) || any_refused;
        }
        // Guards against a loop that proves nothing: at least one run must really have met a
        // refused allocation.
        EXPECT_TRUE(any_refused) << c.name;
    }
}

// Unlike a failed copy or cut, a paste that runs out of memory may leave part of its text behind.
// What is required is a consistent model with the old text still at both ends.
TEST_F(SelectionTest, PasteWithoutMemoryKeepsTheDocumentWhole)
{
    doc_build({"one", "two", "three"});
    ed->sel_active = 1;
    ed->sel_start_line = 0;
    ed->sel_start_col = 0;
    ed->sel_end_line = 2;
    ed->sel_end_col = 4;
    sel_copy();
    for (int n = 0; n < 8; n++) {
        SCOPED_TRACE("failing after " + std::to_string(n));
        doc_build({"hello world"});
        ed->cur_col = 5;
        // Refusals are on only around the paste. The -1 turns them off again so that the checks
        // and the next doc_build can allocate.
        lines_fail_after(n);
        clip_paste();
        lines_fail_after(-1);
        EXPECT_TRUE(model_consistent());
        // Whatever was pasted, the old text is all there, in order.
        std::string all;
        for (const std::string& s : doc_text())
            all += s;
        EXPECT_EQ(all.substr(0, 5), "hello");
        EXPECT_EQ(all.substr(all.size() - 6), " world");
    }
}

// The plain paste: one character insert per byte and one line insert per
// whole line, each with its own clamps.
static void ref_clip_paste()
{
    if (!clipboard->head || ed->sel_active)
        return;
    auto paste_chars = [](const clip_node* n) {
        const text_line* src = n->line;
        if (!src || !src->text)
            return;
        // The column advances only after an insert that succeeded, so a refused character leaves
        // no gap and the cursor stays right behind the pasted text.
        for (int i = 0; i < src->len; i++)
            if (line_char_insert(ed->cur_line, ed->cur_col, (unsigned char)src->text[i]) == 0)
                ed->cur_col++;
    };
    paste_chars(clipboard->head);
    if (clipboard->head->next) {
        // The newline moves the rest of the line down. Each middle entry is inserted at the
        // cursor's line, above that rest, and cur_line++ follows the rest down, so the last entry
        // lands in front of it. With two entries the loop does not run.
        edit_newline();
        for (const clip_node* n = clipboard->head->next; n != clipboard->tail; n = n->next) {
            // A line that cannot be inserted ends the middle part, but the characters of the last
            // entry are still tried.
            if (!line_insert(ed->cur_line, n->line->text ? n->line->text : ""))
                break;
            ed->cur_line++;
        }
        paste_chars(clipboard->tail);
    }
    // Wrapping comes first because it can move the cursor, and the view must be fitted to where
    // the cursor finally is.
    wrap_after_edit();
    view_fix_column(1);
    view_fix_row();
}

// One generated paste: a document, a clipboard copied from it, a cursor.
static void paste_case_build(unsigned seed)
{
    // Everything is drawn from the seed in a fixed order, so two calls with one seed build the
    // same case. The comparison of the two pastes depends on that.
    std::mt19937 rng(seed);
    // An earlier case may have lowered these limits, and the new document and the copy need the
    // full ones.
    ed->max_lines = MAX_LINES;
    ed->max_line_len = MAX_LINE_LEN;
    int count = 2 + int(rng() % 30);
    std::vector<test_line> lines;
    for (int i = 0; i < count; i++) {
        std::string s;
        int len = int(rng() % 25);
        for (int k = 0; k < len; k++)
            s += rng() % 5 ? char('a' + rng() % 26) : ' ';
        lines.push_back({s, rng() % 3 == 0});
    }
    doc_build_lines(lines);
    active_settings.wrap_mode = int(rng() % 2);
    active_settings.wrap_w = 5 + int(rng() % 20);
    active_settings.screen_w = 1 + int(rng() % 40);
    active_settings.screen_h = 1 + int(rng() % 12);
    ed->sel_active = 1;
    ed->sel_start_line = int(rng() % unsigned(count));
    // The end line lies between the start line and the last one: with 10 lines and a start at 3,
    // the draw of 0 to 6 gives 3 to 9.
    ed->sel_end_line = ed->sel_start_line + int(rng() % unsigned(count - ed->sel_start_line));
    ed->sel_start_col = int(rng() % 20);
    ed->sel_end_col =
        ed->sel_start_line == ed->sel_end_line ? ed->sel_start_col + 1 + int(rng() % 10) : int(rng() % 20);
    sel_copy();
    ed->cur_line = int(rng() % unsigned(count));
    // Lines have at most 24 characters, so a column up to 27 also tries a cursor beyond the end of
    // its line.
    ed->cur_col = int(rng() % 28);
    ed->top_line = int(rng() % unsigned(count));
    ed->left_col = int(rng() % 30);
    ed->want_col = int(rng() % 30);
    ed->at_line_end = uint8_t(rng() % 2);
    // In about a quarter of the cases there is room for only 0 to 7 more lines, so the paste can
    // hit the limit part way. The line length below is limited in the same way, to 25 to 44, which
    // still holds the longest line drawn.
    if (rng() % 4 == 0)
        ed->max_lines = count + int(rng() % 8);
    if (rng() % 4 == 0)
        ed->max_line_len = 25 + int(rng() % 20);
    doc_modified = 0;
}

TEST_F(SelectionTest, PasteMatchesThePlainAlgorithm)
{
    for (unsigned round = 0; round < 1500; round++) {
        paste_case_build(round);
        ref_clip_paste();
        // The result of the plain paste is kept, the same case is built afresh, and the real paste
        // must end in an equal snapshot, including the cases that run into a limit.
        model_snapshot plain = snapshot_take();
        paste_case_build(round);
        clip_paste();
        ASSERT_TRUE(model_consistent()) << "round " << round;
        ASSERT_EQ(snapshot_take(), plain) << "round " << round;
    }
}
