// Line store: records, table operations, document start and the view clamps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "model_fixture.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

using LinesTest = ModelTest;

TEST_F(LinesTest, InitGivesOneEmptyUnmodifiedLine)
{
    EXPECT_EQ(ed->line_count, 1);
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->cur_col, 0);
    EXPECT_EQ(doc_modified, 0);
    EXPECT_EQ(doc_is_new, 1);
    EXPECT_EQ(ed->max_lines, 100000);
    EXPECT_EQ(ed->max_line_len, 0xFFFE);
    EXPECT_EQ(ed->scratch_size, 0xFFFE);
    ASSERT_NE(ed->scratch, nullptr);
    EXPECT_EQ(line_text(0), "");
    EXPECT_EQ(clipboard->count, 0);
    EXPECT_EQ(clipboard->head, nullptr);
}

TEST_F(LinesTest, LineSetReusesALargerBufferAndReplacesAnExactOne)
{
    doc_build({"hello world"});
    text_line* rec = ed->lines[0];
    char* buffer = rec->text;
    ASSERT_EQ(line_set(0, "hi"), rec);
    EXPECT_EQ(rec->text, buffer);
    EXPECT_EQ(rec->cap, 11);
    EXPECT_EQ(line_text(0), "hi");
    EXPECT_EQ(doc_modified, 1);
    // A text of exactly cap characters takes a new buffer of that size.
    line_set(0, "abcdefghijk");
    EXPECT_EQ(rec->cap, 11);
    EXPECT_EQ(rec->len, 11);
    EXPECT_EQ(line_text(0), "abcdefghijk");
}

TEST_F(LinesTest, LineSetTakesATextFromTheLineItself)
{
    // The source lies in the buffer being replaced: kept (a shorter part
    // moves to the front) or given up for a new one (the whole text).
    struct {
        int from;
        const char* want;
    } cases[] = {{6, "world"}, {2, "llo world"}, {0, "hello world"}};
    for (const auto& c : cases) {
        doc_build({"hello world"});
        text_line* rec = ed->lines[0];
        ASSERT_EQ(line_set(0, rec->text + c.from), rec) << c.from;
        EXPECT_EQ(line_text(0), c.want) << c.from;
        EXPECT_EQ(rec->len, (int)strlen(c.want)) << c.from;
    }
}

TEST_F(LinesTest, LineSetPastTheEndLeavesEmptySlots)
{
    doc_build({"a", "b", "c"});
    ASSERT_NE(line_set(5, "f"), nullptr);
    EXPECT_EQ(ed->line_count, 6);
    EXPECT_EQ(ed->lines[3], nullptr);
    EXPECT_EQ(ed->lines[4], nullptr);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"a", "b", "c", "", "", "f"}));
    EXPECT_EQ(line_set(ed->max_lines, "x"), nullptr);
    EXPECT_EQ(ed->line_count, 6);
}

TEST_F(LinesTest, LineSetKeepsFlags)
{
    doc_build_lines({{"abc", true}, {"d", false}});
    line_set(0, "xyz");
    EXPECT_TRUE(line_soft(0));
}

TEST_F(LinesTest, LineInsert)
{
    struct insert_case {
        const char* name;
        int index;
        std::vector<std::string> after;
    };
    const insert_case cases[] = {
        {"front", 0, {"new", "a", "b"}},
        {"middle", 1, {"a", "new", "b"}},
        {"append", 2, {"a", "b", "new"}},
    };
    for (const insert_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"a", "b"});
        text_line* rec = line_insert(c.index, "new");
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->flags, 0);
        EXPECT_EQ(ed->line_count, 3);
        EXPECT_EQ(doc_text(), c.after);
        EXPECT_EQ(doc_modified, 1);
        EXPECT_TRUE(model_consistent());
    }
}

