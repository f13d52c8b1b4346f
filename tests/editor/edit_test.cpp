// Editing: typing, backspace, delete, new line, clear, and the joins and
// full lines that must never lose text.
#include <gtest/gtest.h>

#include <string>

#include "editor/edit.h"
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/selection.h"
#include "editor/view.h"
#include "model_fixture.h"
#include "settings/settings.h"

// Runs the editing commands one at a time on small documents and compares the text, the cursor
// and, where soft breaks matter, the form the document would be saved in. A test builds its
// document, places the cursor, runs the command and then reads the result back from the shared ed.
// Limits and settings are changed in that same shared state, so they have to be set before the
// command that depends on them. The later tests go to the edges: the longest line, the full line
// table and refused allocations, where text must survive whole.
class EditTest : public ModelTest {
  protected:
    void SetUp() override
    {
        // The base set-up goes first, so that wrap mode is 0 when a test body starts, whatever the
        // base leaves in the settings.
        ModelTest::SetUp();
        active_settings.wrap_mode = 0;
    }
};

// Sets the line and column only. The wanted column stays as it was, so a test that cares about it
// sets it itself. The tests call this after the document is built, so that the position refers to
// the new lines.
static void place(int line, int col)
{
    ed->cur_line = line;
    ed->cur_col = col;
}

// The gap between the text and the cursor becomes real characters: columns 2 to 4 are filled with
// spaces, x goes to column 5, and the length is 6.
TEST_F(EditTest, TypingBeyondTheTextFillsWithSpaces)
{
    doc_build({"ab"});
    place(0, 5);
    edit_insert('x');
    EXPECT_EQ(line_text(0), "ab   x");
    EXPECT_EQ(ed->lines[0]->len, 6);
    EXPECT_EQ(ed->cur_col, 6);
    EXPECT_EQ(doc_modified, 1);
}

TEST_F(EditTest, InsertedCodes)
{
    // A code above 255 carries the two bytes of a UTF-8 character and ends up as one Latin-1 byte
    // in the line. The wanted texts are split before the c because c is a hex digit and would
    // otherwise be read as part of the escape.
    struct code_case {
        const char* name;
        int code, expand, tab_stop;
        std::string want;
    };
    // clang-format off
    const code_case cases[] = {
        {"letter", 'q', 0, 4, "abqc"},
        {"UTF-8 C3 A9 is e acute", 0xC3A9, 0, 4, "ab\xE9" "c"},
        {"UTF-8 C2 A3 is the pound sign", 0xC2A3, 0, 4, "ab\xA3" "c"},
        {"Latin-1 byte", 0xFC, 0, 4, "ab\xFC" "c"},
        {"tab kept", 9, 0, 4, "ab\tc"},
        {"tab expanded", 9, 1, 4, "ab    c"},
        {"tab expanded to nothing", 9, 1, 0, "abc"},
    };
    // clang-format on
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.expand_tab = c.expand;
        active_settings.tab_stop = c.tab_stop;
        doc_build({"abc"});
        place(0, 2);
        edit_insert(c.code);
        EXPECT_EQ(line_text(0), c.want);
        // The cursor moves by as many characters as the line grew from its 3. The expanded tab
        // gives 2 + 7 - 3 = 6: it inserts the full 4 spaces, not just the 2 up to the next
        // multiple of 4. With a tab stop of 0 nothing is inserted and the cursor stays at 2.
        EXPECT_EQ(ed->cur_col, 2 + int(c.want.size()) - 3);
    }
}

// Beyond the text there is no character to take, so the cursor only steps from 6 to 5 and no
// spaces are filled in. A join leaves the cursor at the joint, column 4, the old length of "defg".
TEST_F(EditTest, Backspace)
{
    struct backspace_case {
        const char* name;
        int line, col;
        std::vector<std::string> want;
        int want_line, want_col;
    };
    // clang-format off
    const backspace_case cases[] = {
        {"inside a line", 1, 2, {"abc", "dfg", "hi"}, 1, 1},
        {"beyond the text only moves", 1, 6, {"abc", "defg", "hi"}, 1, 5},
        {"column 0 joins to the line above", 2, 0, {"abc", "defghi"}, 1, 4},
        {"column 0 of line 0 does nothing", 0, 0, {"abc", "defg", "hi"}, 0, 0},
    };
    // clang-format on
    for (const backspace_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"abc", "defg", "hi"});
        place(c.line, c.col);
        edit_backspace();
        EXPECT_EQ(doc_text(), c.want);
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
        EXPECT_EQ(ed->sel_active, 0);
    }
}

