// Finding text: order and wrap-around, case folding, soft breaks and line
// ends, and the fast scan checked against a plain one on random documents.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/line_ops.h"
#include "util/path.h"
#include "editor/lines.h"
#include "editor/search.h"
#include "model_fixture.h"
#include "settings/settings.h"

namespace {

using SearchTest = ModelTest;

struct find_case {
    const char* name;
    const char* text; // searched for
    int line, col;    // from
    int found_line;   // -1: not found
    int found_col;
};

TEST_F(SearchTest, FindsTheNextMatchInOrder)
{
    // clang-format off
    const std::vector<test_line> doc = {
        {"the quick ", true},  {"brown fox ", true}, {"jumps over", false}, {"The end", false},
        {"abcdefghij", true}, {"klm", false}, {"caf\xE9 \xC0 la", false}, {"Stra\xDF" "e \xD7", false},
        {"", false},          {"last dog", false}, {"\x8Akoda \x8C" "uvre \x9F" "es", false}};
    const find_case cases[] = {
        {"after the cursor", "the", 0, 0, 3, 0},
        {"wraps around to the top", "quick", 5, 0, 0, 4},
        {"a match at the cursor only on wrapping round", "quick", 0, 4, 0, 4},
        {"case does not matter", "bROWN", 0, 0, 1, 0},
        {"across a soft break after a blank", "fox jumps", 0, 0, 1, 6},
        {"starting at the blank before a soft break", " jumps", 0, 0, 1, 9},
        {"across a soft break inside a word", "ijklm", 0, 0, 4, 8},
        {"never across a line end", "over the", 0, 0, -1, 0},
        {"Latin-1 capitals match small letters", "CAF\xC9 \xE0", 0, 0, 6, 0},
        {"sharp s has no capital", "STRASSE", 0, 0, -1, 0},
        {"ending in a character without a case bit", "STRA\xDF", 0, 0, 7, 0},
        {"ending in the times sign", "E \xD7", 0, 0, 7, 5},
        {"times sign is not a capital of the division sign", "e \xF7", 0, 0, -1, 0},
        {"Windows-1252 capitals match small letters", "\x9Akoda \x9C", 0, 0, 10, 0},
        {"ending in Y with diaeresis, whose cases differ in two bits", "UVRE \xFF", 0, 0, 10, 7},
        {"three pieces", "quick brown fox jumps", 2, 0, 0, 4},
        {"from beyond the end of a line", "dog", 9, 40, 9, 5},
        {"from the last line wraps to the first", "THE", 9, 0, 0, 0},
        {"not there", "zebra", 3, 2, -1, 0},
        {"empty text", "", 0, 0, -1, 0},
    };
    // clang-format on
    doc_build_lines(doc);
    for (const find_case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -7, so a search that returns 1 without storing a position fails the
        // comparison below.
        int l = -7, k = -7;
        int found = search_find(c.text, c.line, c.col, &l, &k);
        if (c.found_line < 0) {
            EXPECT_EQ(found, 0);
        } else {
            // The position only means something after a match, so a wrong result ends the test
            // here.
            ASSERT_EQ(found, 1);
            EXPECT_EQ(l, c.found_line);
            EXPECT_EQ(k, c.found_col);
        }
    }
}

TEST_F(SearchTest, FindNextMovesTheCursorIntoViewOrChangesNothing)
{
    active_settings.screen_h = 5;
    active_settings.screen_w = 20;
    std::vector<std::string> lines(60, "filler text");
    lines[42] = std::string(30, '.') + "needle";
    doc_build(lines);
    std::snprintf(search_last, sizeof search_last, "NEEDLE");
    ASSERT_EQ(search_next(), 1);
    EXPECT_EQ(ed->cur_line, 42);
    EXPECT_EQ(ed->cur_col, 30);
    // 38 = 42 - 5 + 1: the view scrolls just far enough to show the match on the bottom row.
    EXPECT_EQ(ed->top_line, 38);
    // Together these two checks accept a left_col from 11 to 30, the values for which column 30
    // lies inside the 20 columns.
    EXPECT_LE(ed->left_col, 30);
    EXPECT_GT(ed->left_col + 20, 30);
    // Again: the only match is the cursor's own, found on wrapping round.
    ASSERT_EQ(search_next(), 1);
    EXPECT_EQ(ed->cur_line, 42);
    EXPECT_EQ(ed->cur_col, 30);
    model_snapshot before = snapshot_take();
    std::snprintf(search_last, sizeof search_last, "haystack");
    EXPECT_EQ(search_next(), 0);
    EXPECT_EQ(snapshot_take(), before);
}

// The document as the search reads it: each paragraph one string, and where
// each of its characters sits.
struct plain_doc {
    // Character i of paragraphs[p] sits at the line and column in where[p][i], so the two lists
    // must grow in step.
    std::vector<std::string> paragraphs;
    std::vector<std::vector<std::pair<int, int>>> where;
};

plain_doc plain_read()
{
    plain_doc d;
    std::string text;
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < ed->line_count; i++) {
        std::string t = line_text(i);
        for (int k = 0; k < int(t.size()); k++) {
            text += t[size_t(k)];
            at.push_back({i, k});
        }
        // The last line closes its paragraph even when it is flagged soft; otherwise its text
        // would not be stored. An empty hard line after a hard one gives an empty paragraph.
        bool soft = line_soft(i) && i + 1 < ed->line_count;
        if (!soft) {
            d.paragraphs.push_back(text);
            d.where.push_back(at);
            text.clear();
            at.clear();
        }
    }
    return d;
}