TEST_F(LinesTest, LineInsertIntoAFullTableChangesNothing)
{
    for (int i = 0; i < ed->max_lines; i++)
        ASSERT_NE(line_set(i, i % 2 ? "odd" : "even"), nullptr);
    doc_modified = 0;
    EXPECT_EQ(line_insert(5, "x"), nullptr);
    EXPECT_EQ(line_insert(ed->line_count, "x"), nullptr);
    EXPECT_EQ(ed->line_count, 100000);
    EXPECT_EQ(line_text(5), "odd");
    EXPECT_EQ(line_text(99999), "odd");
    EXPECT_EQ(doc_modified, 0);
}

TEST_F(LinesTest, LineInsertOverEmptiedRecordsPastTheDocument)
{
    // Slots past a shorter new document must neither leak nor bring back
    // the lines of the one before.
    doc_build({"a", "b", "c", "d", "e"});
    doc_build({"x", "y"});
    line_insert(0, "w");
    line_insert(1, "v");
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"w", "v", "x", "y"}));
    EXPECT_TRUE(model_consistent());
}

TEST_F(LinesTest, LinesDelete)
{
    struct delete_case {
        const char* name;
        int index, n;
        std::vector<std::string> after;
    };
    const delete_case cases[] = {
        {"last two", 3, 2, {"a", "b", "c"}},
        {"middle", 1, 2, {"a", "d", "e"}},
        {"all", 0, 5, {""}},
        {"first", 0, 1, {"b", "c", "d", "e"}},
    };
    for (const delete_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({"a", "b", "c", "d", "e"});
        ed->sel_active = 1;
        lines_delete(c.index, c.n);
        EXPECT_EQ(doc_text(), c.after);
        EXPECT_EQ(ed->line_count, int(c.after.size()));
        EXPECT_EQ(ed->sel_active, 0);
        EXPECT_EQ(doc_modified, 1);
        EXPECT_TRUE(model_consistent());
    }
}

TEST_F(LinesTest, LineDeleteOfTheOnlyLineLeavesAnEmptyOne)
{
    doc_build({"only"});
    ed->sel_active = 1;
    line_delete(0);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{""}));
    EXPECT_EQ(ed->sel_active, 0);
    ASSERT_NE(ed->lines[0], nullptr);
}

TEST_F(LinesTest, DocClearKeepsScratchAndGivesBackTheRecords)
{
    doc_build({"one", "two", "three"});
    ed->cur_line = 2;
    ed->cur_col = 3;
    ed->top_line = 1;
    ed->sel_active = 1;
    ed->want_col = 7;
    char* scratch = ed->scratch;
    doc_clear();
    EXPECT_EQ(ed->line_count, 1);
    EXPECT_EQ(line_text(0), "");
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->cur_col, 0);
    EXPECT_EQ(ed->top_line, 0);
    EXPECT_EQ(ed->want_col, 0);
    EXPECT_EQ(ed->sel_active, 0);
    EXPECT_EQ(ed->scratch, scratch);
    EXPECT_EQ(ed->scratch_size, 0xFFFE);
    // Only the empty line is left in the pool, nothing waits past it.
    EXPECT_EQ(lines_pool_pieces(), 1);
    EXPECT_EQ(ed->lines[1], nullptr);
    ASSERT_NE(line_set(1, "again"), nullptr);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"", "again"}));
    EXPECT_TRUE(model_consistent());
}

