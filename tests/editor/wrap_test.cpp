// Word wrap and reflow: the cut rules, the cursor, the paragraph re-wrap
// after edits, full tables, odd widths, and the single-move reflow compared
// with the plain one-insert-per-piece algorithm on many generated cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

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

class WrapTest : public ModelTest {
  protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        active_settings.wrap_mode = 1;
        active_settings.wrap_w = 10;
    }
};

static void scratch_put(const std::string& text)
{
    ASSERT_EQ(lines_scratch_reserve(int(text.size())), 0);
    memcpy(ed->scratch, text.c_str(), text.size() + 1);
}

// The plain algorithm: one line_insert per piece, each with its clamps.
static int ref_wrap_insert(int index, int pos)
{
    const char* t = ed->scratch;
    int total = int(strlen(t));
    if (total == 0)
        return index;
    int w = std::min(std::max(active_settings.wrap_w, 1), ed->max_line_len);
    int start = 0, L = index;
    for (;;) {
        int rest = total - start;
        int k;
        bool last = rest <= w;
        if (last) {
            k = rest;
        } else if (wrap_is_break((unsigned char)t[start + w])) {
            k = w;
        } else {
            k = w;
            for (int j = w - 1; j >= 1; j--)
                if (wrap_is_break((unsigned char)t[start + j])) {
                    k = j;
                    break;
                }
        }
        // The break characters after the cut end this piece, unless only
        // break characters are left: they follow as piece(s) of their own.
        bool blanks_to_end = !last;
        for (int i = start + k; i < total && blanks_to_end; i++)
            blanks_to_end = wrap_is_break((unsigned char)t[i]);
        if (!last && !blanks_to_end)
            while (wrap_is_break((unsigned char)t[start + k]) && k < ed->max_line_len)
                k++;
        std::string piece(t + start, size_t(k));
        text_line* rec = line_insert(L, piece.c_str());
        if (rec)
            rec->flags |= LINE_SOFT_WRAP;
        if (pos >= 0 && start <= pos && pos <= start + k) {
            ed->cur_line = L;
            ed->cur_col = std::min(pos - start, rec ? int(rec->len) : 0);
        }
        if (last) {
            if (rec)
                rec->flags &= uint8_t(~LINE_SOFT_WRAP);
            return L + 1;
        }
        start += k;
        L++;
    }
}

// The plain reflow: delete the paragraph, insert its pieces one by one. When
// the paragraph was the whole document the delete left one empty line, which
// the pieces go in front of and which then goes again; a cursor or view left
// on it is clamped back into the document. peak, when given, gets the most
// lines the table held on the way.
static void ref_reflow_paragraph(int L, int* peak = nullptr)
{
    if (peak)
        *peak = ed->line_count;
    if (!line_get(L))
        return;
    int first = L;
    while (first > 0 && line_get(first - 1) && (ed->lines[first - 1]->flags & LINE_SOFT_WRAP))
        first--;
    int last = L;
    while ((ed->lines[last]->flags & LINE_SOFT_WRAP) && last + 1 < ed->line_count && line_get(last + 1))
        last++;
    std::string joined;
    int n = 0, pos = -1;
    for (int i = first; i <= last; i++) {
        std::string s = line_text(i);
        n += int(s.size());
        if (i == ed->cur_line)
            pos = int(joined.size()) + std::min(ed->cur_col, int(s.size()));
        // The lines hold the blanks of their breaks: nothing goes between.
        joined += s;
    }
    if (joined.empty())
        return;
    if (n > ed->scratch_size) {
        ASSERT_EQ(lines_scratch_reserve(n), 0);
    }
    memcpy(ed->scratch, joined.c_str(), joined.size() + 1);
    bool emptied = first == 0 && last == ed->line_count - 1;
    lines_delete(first, last - first + 1);
    ref_wrap_insert(first, pos);
    if (peak)
        *peak = std::max(*peak, ed->line_count);
    if (emptied && ed->line_count > 1) {
        line_delete(ed->line_count - 1);
        if (ed->cur_line >= ed->line_count || ed->top_line >= ed->line_count)
            view_fix_row();
    }
}