// Beyond the end of the text the cursor first comes back to it, so the next line is joined
// directly after "abc" without the spaces that typing there would fill in.
TEST_F(EditTest, Delete)
{
    struct delete_case {
        const char* name;
        int line, col;
        std::vector<std::string> want;
        int want_col;
    };
    // clang-format off
    const delete_case cases[] = {
        {"inside a line", 0, 1, {"ac", "de"}, 1},
        {"at the end pulls the next line up", 0, 3, {"abcde"}, 3},
        {"beyond the end pulls it to the text end", 0, 7, {"abcde"}, 3},
        {"at the end of the last line changes no text", 1, 2, {"abc", "de"}, 2},
        {"beyond the end of the last line", 1, 9, {"abc", "de"}, 2},
    };
    // clang-format on
    for (const delete_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"abc", "de"});
        place(c.line, c.col);
        edit_delete();
        EXPECT_EQ(doc_text(), c.want);
        EXPECT_EQ(ed->cur_col, c.want_col);
        // Checked for each case, so also for the two on the last line, where the text stays the
        // same.
        EXPECT_EQ(doc_modified, 1);
    }
}

// The cursor ends at column 0 of the following line in each case. Beyond the text the split falls
// at the text end: column 9 of "abcde" leaves that line without added spaces and puts an empty one
// below it.
TEST_F(EditTest, NewLine)
{
    struct newline_case {
        const char* name;
        int line, col;
        std::vector<std::string> want;
    };
    // clang-format off
    const newline_case cases[] = {
        {"inside", 0, 2, {"ab", "cde", "x"}},
        {"at the start", 0, 0, {"", "abcde", "x"}},
        {"at the end of the last line", 1, 1, {"abcde", "x", ""}},
        {"beyond the text", 0, 9, {"abcde", "", "x"}},
    };
    // clang-format on
    for (const newline_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"abcde", "x"});
        place(c.line, c.col);
        edit_newline();
        EXPECT_EQ(doc_text(), c.want);
        EXPECT_EQ(ed->cur_line, c.line + 1);
        EXPECT_EQ(ed->cur_col, 0);
    }
}

TEST_F(EditTest, SplitInsideAParagraphEndsTheLineAtTheCursor)
{
    // True marks a soft break: the piece goes on in the next one, and saving writes no line end
    // between them. Before the split this document is one line of the file, "abcdef gh".
    doc_build_lines({{"abcdef ", true}, {"gh", false}});
    place(0, 3);
    edit_newline();
    // The first part ends the line; the rest keeps the soft break and goes
    // on into the next piece.
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"abc", "def ", "gh"}));
    EXPECT_FALSE(line_soft(0));
    EXPECT_TRUE(line_soft(1));
    EXPECT_EQ(doc_saved_form(), "abc\ndef gh\n");
}