// A line's text lies beside its record where it fits in a pool piece, and
// in a buffer of its own otherwise; either way the line reads and edits the
// same, and a text that outgrows the room beside its record moves out whole.
TEST_F(LinesTest, TextBesideTheRecordOrInABufferOfItsOwn)
{
    struct text_case {
        const char* name;
        int len;     // characters set
        bool beside; // where they should lie
    };
    const text_case cases[] = {
        {"empty", 0, true},
        {"short", 40, true},
        {"longest beside", int(POOL_PIECE_MAX - sizeof(text_line) - 1), true},
        {"one over", int(POOL_PIECE_MAX - sizeof(text_line)), false},
        {"longest line", MAX_LINE_LEN, false},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_clear();
        std::string text(size_t(c.len), 'a');
        for (int i = 0; i < c.len; i++)
            text[size_t(i)] = char('a' + i % 26);
        text_line* rec = line_set(1, text.c_str());
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->beside != 0, c.beside);
        EXPECT_EQ(rec->text == reinterpret_cast<char*>(rec + 1), c.beside);
        EXPECT_EQ(line_text(1), text);
        EXPECT_EQ(lines_pool_pieces(), 2);
        // Two characters typed in the middle: the room is full, so the text
        // moves to a buffer of its own (the longest line refuses them).
        int put = line_chars_insert(1, c.len / 2, "XY", 2);
        std::string want = text;
        if (c.len < MAX_LINE_LEN) {
            EXPECT_EQ(put, 2);
            want.insert(size_t(c.len / 2), "XY");
            EXPECT_EQ(rec->beside, 0);
            EXPECT_NE(rec->text, reinterpret_cast<char*>(rec + 1));
        } else {
            EXPECT_EQ(put, 0);
        }
        EXPECT_EQ(ed->lines[1], rec);
        EXPECT_EQ(line_text(1), want);
        EXPECT_EQ(lines_pool_pieces(), 2);
        EXPECT_TRUE(model_consistent());
    }
    doc_clear();
    EXPECT_EQ(lines_pool_pieces(), 1);
}

// Many lines share a block: loading or pasting a long document costs one
// piece a line and a few blocks, not an allocation a line, and all of them
// go back as the document and the clipboard are emptied.
TEST_F(LinesTest, LinesShareBlocksThatGoBackWhenEmptied)
{
    const int n = 5000;
    std::vector<std::string> lines;
    size_t chars = 0;
    for (int i = 0; i < n; i++) {
        lines.push_back(std::string(size_t(i % 70), char('a' + i % 26)));
        chars += lines.back().size();
    }
    // What an earlier test left: the block each pool fills, which may go
    // (emptied) as the document starts a fresh one.
    long before = long(lines_pool_bytes());
    doc_build(lines);
    EXPECT_EQ(lines_pool_pieces(), n);
    // The records and their texts, their alignment (and the sanitizer's
    // gaps), a little room at each block's end and the blocks' headers.
    EXPECT_GE(lines_pool_bytes(), chars + size_t(n) * sizeof(text_line));
    EXPECT_LT(long(lines_pool_bytes()) - before,
              long(chars + size_t(n) * (sizeof(text_line) + 32)) * 11 / 10);

    // Copied whole, emptied, pasted back into the empty document.
    ed->sel_active = 1;
    ed->sel_start_line = ed->sel_start_col = 0;
    ed->sel_end_line = n - 1;
    ed->sel_end_col = int(lines.back().size());
    ASSERT_EQ(clip_copy(0, 0, n - 1, ed->sel_end_col), 0);
    ed->sel_active = 0;
    EXPECT_EQ(lines_pool_pieces(), 2 * n);
    doc_clear();
    EXPECT_EQ(lines_pool_pieces(), 1 + n);
    clip_paste();
    EXPECT_EQ(doc_text(), lines);
    EXPECT_TRUE(model_consistent());
    clip_clear();
    doc_clear();
    EXPECT_EQ(lines_pool_pieces(), 1);
    // Each pool keeps at most the block it fills.
    EXPECT_LE(lines_pool_bytes(), 2 * size_t(65536));
}

TEST_F(LinesTest, DocNewPicksTheFirstFreeName)
{
    ASSERT_TRUE(file_write(dir + "/newfile.txt", "x"));
    ASSERT_TRUE(file_write(dir + "/newfile_001.txt", "x"));
    doc_build({"text"});
    doc_modified = 1;
    doc_is_new = 0;
    doc_new();
    EXPECT_EQ(std::string(file_path), dir + "/newfile_002.txt");
    EXPECT_EQ(doc_is_new, 1);
    EXPECT_EQ(doc_modified, 0);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{""}));
}