// The cast keeps bytes from 0x80 up from turning negative where char is signed. Folding goes
// through search_fold itself, so the case rules rest on the fixed table above and this comparison
// is about the scanning.
std::string fold(const std::string& s)
{
    std::string f;
    for (char c : s)
        f += char(search_fold((unsigned char)c));
    return f;
}

// The plain search: every start in document order, compared in full.
bool plain_find(const plain_doc& d, const std::string& needle, int line, int col, int& fl, int& fk)
{
    std::string n = fold(needle);
    // Overlapping matches are collected too, and going through the paragraphs from the top leaves
    // the list in document order.
    std::vector<std::pair<int, int>> starts;
    for (size_t p = 0; p < d.paragraphs.size(); p++) {
        std::string hay = fold(d.paragraphs[p]);
        // Adding on the left avoids an unsigned underflow when the needle is longer than the
        // paragraph. The needle must not be empty, or i would reach hay.size(), one past the end
        // of where[p].
        for (size_t i = 0; i + n.size() <= hay.size(); i++)
            if (hay.compare(i, n.size(), n) == 0)
                starts.push_back(d.where[p][i]);
    }
    for (const auto& s : starts)
        if (s.first > line || (s.first == line && s.second > col)) {
            fl = s.first;
            fk = s.second;
            return true;
        }
    if (starts.empty())
        return false;
    // Nothing lies after the cursor, so the first match of the document is the answer. It may be
    // the one at the cursor: a single start at 0,4 searched from 0,4 gives 0,4.
    fl = starts[0].first;
    fk = starts[0].second;
    return true;
}

TEST_F(SearchTest, TheFastScanFindsWhatAPlainOneFinds)
{
    // The fixed seed repeats the same documents on each run, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 rng(99);
    // Few letters, in both cases, make matches and near misses frequent. The draws use sizeof
    // minus one to leave out the terminating zero.
    const char alphabet[] = "aAbB \xE9\xC9xy\x8A\x9A\x9F\xFF";
    for (int round = 0; round < 300; round++) {
        std::vector<test_line> doc;
        int count = 1 + int(rng() % 8);
        for (int i = 0; i < count; i++) {
            std::string t;
            int len = int(rng() % (round % 2 ? 60u : 200u));
            for (int k = 0; k < len; k++)
                t += alphabet[rng() % (sizeof alphabet - 1)];
            bool soft = rng() % 2;
            doc.push_back({t, soft});
        }
        doc_build_lines(doc);
        plain_doc d = plain_read();
        for (int q = 0; q < 20; q++) {
            // Mostly a piece of a paragraph, in a random case; now and then
            // something that may not be there.
            std::string needle;
            const std::string& p = d.paragraphs[rng() % d.paragraphs.size()];
            if (!p.empty() && rng() % 4) {
                size_t from = rng() % p.size();
                // The length is 1 to 25 but stays inside the paragraph: with 30 characters and
                // from = 28, only 1 or 2 can be drawn.
                size_t n = 1 + rng() % (p.size() - from < 25 ? p.size() - from : 25);
                needle = p.substr(from, n);
                for (char& c : needle) {
                    // Subtracting 0x20 turns 0xE9 into 0xC9. The bytes 0x9A and 0xFF need branches
                    // of their own, as their capitals 0x8A and 0x9F lie at other distances.
                    if (rng() % 2 &&
                        ((c >= 'a' && c <= 'z') || ((unsigned char)c >= 0xE0 && (unsigned char)c < 0xFF)))
                        c = char(c - 0x20);
                    else if (rng() % 2 && (unsigned char)c == 0x9A)
                        c = char(0x8A);
                    else if (rng() % 2 && (unsigned char)c == 0xFF)
                        c = char(0x9F);
                }
            } else {
                for (int k = 1 + int(rng() % 4); k > 0; k--)
                    needle += alphabet[rng() % (sizeof alphabet - 1)];
            }
            int line = int(rng() % unsigned(count));
            // The range is -1 to 68. From -1 a match at column 0 of the cursor's own line still
            // counts as being after the cursor, and the high values can lie beyond the end of a
            // short line.
            int col = int(rng() % 70) - 1;
            int el = -1, ek = -1, fl = -1, fk = -1;
            bool expect = plain_find(d, needle, line, col, el, ek);
            int found = search_find(needle.c_str(), line, col, &fl, &fk);
            ASSERT_EQ(found, expect ? 1 : 0) << "round " << round << " needle '" << needle << "'";
            if (expect) {
                ASSERT_EQ(fl, el) << "round " << round << " needle '" << needle << "'";
                ASSERT_EQ(fk, ek) << "round " << round << " needle '" << needle << "'";
            }
        }
    }
}

} // namespace