// The blanks after a cut stay at the end of the piece before it, so the
// pieces joined are always the text itself: saving gives back every byte.
TEST_F(WrapTest, CutRules)
{
    struct cut_case {
        const char* name;
        int width;
        std::string text;
        std::vector<std::string> pieces;
        const char* ends; // per piece: '~' soft break, '|' none
        int max_len;      // longest line, 0: the usual
    };
    const std::string w25(25, 'w'), w10(10, 'w'), w5(5, 'w');
    // clang-format off
    const cut_case cases[] = {
        {"six-letter words", 10, "abcdef ghijkl mnopqr stuvwx", {"abcdef ", "ghijkl ", "mnopqr ", "stuvwx"}, "~~~|", 0},
        {"a space right after the width", 10, "abcdefghij klm", {"abcdefghij ", "klm"}, "~|", 0},
        {"a long word is cut hard", 10, w25, {w10, w10, w5}, "~~|", 0},
        {"a word one longer than the width", 10, "abcdefghijk lm", {"abcdefghij", "k lm"}, "~|", 0},
        {"a long word amid short ones", 10, "ab cdefghijklmnopqrstu vw", {"ab ", "cdefghijkl", "mnopqrstu ", "vw"}, "~~~|", 0},
        {"three spaces stay with the piece before", 4, "abcd   efgh", {"abcd   ", "efgh"}, "~|", 0},
        {"a cut after the first of them is the same cut", 5, "abcd   efgh", {"abcd   ", "efgh"}, "~|", 0},
        {"tabs and form feeds break too", 6, "abc\tdefg\fhi", {"abc\t", "defg\f", "hi"}, "~~|", 0},
        {"the start of a piece is never a cut", 3, " abcdef", {" ab", "cde", "f"}, "~~|", 0},
        // Break characters from a cut to the end of the text follow as
        // pieces of their own, so that a cursor after them goes below.
        {"trailing breaks after a cut are a piece", 4, "abcd    ", {"abcd", "    "}, "~|", 0},
        {"a trailing tab after a cut is a piece", 5, "abcde\t", {"abcde", "\t"}, "~|", 0},
        {"trailing breaks longer than the width", 4, "abcd efgh \t\v\f ", {"abcd ", "efgh", " \t\v\f", " "}, "~~~|", 0},
        {"a cut looked back for, then only breaks", 5, "abc    ", {"abc  ", "  "}, "~|", 0},
        {"a word cut hard, then only breaks", 4, "abcdefgh  ", {"abcd", "efgh", "  "}, "~~|", 0},
        {"only break characters", 3, "       ", {"   ", "   ", " "}, "~~|", 0},
        {"trailing breaks that fit stay in the last piece", 5, "ab cd  ", {"ab cd", "  "}, "~|", 0},
        {"a trailing break within the width", 5, "abcd ", {"abcd "}, "|", 0},
        {"inner runs stay, the trailing one follows", 4, "abcd   efgh  ", {"abcd   ", "efgh", "  "}, "~~|", 0},
        {"short text", 10, "abc", {"abc"}, "|", 0},
        {"width 1", 1, "ab c", {"a", "b ", "c"}, "~~|", 0},
        // A run longer than a line holds goes on in the next piece.
        {"a run longer than a line", 4, "abcd" + std::string(10, ' ') + "e", {"abcd    ", "      ", "e"}, "~~|", 8},
    };
    // clang-format on
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.wrap_w = c.width;
        ed->max_line_len = c.max_len ? c.max_len : MAX_LINE_LEN;
        doc_build({"end"});
        scratch_put(c.text);
        int next = wrap_insert(0, -1);
        EXPECT_EQ(next, int(c.pieces.size()));
        std::vector<test_line> lines = doc_lines();
        ASSERT_EQ(lines.size(), c.pieces.size() + 1);
        ASSERT_EQ(strlen(c.ends), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); i++) {
            SCOPED_TRACE("piece " + std::to_string(i));
            EXPECT_EQ(lines[i].text, c.pieces[i]);
            EXPECT_EQ(lines[i].soft, i + 1 < c.pieces.size());
            EXPECT_EQ(lines[i].soft, c.ends[i] != '|');
        }
        EXPECT_EQ(lines.back().text, "end");
        EXPECT_EQ(doc_modified, 1);
        EXPECT_EQ(doc_saved_form(), c.text + "\nend\n");
    }
    ed->max_line_len = MAX_LINE_LEN;
}

TEST_F(WrapTest, EmptyTextInsertsNothing)
{
    doc_build({"a"});
    scratch_put("");
    EXPECT_EQ(wrap_insert(1, 0), 1);
    EXPECT_EQ(ed->line_count, 1);
    EXPECT_EQ(doc_modified, 0);
}

TEST_F(WrapTest, CursorPlacement)
{
    struct pos_case {
        const char* name;
        int width;
        std::string text;
        int pos;
        int want_line, want_col;
    };
    // clang-format off
    const pos_case cases[] = {
        {"inside the first piece", 10, "abcdef ghijkl", 3, 0, 3},
        {"on the space after the cut: right after the word", 10, "abcdef ghijkl", 6, 0, 6},
        {"after the space", 10, "abcdef ghijkl", 7, 1, 0},
        {"hard cut boundary goes to the next line", 10, std::string(15, 'x'), 10, 1, 0},
        {"on the second of several spaces: among them", 4, "abcd   efgh", 5, 0, 5},
        {"after all of them: the next line", 4, "abcd   efgh", 7, 1, 0},
        {"end of the text", 10, "abcdef ghijkl", 13, 1, 6},
        {"after a kept trailing space", 5, "abcde ", 6, 1, 1},
        {"before a kept trailing space: the cut matches the next line", 5, "abcde ", 5, 1, 0},
        {"inside kept trailing spaces", 3, "abc     ", 7, 2, 1},
    };
    // clang-format on
    for (const pos_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.wrap_w = c.width;
        doc_build({"", "", "", "", "", "", "", "", "0123456789"});
        ed->cur_line = 7;
        ed->cur_col = 2;
        scratch_put(c.text);
        wrap_insert(0, c.pos);
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
    }
}