TEST_F(LinesTest, DocNewPutsASlashAfterTextDir)
{
    struct dir_case {
        const char* name;
        std::string text_dir;
    };
    const dir_case cases[] = {{"with slash", dir + "/"}, {"without slash", dir}};
    for (const dir_case& c : cases) {
        SCOPED_TRACE(c.name);
        snprintf(text_dir, PATH_SIZE, "%s", c.text_dir.c_str());
        doc_new();
        EXPECT_EQ(std::string(file_path), dir + "/newfile.txt");
        EXPECT_EQ(std::string(text_dir), c.text_dir);
    }
}

TEST_F(LinesTest, DocNewWithAllNamesTakenKeepsTheLast)
{
    ASSERT_TRUE(file_write(dir + "/newfile.txt", "x"));
    for (int n = 1; n <= 999; n++) {
        char name[64];
        snprintf(name, sizeof name, "/newfile_%03d.txt", n);
        ASSERT_TRUE(file_write(dir + name, "x"));
    }
    doc_new();
    EXPECT_EQ(std::string(file_path), dir + "/newfile_999.txt");
}

TEST_F(LinesTest, DocNewWithAnOverlongTextDirStaysInBounds)
{
    // A text_dir filling the whole buffer (even without a terminator) leaves
    // no room for a name: the path buffer is not overrun and no name outside
    // text_dir is made up.
    const bool terminated[] = {true, false};
    for (bool t : terminated) {
        SCOPED_TRACE(t ? "terminated" : "not terminated");
        memset(text_dir, 'd', PATH_SIZE);
        if (t)
            text_dir[PATH_SIZE - 1] = 0;
        memset(file_path, 'z', PATH_SIZE - 1);
        file_path[PATH_SIZE - 1] = 0;
        doc_new();
        EXPECT_STREQ(file_path, "");
        EXPECT_EQ(doc_is_new, 1);
        EXPECT_EQ(ed->line_count, 1);
    }
    text_dir[0] = 0;
}

TEST_F(LinesTest, DocNewWithATextDirThatFitsOnlyTheShortName)
{
    // Room for "/newfile.txt" but not for "/newfile_001.txt": with the short
    // name taken, the search ends there as if every other name were taken.
    std::string long_dir = dir;
    while (long_dir.size() + 1 + 12 + 200 < size_t(PATH_SIZE - 1)) {
        long_dir += "/" + std::string(199, 'd');
        ASSERT_EQ(mkdir(long_dir.c_str(), 0700), 0);
    }
    long_dir += "/" + std::string(size_t(PATH_SIZE - 1) - 12 - long_dir.size() - 1, 'e');
    ASSERT_EQ(mkdir(long_dir.c_str(), 0700), 0);
    ASSERT_EQ(long_dir.size() + 12, size_t(PATH_SIZE - 1));
    snprintf(text_dir, PATH_SIZE, "%s", long_dir.c_str());
    doc_new();
    EXPECT_EQ(std::string(file_path), long_dir + "/newfile.txt");
    ASSERT_TRUE(file_write(long_dir + "/newfile.txt", "taken"));
    doc_new();
    EXPECT_EQ(std::string(file_path), long_dir + "/newfile.txt");
    EXPECT_EQ(doc_is_new, 1);
}

TEST_F(LinesTest, ViewFixColumn)
{
    struct column_case {
        const char* name;
        int screen_w, line_len, left, col;
        int want_left, want_col;
    };
    const column_case cases[] = {
        {"scroll right", 40, 100, 0, 45, 6, 45},
        {"back to the start", 40, 100, 6, 5, 0, 5},
        {"scroll left by a third more", 40, 100, 61, 60, 47, 60},
        {"past the longest line", 40, 100, 0, 70000, 65494, 65533},
        {"negative column", 40, 100, 10, -4, 0, 0},
        {"inside the view", 40, 100, 10, 20, 10, 20},
    };
    for (const column_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({std::string(c.line_len, 'x')});
        active_settings.screen_w = c.screen_w;
        ed->left_col = c.left;
        ed->cur_col = c.col;
        view_fix_column(1);
        EXPECT_EQ(ed->left_col, c.want_left);
        EXPECT_EQ(ed->cur_col, c.want_col);
    }
}