// With wrap off: the joins and splits at soft breaks, where no character
// lies (the blanks of a break end the line before it). What the document
// saves as tells whether each line kept the right kind of break.
TEST_F(EditTest, JoinsAndSplitsAtACutInsideAWord)
{
    // The lines before and after are given with their kind of break, and the saved form beside
    // them shows what a wrong kind would do: a hard break in place of a soft one would put a line
    // end into the file.
    struct cut_case {
        const char* name;
        std::vector<test_line> lines;
        int line, col;
        char key;    // '<' backspace, '>' delete, '/' new line
        int max_len; // 0: the usual longest line
        std::vector<test_line> want;
        const char* saved;
        int want_line, want_col;
    };
    // clang-format off
    const cut_case cases[] = {
        {"delete before a soft break takes its blank",
         {{"xx ", true}, {"aaaaaaaaaa", true}, {"aaaaa", false}}, 0, 2, '>', 0,
         {{"xx", true}, {"aaaaaaaaaa", true}, {"aaaaa", false}}, "xxaaaaaaaaaaaaaaa\n", 0, 2},
        {"delete after the blank pulls up a line that ends in a cut",
         {{"xx ", true}, {"aaaaaaaaaa", true}, {"aaaaa", false}}, 0, 3, '>', 0,
         {{"xx aaaaaaaaaa", true}, {"aaaaa", false}}, "xx aaaaaaaaaaaaaaa\n", 0, 3},
        {"delete at a cut pulls up a line that ends in a soft break",
         {{"aaaaaaaaaa", true}, {"aaaaa bbbb ", true}, {"cccc", false}}, 0, 10, '>', 0,
         {{"aaaaaaaaaaaaaaa bbbb ", true}, {"cccc", false}}, "aaaaaaaaaaaaaaa bbbb cccc\n", 0, 10},
        // The joint keeps the soft break of the line above and so takes in
        // the next paragraph, as at any soft break: with a space, not glued.
        {"delete at a cut pulls up the last line of the paragraph",
         {{"aaaaaaaaaa", true}, {"aaaaa", false}, {"next", false}}, 0, 10, '>', 0,
         {{"aaaaaaaaaaaaaaa ", true}, {"next", false}}, "aaaaaaaaaaaaaaa next\n", 0, 10},
        {"a join that does not fit leaves a cut",
         {{"abcdefgh ", true}, {"ijklmnop", false}}, 0, 9, '>', 12,
         {{"abcdefgh ijk", true}, {"lmnop", false}}, "abcdefgh ijklmnop\n", 0, 9},
        {"backspace at a cut takes the character before it",
         {{"abcdefghij", true}, {"klmnopqrst", true}, {"uvwxy", false}}, 1, 0, '<', 0,
         {{"abcdefghiklmnopqrst", true}, {"uvwxy", false}}, "abcdefghiklmnopqrstuvwxy\n", 0, 9},
        {"backspace at a plain soft break only joins",
         {{"abcde ", true}, {"fghij", false}, {"end", false}}, 1, 0, '<', 0,
         {{"abcdefghij ", true}, {"end", false}}, "abcdefghij end\n", 0, 5},
        // A split ends the line of the file at the cursor: the soft break
        // goes with the rest, which the paragraph's next piece continues.
        {"new line inside a piece that ends in a cut",
         {{"abcdefghij", true}, {"klmno", false}}, 0, 5, '/', 0,
         {{"abcde", false}, {"fghij", true}, {"klmno", false}}, "abcde\nfghijklmno\n", 1, 0},
        {"new line at the end of a piece that ends in a cut",
         {{"abcdefghij", true}, {"klmno", false}}, 0, 10, '/', 0,
         {{"abcdefghij", false}, {"", true}, {"klmno", false}}, "abcdefghij\nklmno\n", 1, 0},
        {"new line beyond the end of a piece that ends in a cut",
         {{"abcdefghij", true}, {"klmno", false}}, 0, 12, '/', 0,
         {{"abcdefghij", false}, {"", true}, {"klmno", false}}, "abcdefghij\nklmno\n", 1, 0},
        // At the start of a piece the line ends where the piece above ends,
        // its blank with it: the paragraph gets no empty piece of its own.
        {"new line at the start of a piece after a soft break",
         {{"abcde ", true}, {"fghij", true}, {"klmno", false}}, 1, 0, '/', 0,
         {{"abcde ", false}, {"", true}, {"fghij", true}, {"klmno", false}}, "abcde \nfghijklmno\n", 1, 0},
    };
    // clang-format on
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that a small limit does not reach the next one. With 12, the
        // 9 characters of "abcdefgh " leave room for 3 more: "ijk" moves up, "lmnop" stays, and
        // the break between them is soft, so the saved text is still whole.
        ed->max_line_len = c.max_len ? c.max_len : MAX_LINE_LEN;
        doc_build_lines(c.lines);
        place(c.line, c.col);
        // Any key other than '<' and '>' runs the new line.
        if (c.key == '<')
            edit_backspace();
        else if (c.key == '>')
            edit_delete();
        else
            edit_newline();
        model_snapshot got = snapshot_take();
        // The expected state is a copy of the actual one with just the lines replaced, so the
        // comparison can fail only on text and breaks, while a failure still has the whole state
        // at hand. The cursor is checked by itself below.
        model_snapshot want = got;
        want.lines = c.want;
        EXPECT_EQ(got, want);
        EXPECT_EQ(doc_saved_form(), c.saved);
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
        EXPECT_TRUE(model_consistent());
    }
    // Puts the usual limit back, whatever limit the last case of the table ran with.
    ed->max_line_len = MAX_LINE_LEN;
}