TEST_F(WrapTest, TypingPastTheWidthMovesTheLastWordDown)
{
    doc_build({"aaaa bbbb", "next"});
    ed->cur_line = 0;
    ed->cur_col = 9;
    edit_insert('b');
    edit_insert('b');
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"aaaa ", "bbbbbb", "next"}));
    EXPECT_TRUE(line_soft(0));
    EXPECT_FALSE(line_soft(1));
    EXPECT_EQ(ed->cur_line, 1);
    EXPECT_EQ(ed->cur_col, 6);
}

TEST_F(WrapTest, BackspaceInsideAParagraphKeepsTheCursorOnItsCharacter)
{
    doc_build_lines({{"aaa bbb ", true}, {"ccc ddd ", true}, {"eee", false}, {"other", false}});
    ed->cur_line = 1;
    ed->cur_col = 0;
    edit_backspace();
    // "aaa bbbccc ddd eee" wraps at 10 to "aaa bbbccc" and "ddd eee".
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"aaa bbbccc ", "ddd eee", "other"}));
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->cur_col, 7);
    EXPECT_EQ(line_text(ed->cur_line)[size_t(ed->cur_col)], 'c');
}

TEST_F(WrapTest, BackspaceAtTheStartOfTheLastPieceTakesInTheNextParagraph)
{
    doc_build_lines({{"aaa bbb ", true}, {"ccc", false}, {"ddd eee", false}, {"x", false}});
    ed->cur_line = 2;
    ed->cur_col = 0;
    edit_backspace();
    // Joined onto the hard-ended last line of a paragraph, without a space.
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"aaa bbb ", "cccddd eee", "x"}));
    EXPECT_EQ(ed->cur_line, 1);
    EXPECT_EQ(ed->cur_col, 3);
    // Backspace at the start of the last line of a paragraph.
    doc_build_lines({{"aaa ", true}, {"bbb", false}, {"ccc ddd", false}, {"x", false}});
    ed->cur_line = 1;
    ed->cur_col = 0;
    edit_backspace();
    // "aaabbb" keeps the soft break of "aaa", so the re-wrap joins "ccc ddd"
    // with a space.
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"aaabbb ccc ", "ddd", "x"}));
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->cur_col, 3);
}

// Break characters typed at the end of a piece that is already the width
// long end the text after a cut: they must stay, and a later letter must
// come after them, not join the word.
TEST_F(WrapTest, BlanksTypedAfterAFullPieceAreKept)
{
    struct blank_case {
        const char* name;
        std::vector<test_line> lines;
        int max_lines;    // 0: the full-size table
        const char* keys; // '<' backspace, '>' delete, '*' reflow, '^' cursor to (0, 5), others typed
        std::vector<test_line> want;
        int want_line, want_col;
        std::string saved;
    };
    const std::vector<test_line> one = {{"abcde", false}};
    const std::vector<test_line> two = {{"abcde", false}, {"next", false}};
    // clang-format off
    const blank_case cases[] = {
        {"a space", one, 0, " ", {{"abcde", true}, {" ", false}}, 1, 1, "abcde \n"},
        {"a space then a letter", one, 0, " f", {{"abcde ", true}, {"f", false}}, 1, 1, "abcde f\n"},
        {"a space then a letter, a paragraph below",
         two, 0, " f", {{"abcde ", true}, {"f", false}, {"next", false}}, 1, 1, "abcde f\nnext\n"},
        {"three spaces", one, 0, "   ", {{"abcde", true}, {"   ", false}}, 1, 3, "abcde   \n"},
        {"more spaces than the width",
         one, 0, "      ", {{"abcde", true}, {"     ", true}, {" ", false}}, 2, 1,
         "abcde      \n"},
        {"more spaces than the width, then a letter: every one stays",
         one, 0, "      g", {{"abcde      ", true}, {"g", false}}, 1, 1, "abcde      g\n"},
        {"a tab", one, 0, "\t", {{"abcde", true}, {"\t", false}}, 1, 1, "abcde\t\n"},
        {"the reflow command keeps them",
         two, 0, "  *", {{"abcde", true}, {"  ", false}, {"next", false}}, 1, 2, "abcde  \nnext\n"},
        {"backspace over a kept space", one, 0, " <", {{"abcde", false}}, 0, 5, "abcde\n"},
        {"backspace over one of two",
         two, 0, "  <", {{"abcde", true}, {" ", false}, {"next", false}}, 1, 1, "abcde \nnext\n"},
        {"backspace over both, then a letter",
         one, 0, "  <<f", {{"abcde", true}, {"f", false}}, 1, 1, "abcdef\n"},
        {"backspace before the kept space takes the letter",
         one, 0, " ^<", {{"abcd ", false}}, 0, 4, "abcd \n"},
        {"delete before the kept space steps over the cut",
         one, 0, " ^>", {{"abcde", true}, {" ", false}}, 1, 0, "abcde \n"},
        {"a second delete takes the kept space", one, 0, " ^>>", {{"abcde", false}}, 0, 5, "abcde\n"},
        {"a table too small for the pieces keeps the line",
         one, 2, " f", {{"abcde f", false}}, 0, 7, "abcde f\n"},
        {"a table just big enough", one, 3, " ", {{"abcde", true}, {" ", false}}, 1, 1, "abcde \n"},
    };
    // clang-format on
    active_settings.wrap_w = 5;
    active_settings.expand_tab = 0;
    for (const blank_case& c : cases) {
        SCOPED_TRACE(c.name);
        ed->max_lines = MAX_LINES;
        doc_build_lines(c.lines);
        if (c.max_lines)
            ed->max_lines = c.max_lines;
        ed->cur_line = 0;
        ed->cur_col = 5;
        for (const char* k = c.keys; *k; k++) {
            if (*k == '<') {
                edit_backspace();
            } else if (*k == '>') {
                edit_delete();
            } else if (*k == '*') {
                edit_reflow();
            } else if (*k == '^') {
                ed->cur_line = 0;
                ed->cur_col = 5;
            } else {
                edit_insert((unsigned char)*k);
            }
            ASSERT_TRUE(model_consistent());
        }
        model_snapshot after = snapshot_take();
        ASSERT_EQ(after.lines.size(), c.want.size()) << after;
        for (size_t i = 0; i < c.want.size(); i++) {
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(after.lines[i].text, c.want[i].text);
            EXPECT_EQ(after.lines[i].soft, c.want[i].soft);
        }
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
        EXPECT_EQ(doc_saved_form(), c.saved);
    }
}