TEST_F(LinesTest, ViewFixColumnWantedColumn)
{
    struct want_case {
        const char* name;
        std::string line;
        int col, at_end, update;
        int want_col, want_at_end;
    };
    const want_case cases[] = {
        {"inside text, update", "abcdef", 2, 1, 1, 2, 0},
        {"inside text, no update", "abcdef", 2, 1, 0, 99, 0},
        {"at the end, no end mark", "abcdef", 6, 0, 1, 6, 0},
        {"at the end, end mark kept", "abcdef", 6, 1, 1, 99, 1},
        {"empty line keeps everything", "", 3, 1, 1, 99, 1},
    };
    for (const want_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build({c.line});
        ed->cur_col = c.col;
        ed->want_col = 99;
        ed->at_line_end = uint8_t(c.at_end);
        view_fix_column(c.update);
        EXPECT_EQ(ed->want_col, c.want_col);
        EXPECT_EQ(ed->at_line_end, c.want_at_end);
    }
}

TEST_F(LinesTest, ViewFixRow)
{
    struct row_case {
        const char* name;
        int screen_h, lines, top, line;
        int want_top, want_line;
    };
    const row_case cases[] = {
        {"scroll down", 24, 40, 0, 30, 7, 30},
        {"scroll up", 24, 40, 7, 3, 3, 3},
        {"below the document", 24, 10, 0, 15, 0, 9},
        {"above the document", 24, 10, 4, -2, 0, 0},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_build(std::vector<std::string>(size_t(c.lines), "x"));
        active_settings.screen_h = c.screen_h;
        ed->top_line = c.top;
        ed->cur_line = c.line;
        view_fix_row();
        EXPECT_EQ(ed->top_line, c.want_top);
        EXPECT_EQ(ed->cur_line, c.want_line);
    }
}

TEST_F(LinesTest, LineGrowIsCapped)
{
    doc_build({"abc"});
    text_line* rec = ed->lines[0];
    doc_modified = 0;
    EXPECT_EQ(line_grow(rec, 100000), 0);
    EXPECT_EQ(rec->cap, 0xFFFE);
    EXPECT_EQ(doc_modified, 1);
    EXPECT_EQ(line_text(0), "abc");
}

TEST_F(LinesTest, FailedAllocationsChangeNothing)
{
    struct alloc_case {
        const char* name;
        void (*op)();
    };
    const alloc_case cases[] = {
        {"line_set on an empty slot", [] { line_set(3, "new text"); }},
        {"line_set needing a new buffer", [] { line_set(0, "a much longer text than before"); }},
        {"line_insert", [] { line_insert(1, "inserted"); }},
        {"line_grow", [] { line_grow(ed->lines[0], 500); }},
        {"lines_scratch_reserve", [] { lines_scratch_reserve(1000000); }},
    };
    for (const alloc_case& c : cases) {
        bool any_refused = false;
        for (int n = 0; n < 3; n++) {
            SCOPED_TRACE(std::string(c.name) + " failing after " + std::to_string(n));
            doc_build({"first", "second"});
            char* scratch = ed->scratch;
            bool refused = run_refusing_allocations(n, c.op);
            any_refused = any_refused || refused;
            if (refused) {
                EXPECT_EQ(ed->scratch, scratch);
            }
        }
        EXPECT_TRUE(any_refused) << c.name;
    }
}

TEST_F(LinesTest, DeletingEverythingWithoutMemoryStillLeavesOneLine)
{
    doc_build({"a", "b"});
    lines_fail_after(0);
    lines_delete(0, 2);
    lines_fail_after(-1);
    EXPECT_EQ(ed->line_count, 1);
    EXPECT_EQ(line_text(0), "");
    EXPECT_TRUE(model_consistent());
}