TEST_F(EditTest, NewLineInAFullTableOnlyMovesTheCursor)
{
    // Three lines fill the table, so there is no slot for the second half of a split. The text
    // must then stay in one piece, with "def" not cut at column 1, although the cursor goes on to
    // the start of the next line.
    ed->max_lines = 3;
    doc_build({"abc", "def", "ghi"});
    place(1, 1);
    edit_newline();
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"abc", "def", "ghi"}));
    EXPECT_EQ(ed->cur_line, 2);
    EXPECT_EQ(ed->cur_col, 0);
}

// The line itself stays in the document as an empty one; the lines are not closed up.
TEST_F(EditTest, ClearLine)
{
    doc_build({"abc", "def"});
    place(1, 2);
    edit_clear_line();
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"abc", ""}));
    EXPECT_EQ(ed->cur_col, 0);
    EXPECT_EQ(doc_modified, 1);
}

TEST_F(EditTest, JoiningNeverDropsText)
{
    // The longest line here is 65534. Two lines of 40000 make 80000, so the first is filled up and
    // 80000 - 65534 = 14466 characters stay on the second. A want_rest of 0 means that everything
    // fitted and the second line is gone.
    struct join_case {
        const char* name;
        int first, second;
        int want_first, want_rest;
    };
    // clang-format off
    const join_case cases[] = {
        {"two lines of 40000", 40000, 40000, 65534, 14466},
        {"exactly full", 30000, 35534, 65534, 0},
        {"one character over", 30000, 35535, 65534, 1},
        {"a full line and a short one", 65534, 10, 65534, 10},
    };
    // clang-format on
    void (*ops[])() = {edit_backspace, edit_delete};
    for (const join_case& c : cases) {
        for (int op = 0; op < 2; op++) {
            SCOPED_TRACE(std::string(c.name) + (op ? " by delete" : " by backspace"));
            std::string a(size_t(c.first), 'a');
            std::string b(size_t(c.second), 'b');
            // Marks the joint: among equal letters a character lost in one place and doubled in
            // another would not show, but a B out of its place does when the result is compared
            // with a + b.
            b[0] = 'B';
            doc_build({a, b, "after"});
            // Both commands work on the same joint, backspace from the start of the second line
            // and delete from the end of the first, so they must give the same text.
            if (op == 0)
                place(1, 0);
            else
                place(0, c.first);
            ops[op]();
            std::vector<std::string> text = doc_text();
            // The line "after" counts too: three lines if a rest stays behind, two if the join was
            // complete.
            ASSERT_EQ(text.size(), size_t(c.want_rest ? 3 : 2));
            EXPECT_EQ(text[0].size(), size_t(c.want_first));
            if (c.want_rest) {
                EXPECT_EQ(text[1].size(), size_t(c.want_rest));
            }
            EXPECT_EQ(text.back(), "after");
            std::string joined = text[0] + (c.want_rest ? text[1] : "");
            EXPECT_EQ(joined, a + b);
            // The cursor belongs on the first line even when a rest remains below it.
            EXPECT_EQ(ed->cur_line, 0);
            // Backspace clamps the column into the longest line; delete
            // leaves it at the joint.
            int want_col = op == 0 && c.first > 65533 ? 65533 : c.first;
            EXPECT_EQ(ed->cur_col, want_col);
            EXPECT_TRUE(model_consistent());
        }
    }
}

// Found by the edit fuzzer: with wrap off, delete far beyond the text
// brought the cursor back to its end but left the view scrolled past it, so
// neither the line nor the cursor showed.
TEST_F(EditTest, DeleteBeyondTheTextBringsTheViewBackWithTheCursor)
{
    active_settings.wrap_mode = 0;
    for (bool last : {true, false}) {
        SCOPED_TRACE(last ? "on the last line" : "with a line below");
        doc_build(last ? std::vector<std::string>{"abc"} : std::vector<std::string>{"abc", "def"});
        place(0, 120);
        view_fix_column(1);
        // The view must really have scrolled past the text end at column 3, or the check of
        // left_col after the delete would hold without proving anything.
        ASSERT_GT(ed->left_col, 3);
        edit_delete();
        EXPECT_EQ(ed->cur_col, 3);
        EXPECT_LE(ed->left_col, ed->cur_col);
        // On the last line there is nothing to pull up and the text stays as it is. Otherwise
        // "def" follows "abc" directly, with the gap up to column 120 not filled.
        EXPECT_EQ(line_text(0), last ? "abc" : "abcdef");
    }
}