// A word longer than the width is cut hard; no character lies at such a
// cut, so every re-wrap after an edit must join the pieces back without a
// space, and the keys that work at a break must act on real characters.
TEST_F(WrapTest, EditsAroundACutInsideAWordKeepTheWordWhole)
{
    // At width 10: "abcdefghij" + "klmnopqrst" + "uvwxy", each cut inside the word.
    const std::string word = "abcdefghijklmnopqrstuvwxy";
    struct edit_case {
        const char* name;
        std::string text;
        int line, col;
        const char* keys; // '<' backspace, '>' delete, '/' new line, '*' reflow, others typed
        std::string saved;
        int want_line, want_col;
    };
    // clang-format off
    const edit_case cases[] = {
        {"typing inside the word", word, 1, 5, "#", "abcdefghijklmno#pqrstuvwxy\nend\n", 1, 6},
        {"typing right after the cut", word, 1, 0, "#", "abcdefghij#klmnopqrstuvwxy\nend\n", 1, 1},
        {"typing moves every later cut", word, 0, 3, "123", "abc123defghijklmnopqrstuvwxy\nend\n", 0, 6},
        {"typing into a short word beside a long one", "ab cdefghijklmnopqrstu vw", 0, 1, "X",
         "aXb cdefghijklmnopqrstu vw\nend\n", 0, 2},
        {"a space typed inside the word splits it there", word, 1, 5, " ",
         "abcdefghijklmno pqrstuvwxy\nend\n", 2, 0},
        {"the reflow command changes nothing", word, 1, 3, "*", word + "\nend\n", 1, 3},
        {"backspace at the cut takes the character before it", word, 1, 0, "<",
         "abcdefghiklmnopqrstuvwxy\nend\n", 0, 9},
        {"backspace goes on through the cut", word, 1, 2, "<<<<", "abcdefghmnopqrstuvwxy\nend\n", 0, 8},
        {"backspace after a cut beside a short word", "ab cdefghijklmnopqrstu vw", 2, 0, "<",
         "ab cdefghijkmnopqrstu vw\nend\n", 1, 9},
        {"delete just before the cut", word, 0, 9, ">", "abcdefghiklmnopqrstuvwxy\nend\n", 0, 9},
        {"delete at the end of a piece steps over the cut", word, 0, 10, ">", word + "\nend\n", 1, 0},
        {"a second delete takes the character after the cut", word, 0, 10, ">>",
         "abcdefghijlmnopqrstuvwxy\nend\n", 1, 0},
        // A new line inside a paragraph ends the line at the cursor, on
        // whatever piece it is; the rest of the paragraph re-wraps after it.
        {"new line inside a piece", word, 0, 5, "/", "abcde\nfghijklmnopqrstuvwxy\nend\n", 1, 0},
        {"new line inside a later piece", word, 1, 3, "/", "abcdefghijklm\nnopqrstuvwxy\nend\n", 2, 0},
        {"new line at the end of a piece", word, 0, 10, "/", "abcdefghij\nklmnopqrstuvwxy\nend\n", 1, 0},
        {"new line right after the cut", word, 1, 0, "/", "abcdefghij\nklmnopqrstuvwxy\nend\n", 1, 0},
    };
    // clang-format on
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"end"});
        scratch_put(c.text);
        wrap_insert(0, -1);
        ed->cur_line = c.line;
        ed->cur_col = c.col;
        play_keys(c.keys);
        EXPECT_EQ(doc_saved_form(), c.saved) << snapshot_take();
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
    }
}

TEST_F(WrapTest, AnEmptyLineSurvivesTheReflow)
{
    doc_build({"abc", "", "def"});
    ed->cur_line = 1;
    wrap_paragraph(1);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"abc", "", "def"}));
    EXPECT_EQ(doc_modified, 0);
    ed->cur_line = 0;
    ed->cur_col = 3;
    edit_newline();
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"abc", "", "", "def"}));
}

TEST_F(WrapTest, ReflowCommandWorksWithWrapOff)
{
    active_settings.wrap_mode = 0;
    doc_build_lines({{"one two three four", false}});
    edit_insert('!');
    EXPECT_EQ(ed->line_count, 1);
    ed->cur_col = 0;
    edit_reflow();
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"!one two ", "three four"}));
}

// The re-wrap of a paragraph that is the whole document deletes every line,
// which leaves the one empty line a document always has, and puts the pieces
// in front of it. That line was never typed: it must not stay. A paragraph of
// its own is another matter, the user's empty last line included.
TEST_F(WrapTest, ReWrapAddsNoLineToTheDocument)
{
    struct doc_case {
        const char* name;
        int width;
        int max_lines;                // 0: the full-size table
        std::vector<test_line> lines; // none: a new document
        int line, col;
        int wrap_mode;
        const char* keys; // '<' backspace, '>' delete, '/' new line, '*' reflow (R + A), others typed
        std::vector<test_line> want;
        int want_line, want_col;
        int want_modified;
    };
    // clang-format off
    const doc_case cases[] = {
        {"typing into a new document", 10, 0, {}, 0, 0, 1, "hello", {{"hello", false}}, 0, 5, 1},
        {"typing past the width into a new document",
         10, 0, {}, 0, 0, 1, "hello world", {{"hello ", true}, {"world", false}}, 1, 5, 1},
        {"typing into a one-line document",
         10, 0, {{"aaaa bbbb", false}}, 0, 9, 1, "bb", {{"aaaa ", true}, {"bbbbbb", false}}, 1, 6, 1},
        {"typing into a wrapped one-paragraph document",
         10, 0, {{"aaaa bbbb ", true}, {"cccc", false}}, 0, 0, 1, "x", {{"xaaaa bbbb ", true}, {"cccc", false}},
         0, 1, 1},
        {"backspace joining the two lines of the document",
         10, 0, {{"aaaa ", true}, {"bbbb", false}}, 1, 0, 1, "<", {{"aaaabbbb", false}}, 0, 4, 1},
        {"delete in a one-paragraph document",
         10, 0, {{"aaaa bbbb ", true}, {"cc", false}}, 0, 0, 1, ">", {{"aaa bbbb ", true}, {"cc", false}}, 0, 0,
         1},
        // Width 4: "aaaa " is "aaaa" and the space after it, which ends the
        // text and so stays as a piece of its own, the cursor after it.
        {"backspace leaving a space after a full piece",
         4, 0, {{"aaaa ", true}, {"b", false}}, 1, 1, 1, "<", {{"aaaa", true}, {" ", false}}, 1, 1, 1},
        {"backspace over that space too",
         4, 0, {{"aaaa ", true}, {"b", false}}, 1, 1, 1, "<<", {{"aaaa", false}}, 0, 4, 1},
        {"the user's own empty last line stays",
         10, 0, {{"aaaa bbbb", false}, {"", false}}, 0, 9, 1, "bb",
         {{"aaaa ", true}, {"bbbbbb", false}, {"", false}}, 1, 6, 1},
        {"a new line typed at the end of a new document",
         10, 0, {}, 0, 0, 1, "abc/", {{"abc", false}, {"", false}}, 1, 0, 1},
        {"typing on the user's empty last line",
         10, 0, {{"aaaa", false}, {"", false}}, 1, 0, 1, "xy", {{"aaaa", false}, {"xy", false}}, 1, 2, 1},
        {"several paragraphs: only the cursor's changes",
         10, 0, {{"aaaa bbbb", false}, {"next", false}}, 0, 9, 1, "bb",
         {{"aaaa ", true}, {"bbbbbb", false}, {"next", false}}, 1, 6, 1},
        {"R + A on a one-line document with wrap off",
         10, 0, {{"one two three four", false}}, 0, 0, 0, "*", {{"one two ", true}, {"three four", false}}, 0,
         0, 1},
        {"R + A on a one-line document that fits",
         10, 0, {{"abc", false}}, 0, 3, 0, "*", {{"abc", false}}, 0, 3, 1},
        {"R + A on a new document", 10, 0, {}, 0, 0, 0, "*", {{"", false}}, 0, 0, 0},
        // The inserts of a whole document need the slot of the empty line the
        // delete leaves; a re-wrap that cannot have it leaves the paragraph.
        {"a full table but for the delete's empty line",
         5, 4, {{"aaaa bbbb cccc", false}}, 0, 0, 0, "*", {{"aaaa ", true}, {"bbbb ", true}, {"cccc", false}},
         0, 0, 1},
        {"a full table: the paragraph stays",
         5, 4, {{"aaaa bbbb cccc dddd", false}}, 0, 0, 0, "*", {{"aaaa bbbb cccc dddd", false}}, 0, 0, 0},
        {"typing into a table with room for the pieces",
         5, 3, {{"aaaa ", true}, {"bbbb", false}}, 1, 4, 1, "c", {{"aaaa ", true}, {"bbbbc", false}}, 1, 5, 1},
        {"typing into a table without room for the pieces",
         5, 2, {{"aaaa bbbb", false}}, 0, 9, 1, "c", {{"aaaa bbbbc", false}}, 0, 10, 1},
    };
    // clang-format on
    for (const doc_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.wrap_w = c.width;
        active_settings.wrap_mode = c.wrap_mode;
        ed->max_lines = MAX_LINES;
        if (c.lines.empty())
            doc_new();
        else
            doc_build_lines(c.lines);
        if (c.max_lines)
            ed->max_lines = c.max_lines;
        ed->cur_line = c.line;
        ed->cur_col = c.col;
        play_keys(c.keys);
        model_snapshot after = snapshot_take();
        ASSERT_EQ(after.lines.size(), c.want.size()) << after;
        for (size_t i = 0; i < c.want.size(); i++) {
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(after.lines[i].text, c.want[i].text);
            EXPECT_EQ(after.lines[i].soft, c.want[i].soft);
        }
        EXPECT_EQ(ed->line_count, int(c.want.size()));
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
        EXPECT_LE(ed->top_line, ed->cur_line);
        EXPECT_EQ(doc_modified, c.want_modified);
        EXPECT_EQ(ed->sel_active, 0);
    }
}