// A line of 65534 characters has no room for another at any column. The insert must then leave the
// state as it was, and not push the last character out to make room.
TEST_F(EditTest, TypingIntoAFullLineIsRefused)
{
    struct full_case {
        const char* name;
        int col;
    };
    // clang-format off
    const full_case cases[] = {
        {"at the start", 0}, {"in the middle", 30000}, {"at the end", 65534}, {"at the last column", 65533}};
    for (const full_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({std::string(65534, 'f')});
        place(0, c.col);
        // None of the columns in the table is 17, so a wanted column taken from the cursor would
        // have a different value.
        ed->want_col = 17;
        // Taken after the cursor and the wanted column are set, so that only what the insert
        // itself does can make a difference.
        model_snapshot before = snapshot_take();
        edit_insert('x');
        EXPECT_EQ(snapshot_take(), before);
        EXPECT_EQ(ed->lines[0]->len, 65534);
    }
}

// The last column that can still be typed into: 65530 spaces fill the gap after "abc" and x
// becomes character 65534. The cursor cannot step on as it does after other letters, since the
// line is now full, and stays at 65533.
TEST_F(EditTest, TypingAtTheLastColumnOfAShorterLine)
{
    doc_build({"abc"});
    place(0, 65533);
    edit_insert('x');
    EXPECT_EQ(ed->lines[0]->len, 65534);
    EXPECT_EQ(line_text(0).back(), 'x');
    EXPECT_EQ(ed->cur_col, 65533);
}

// Checks the exact capacity, not just that the text fits: ten letters need 10, and the last
// append, at column 9, asks for 27 / 2 + 1 = 14. Another growth rule needs another number here.
TEST_F(EditTest, BufferGrowthFollowsTheLength)
{
    doc_build({""});
    place(0, 0);
    for (int i = 0; i < 10; i++)
        edit_insert('a' + i);
    EXPECT_EQ(line_text(0), "abcdefghij");
    // Every append asks for (col * 3) / 2 + 1: 1, 2, 4, 5, 7, 8, 10, 11, 13, 14.
    EXPECT_EQ(ed->lines[0]->cap, 14);
}

TEST_F(EditTest, FailedAllocationsChangeNothing)
{
    // Each case holds a document, a cursor and one command. The command is a plain function
    // pointer, which the lambdas fit because they capture nothing.
    struct alloc_case {
        const char* name;
        std::vector<std::string> doc;
        bool no_record; // line 1 has no record
        int line, col;
        void (*op)();
    };
    // clang-format on
    // clang-format off
    const alloc_case cases[] = {
        {"typing at the end", {"abc"}, false, 0, 3, [] { edit_insert('x'); }},
        {"typing in the middle", {"abcdef"}, false, 0, 2, [] { edit_insert('x'); }},
        {"typing into an empty slot", {"a", "", "c"}, true, 1, 2, [] { edit_insert('x'); }},
        {"new line", {"abcdef", "g"}, false, 0, 2, edit_newline},
        {"new line on an empty slot", {"a", "", "c"}, true, 1, 0, edit_newline},
        {"backspace join", {"abc", "defghijklmnopqrstuvwxyz"}, false, 1, 0, edit_backspace},
        {"backspace join onto an empty slot", {"a", "", "c"}, true, 2, 0, edit_backspace},
        {"delete join", {"abc", "defghijklmnopqrstuvwxyz"}, false, 0, 3, edit_delete},
    };
    // clang-format on
    for (const alloc_case& c : cases) {
        bool any_refused = false;
        // n is how many allocations succeed before the refusals start, so that a command needing
        // several is stopped at different points, also half way through its work.
        for (int n = 0; n < 4; n++) {
            SCOPED_TRACE(std::string(c.name) + " failing after " + std::to_string(n));
            // Built again for each n, because a command that needs no more than n allocations goes
            // through and changes the document.
            doc_build(c.doc);
            if (c.no_record) {
                // Frees the record before its pointer is cleared, so that it does not leak. A null
                // slot is a line without a record, and the command has to cope with it while
                // memory is refused.
                line_record_free(ed->lines[1]);
                ed->lines[1] = nullptr;
            }
            place(c.line, c.col);
            // The call stands left of the || on purpose: the other way round, it would be skipped
            // once any_refused is true, and the larger values of n would not run.
            any_refused = run_refusing_allocations(n, c.op) || any_refused;
        }
        // At least one of the four runs must have met a refusal; otherwise the command never asked
        // for memory and the case has shown nothing.
        EXPECT_TRUE(any_refused) << c.name;
    }
}