// Cut and paste re-wrap the cursor's paragraph too.
TEST_F(WrapTest, CutAndPasteAddNoLineToTheDocument)
{
    struct clip_case {
        const char* name;
        std::vector<std::string> source; // the document the clipboard is copied from
        int from_line, from_col, to_line, to_col;
        std::vector<test_line> lines; // the document then edited
        int line, col;
        bool cut; // cut the selection above instead of pasting the clipboard
        std::vector<test_line> want;
        int want_line, want_col;
    };
    // clang-format off
    const clip_case cases[] = {
        {"cutting from a one-line document",
         {}, 0, 5, 0, 9, {{"aaaa bbbb cc", false}}, 0, 0, true, {{"aaaa cc", false}}, 0, 5},
        {"cutting across the lines of a one-paragraph document",
         {}, 0, 2, 1, 1, {{"aaaa bbbb ", true}, {"cccc", false}}, 0, 0, true, {{"aacc", false}}, 0, 2},
        {"pasting a word into a one-line document",
         {"bbbb"}, 0, 0, 0, 3, {{"aaaa bbbb", false}}, 0, 9, false, {{"aaaa ", true}, {"bbbbbbbb", false}}, 1,
         8},
        {"pasting two lines into a one-line document",
         {"aaaa", "bbbb"}, 0, 2, 1, 1, {{"xy", false}}, 0, 1, false, {{"xaa", false}, {"bby", false}}, 1, 2},
    };
    // clang-format on
    for (const clip_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cut) {
            doc_build_lines(c.lines);
        } else {
            doc_build(c.source);
        }
        ed->sel_active = 1;
        ed->sel_start_line = c.from_line;
        ed->sel_start_col = c.from_col;
        ed->sel_end_line = c.to_line;
        ed->sel_end_col = c.to_col;
        if (c.cut) {
            sel_cut();
        } else {
            sel_copy();
            ed->sel_active = 0;
            doc_build_lines(c.lines);
            ed->cur_line = c.line;
            ed->cur_col = c.col;
            clip_paste();
        }
        ASSERT_TRUE(model_consistent());
        std::vector<test_line> after = doc_lines();
        ASSERT_EQ(after.size(), c.want.size()) << snapshot_take();
        for (size_t i = 0; i < c.want.size(); i++) {
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(after[i].text, c.want[i].text);
            EXPECT_EQ(after[i].soft, c.want[i].soft);
        }
        EXPECT_EQ(ed->line_count, int(c.want.size()));
        EXPECT_EQ(ed->cur_line, c.want_line);
        EXPECT_EQ(ed->cur_col, c.want_col);
    }
}

TEST_F(WrapTest, OddWidthsTerminateAndKeepEveryCharacter)
{
    const int widths[] = {0, -1, -100000, 1, 65534, 65535, 1000000};
    for (int w : widths) {
        SCOPED_TRACE("width " + std::to_string(w));
        active_settings.wrap_w = w;
        std::string a(40000, 'a'), b(40000, 'b');
        doc_build_lines({{a, true}, {b, false}});
        std::string before = doc_letters();
        ed->cur_line = 0;
        ed->cur_col = 5;
        edit_reflow();
        EXPECT_EQ(doc_letters(), before);
        EXPECT_TRUE(model_consistent());
        for (int i = 0; i < ed->line_count; i++)
            EXPECT_LE(line_text(i).size(), 65534u);
    }
}

TEST_F(WrapTest, ReflowThatDoesNotFitLeavesTheParagraph)
{
    ed->max_lines = 8;
    active_settings.wrap_w = 5;
    doc_build_lines({{"x", false}, {"aaaa bbbb ", true}, {"cccc", false}, {"y", false}, {"z", false}});
    ed->cur_line = 1;
    ed->cur_col = 0;
    edit_insert('!');
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"x", "!aaaa ", "bbbb ", "cccc", "y", "z"}));
    // Now two more pieces than the table holds: the edit stands, the
    // paragraph keeps its old shape.
    ed->cur_line = 3;
    ed->cur_col = 4;
    for (const char* s = " dddd eeee ffff"; *s; s++)
        edit_insert(*s);
    std::vector<std::string> text = doc_text();
    EXPECT_LE(ed->line_count, 8);
    std::string saved = doc_saved_form();
    EXPECT_NE(saved.find("cccc dddd eeee ffff"), std::string::npos) << saved;
    EXPECT_TRUE(model_consistent());
}

TEST_F(WrapTest, LoadingIntoAFullTableLosesOnlyWhatDoesNotFit)
{
    ed->max_lines = 4;
    doc_build({"a", "end"});
    scratch_put("one two three four five");
    active_settings.wrap_w = 5;
    int next = wrap_insert(1, -1);
    EXPECT_EQ(next, 1 + 5);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"a", "one ", "two ", "end"}));
    // The last piece that went in keeps its soft break: its paragraph goes on.
    EXPECT_TRUE(line_soft(2));
}

TEST_F(WrapTest, FailedAllocationsLeaveTheParagraph)
{
    for (int n = 0; n < 12; n++) {
        SCOPED_TRACE("failing after " + std::to_string(n));
        doc_build_lines({{"aaa bbb ", true}, {"ccc ddd ", true}, {"eee", false}, {"zzz", false}});
        ed->cur_line = 0;
        ed->cur_col = 0;
        std::string letters = doc_letters();
        lines_fail_after(n);
        edit_insert('q');
        int refused = lines_alloc_refused();
        lines_fail_after(-1);
        EXPECT_TRUE(model_consistent());
        if (refused) {
            std::string after = doc_letters();
            EXPECT_TRUE(after == letters || after == "q" + letters) << after;
        } else {
            EXPECT_EQ(doc_letters(), "q" + letters);
        }
    }
}

// ---- The single-move reflow against the plain algorithm ----

// A document and a cursor, rebuilt identically for both algorithms.
struct reflow_case {
    std::vector<test_line> lines;
    std::vector<int> no_record; // lines left without a record
    int cur_line, cur_col, top_line, left_col, want_col, at_line_end;
    int screen_w, screen_h, wrap_w;
    int target;       // line given to wrap_paragraph / index of wrap_insert
    int pos;          // wrap_insert only
    int max_lines;    // table size for the case
    std::string text; // wrap_insert only
    bool insert;      // a wrap_insert case
};

static std::string random_text(std::mt19937& rng, int max_len)
{
    static const char* seps[] = {" ", " ", " ", " ", "  ", "\t", " \t ", "\v", "\f", "   "};
    std::string s;
    int target = int(rng() % unsigned(max_len + 1));
    while (int(s.size()) < target) {
        int len = rng() % 10 == 0 ? 15 + int(rng() % 60) : 1 + int(rng() % 9);
        for (int i = 0; i < len; i++)
            s += char('a' + rng() % 26);
        if (rng() % 8)
            s += seps[rng() % 10];
    }
    if (rng() % 4 == 0 && !s.empty())
        s = s.substr(rng() % s.size());
    return s;
}

static reflow_case random_case(std::mt19937& rng, bool for_insert)
{
    reflow_case c;
    int count = 1 + int(rng() % 14);
    for (int i = 0; i < count; i++) {
        int kind = int(rng() % 10);
        std::string text = kind == 0 ? "" : random_text(rng, kind < 8 ? 30 : 200);
        bool soft = rng() % 3 != 0;
        c.lines.push_back({text, soft});
    }
    if (rng() % 10 == 0)
        c.no_record.push_back(int(rng() % unsigned(count)));
    c.screen_w = 1 + int(rng() % 60);
    c.screen_h = 1 + int(rng() % 20);
    c.wrap_w = rng() % 10 == 0 ? 53 : 1 + int(rng() % 25);
    c.cur_line = int(rng() % unsigned(count));
    int len = int(c.lines[size_t(c.cur_line)].text.size());
    c.cur_col = int(rng() % unsigned(len + 4));
    c.top_line = int(rng() % unsigned(count));
    c.left_col = int(rng() % unsigned(c.cur_col + 3));
    c.want_col = rng() % 5 == 0 ? 0xFFFE - 1 : int(rng() % 40);
    c.at_line_end = int(rng() % 2);
    c.target = rng() % 3 ? c.cur_line : int(rng() % unsigned(count));
    c.max_lines = 100000;
    c.pos = -1;
    c.insert = for_insert;
    if (for_insert) {
        c.text = random_text(rng, 150);
        c.target = int(rng() % unsigned(count + 1));
        c.pos = rng() % 4 == 0 ? -1 : int(rng() % (c.text.size() + 2));
        // Sometimes a table too small for all the pieces.
        if (rng() % 3 == 0)
            c.max_lines = count + int(rng() % 6);
    } else if (rng() % 4 == 0) {
        c.max_lines = count + int(rng() % 20);
    }
    return c;
}

static void case_build(const reflow_case& c)
{
    ed->max_lines = MAX_LINES;
    doc_build_lines(c.lines);
    for (int i : c.no_record) {
        line_record_free(ed->lines[i]);
        ed->lines[i] = nullptr;
    }
    ed->max_lines = c.max_lines;
    active_settings.screen_w = c.screen_w;
    active_settings.screen_h = c.screen_h;
    active_settings.wrap_w = c.wrap_w;
    ed->cur_line = c.cur_line;
    ed->cur_col = c.cur_col;
    ed->top_line = c.top_line;
    ed->left_col = c.left_col;
    ed->want_col = c.want_col;
    ed->at_line_end = uint8_t(c.at_line_end);
    ed->sel_active = 1;
    doc_modified = 0;
    if (c.insert)
        scratch_put(c.text);
}

// The table-full case is where the two differ on purpose: the reflow keeps
// the paragraph instead of losing pieces. The plain one fits when its table
// never held more lines than the case allows.
static bool reflow_fits(const reflow_case& c)
{
    case_build(c);
    ed->max_lines = MAX_LINES;
    int peak = 0;
    ref_reflow_paragraph(c.target, &peak);
    return peak <= c.max_lines;
}

TEST_F(WrapTest, ReflowMatchesThePlainAlgorithm)
{
    std::mt19937 rng(20261222);
    int compared = 0;
    for (int round = 0; round < 3000; round++) {
        reflow_case c = random_case(rng, false);
        bool fits = reflow_fits(c);
        case_build(c);
        model_snapshot before = snapshot_take();
        ref_reflow_paragraph(c.target);
        model_snapshot plain = snapshot_take();
        int plain_scratch = ed->scratch_size;
        case_build(c);
        wrap_paragraph(c.target);
        model_snapshot fast = snapshot_take();
        ASSERT_TRUE(model_consistent()) << "round " << round;
        if (fits) {
            ASSERT_EQ(fast, plain) << "round " << round << "\nbefore:\n" << before;
            EXPECT_EQ(ed->scratch_size, plain_scratch);
            compared++;
        } else {
            ASSERT_EQ(fast, before) << "round " << round;
        }
    }
    EXPECT_GT(compared, 2000);
}

TEST_F(WrapTest, WrapInsertMatchesThePlainAlgorithm)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; round++) {
        reflow_case c = random_case(rng, true);
        case_build(c);
        int plain_next = ref_wrap_insert(c.target, c.pos);
        model_snapshot plain = snapshot_take();
        case_build(c);
        int fast_next = wrap_insert(c.target, c.pos);
        ASSERT_TRUE(model_consistent()) << "round " << round;
        model_snapshot fast = snapshot_take();
        ASSERT_EQ(fast_next, plain_next) << "round " << round;
        ASSERT_EQ(fast, plain) << "round " << round;
    }
}

TEST_F(WrapTest, LongParagraphInALongDocumentMatchesThePlainAlgorithm)
{
    std::mt19937 rng(99);
    std::string para;
    while (para.size() < 65000)
        para += random_text(rng, 60) + " ";
    para.resize(65000);
    reflow_case c{};
    for (int i = 0; i < 3000; i++)
        c.lines.push_back({"line " + std::to_string(i), false});
    c.lines.insert(c.lines.begin() + 1500, {para, false});
    c.screen_w = 53;
    c.screen_h = 24;
    c.wrap_w = 53;
    c.max_lines = MAX_LINES;
    c.pos = -1;
    c.cur_line = 1500;
    c.top_line = 1490;
    // Typing (without re-wrap) into the long line, or into one of its pieces
    // once wrapped, then the two re-wraps.
    struct long_case {
        bool wrapped;
        int line, col;
    };
    const long_case cases[] = {{false, 0, 0},     {false, 0, 53}, {false, 0, 30000},
                               {false, 0, 65000}, {true, 0, 0},   {true, 0, 52},
                               {true, 3, 10},     {true, 600, 0}, {true, 1100, 20}};
    for (const long_case& k : cases) {
        SCOPED_TRACE(std::to_string(k.wrapped) + " " + std::to_string(k.line) + " " + std::to_string(k.col));
        model_snapshot results[2];
        for (int run = 0; run < 2; run++) {
            case_build(c);
            active_settings.wrap_mode = 0;
            if (k.wrapped) {
                ed->cur_col = 0;
                wrap_paragraph(1500);
                ASSERT_GT(ed->line_count, 3000 + k.line);
            }
            ed->cur_line = 1500 + k.line;
            ed->cur_col = k.col;
            edit_insert('#');
            if (run == 0)
                ref_reflow_paragraph(ed->cur_line);
            else
                wrap_paragraph(ed->cur_line);
            results[run] = snapshot_take();
        }
        EXPECT_EQ(results[1], results[0]);
    }
}
