// The recovery file: a round trip of everything it keeps, piecewise and
// atomic writing, refusal of every damaged, truncated or foreign file
// without touching the document, and when the editor writes and removes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "editor/history.h"
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/line_ops.h"
#include "util/path.h"
#include "editor/lines.h"
#include "editor/recovery.h"
#include "model_fixture.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

namespace {

class RecoveryTest : public ModelTest {
  protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        path_join(app_dir, PATH_SIZE, dir.c_str(), "");
        app_dir[strlen(app_dir) - 1] = 0; // no trailing "/", as getcwd gives it
        rec = dir + "/" + RECOVERY_NAME;
    }
    void TearDown() override
    {
        recovery_write_abort();
        ModelTest::TearDown();
    }
    std::string rec; // the recovery file's path
};

const std::vector<test_line> sample = {{"first line", false}, {"a wrapped ", true}, {"paragraph ", true},
                                       {"goes on", false},    {"", false},          {"caf\xE9 \xA3", false},
                                       {"\tlast", false}};

void build_sample()
{
    doc_build_lines(sample);
    snprintf(file_path, PATH_SIZE, "/somewhere/notes.txt");
    doc_is_new = 0;
    ed->cur_line = 3;
    ed->cur_col = 4;
}

TEST_F(RecoveryTest, KeepsLinesSoftBreaksCursorAndName)
{
    build_sample();
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    EXPECT_FALSE(file_exists(rec + ".tmp"));
    doc_new();
    ASSERT_EQ(recovery_check(rec.c_str()), RECOVERY_OK);
    ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
    std::vector<test_line> got = doc_lines();
    ASSERT_EQ(got.size(), sample.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].text, sample[i].text) << i;
        EXPECT_EQ(got[i].soft, sample[i].soft) << i;
    }
    EXPECT_EQ(ed->cur_line, 3);
    EXPECT_EQ(ed->cur_col, 4);
    EXPECT_STREQ(file_path, "/somewhere/notes.txt");
    EXPECT_EQ(doc_is_new, 0);
    EXPECT_EQ(doc_modified, 1);
    // No undo leads back to a state on disk.
    edit_insert('x');
    ASSERT_EQ(history_undo(), 1);
    EXPECT_EQ(doc_modified, 1);
}

TEST_F(RecoveryTest, AnUntitledDocumentGetsAFreshName)
{
    doc_new();
    edit_insert('q');
    file_path[0] = 0;
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    doc_new();
    std::string fresh = file_path;
    ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
    EXPECT_EQ(std::string(file_path), fresh);
    EXPECT_EQ(doc_is_new, 1);
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"q"}));
}

TEST_F(RecoveryTest, PiecewiseWritingGivesTheSameFile)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; i++)
        lines.push_back("line " + std::to_string(i) + std::string(size_t(i % 90), 'z'));
    lines.push_back(std::string(MAX_LINE_LEN, 'L')); // longer than one piece
    doc_build(lines);
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    std::string whole = file_read(rec);
    std::string other = dir + "/other.rec";
    ASSERT_EQ(recovery_write_begin(other.c_str()), 0);
    int steps = 0, r;
    while ((r = recovery_write_step(1000)) == 0) {
        EXPECT_TRUE(recovery_writing());
        EXPECT_FALSE(file_exists(other)) << "nothing under the final name before the end";
        steps++;
    }
    EXPECT_EQ(r, 1);
    EXPECT_GT(steps, 100);
    EXPECT_EQ(file_read(other), whole);
}

TEST_F(RecoveryTest, AnAbortedWriteLeavesTheOldFile)
{
    build_sample();
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    std::string old = file_read(rec);
    doc_build({"something else"});
    ASSERT_EQ(recovery_write_begin(rec.c_str()), 0);
    recovery_write_abort();
    EXPECT_EQ(file_read(rec), old);
    EXPECT_FALSE(file_exists(rec + ".tmp"));
    // A changed line count under a write in progress also ends it.
    ASSERT_EQ(recovery_write_begin(rec.c_str()), 0);
    edit_newline();
    EXPECT_EQ(recovery_write_step(RECOVERY_PIECE), -1);
    EXPECT_EQ(file_read(rec), old);
    EXPECT_FALSE(file_exists(rec + ".tmp"));
}

// Checking and loading a bad file: refused, the document fresh and empty.
void expect_refused(const std::string& path, const std::string& why)
{
    EXPECT_EQ(recovery_check(path.c_str()), RECOVERY_DAMAGED) << why;
    doc_build({"before"});
    EXPECT_EQ(recovery_load(path.c_str()), RECOVERY_DAMAGED) << why;
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"before"})) << why << ": never loaded half";
}

TEST_F(RecoveryTest, EveryTruncationIsRefused)
{
    build_sample();
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    std::string whole = file_read(rec);
    std::string cut = dir + "/cut.rec";
    for (size_t n = 0; n < whole.size(); n++) {
        ASSERT_TRUE(file_write(cut, whole.substr(0, n)));
        expect_refused(cut, "cut at " + std::to_string(n));
    }
    ASSERT_TRUE(file_write(cut, whole + "x"));
    expect_refused(cut, "one byte too many");
}

TEST_F(RecoveryTest, EveryChangedByteIsRefused)
{
    build_sample();
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    std::string whole = file_read(rec);
    std::string bad = dir + "/bad.rec";
    for (size_t i = 0; i < whole.size(); i++) {
        std::string b = whole;
        b[i] = char(b[i] ^ 0x10);
        ASSERT_TRUE(file_write(bad, b));
        expect_refused(bad, "byte " + std::to_string(i));
    }
}

// CRC-32 as the format uses it, to build files with valid sums around a
// broken body.
uint32_t crc32_of(const std::string& s)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

std::string le32(uint32_t v)
{
    std::string s(4, 0);
    for (int i = 0; i < 4; i++)
        s[size_t(i)] = char(v >> (8 * i));
    return s;
}

// A file with a correct header and sums around this body.
std::string framed(const std::string& body, uint32_t lines)
{
    std::string h = std::string("\x89IQR\r\n\x1A\n", 8) + le32(1) + le32(40) + le32(uint32_t(body.size())) +
                    le32(crc32_of(body)) + le32(lines) + le32(0) + le32(0);
    return h + le32(crc32_of(h)) + body;
}

std::string line_rec(int flags, const std::string& text)
{
    return std::string(1, char(flags)) + char(text.size() & 0xFF) + char(text.size() >> 8) + text;
}

TEST_F(RecoveryTest, ForeignFilesAreRefusedEvenWithGoodSums)
{
    const std::string name = std::string("\0\4\0a.tx", 7);
    struct foreign {
        const char* why;
        std::string bytes;
    };
    const foreign cases[] = {
        {"a text file", "hello\nworld\n"},
        {"empty", ""},
        {"a good frame", framed(name + line_rec(0, "ok"), 1)},
        {"unknown flags", framed(name + line_rec(4, "ok"), 1)},
        {"a flag lines do not have", framed(name + line_rec(2, "ok"), 1)},
        {"a NUL inside a line", framed(name + line_rec(0, std::string("o\0k", 3)), 1)},
        {"fewer lines than counted", framed(name + line_rec(0, "ok"), 2)},
        {"more lines than counted", framed(name + line_rec(0, "ok") + line_rec(0, "no"), 1)},
        {"no lines", framed(name, 0)},
        {"too many lines", framed(name + line_rec(0, "ok"), MAX_LINES + 1)},
        {"a line too long", framed(name + line_rec(0, std::string(MAX_LINE_LEN + 1, 'x')), 1)},
        {"a name too long", framed(std::string("\0\0\2", 3) + std::string(512, 'n') + line_rec(0, "ok"), 1)},
        {"a NUL in the name", framed(std::string("\0\3\0a\0b", 6) + line_rec(0, "ok"), 1)},
        {"a bad new-document flag", framed(std::string("\2\0\0", 3) + line_rec(0, "ok"), 1)},
    };
    std::string path = dir + "/foreign.rec";
    for (const foreign& c : cases) {
        ASSERT_TRUE(file_write(path, c.bytes));
        if (std::string(c.why) == "a good frame") {
            EXPECT_EQ(recovery_check(path.c_str()), RECOVERY_OK) << "the frame itself is right";
            continue;
        }
        expect_refused(path, c.why);
    }
    EXPECT_EQ(recovery_check((dir + "/missing.rec").c_str()), RECOVERY_NONE);
    EXPECT_EQ(recovery_check(dir.c_str()), RECOVERY_DAMAGED) << "a directory";
}

TEST_F(RecoveryTest, ADamagedFileIsKeptAside)
{
    ASSERT_TRUE(file_write(rec, "garbage"));
    ASSERT_EQ(recovery_set_aside(), 0);
    EXPECT_FALSE(file_exists(rec));
    EXPECT_EQ(file_read(dir + "/" + RECOVERY_BAD_NAME), "garbage");
}

// Idles the editor loop would have from `from` to `to` milliseconds, one a
// millisecond.
void idle_span(uint32_t from, uint32_t to)
{
    for (uint32_t t = from; t < to; t++)
        recovery_idle(t);
}

TEST_F(RecoveryTest, WrittenInAPauseAfterChangesAndRemovedWhenNothingIsUnsaved)
{
    doc_new();
    recovery_remove();
    idle_span(0, 3000);
    EXPECT_FALSE(file_exists(rec)) << "nothing unsaved, nothing written";
    edit_insert('a');
    idle_span(3000, 3000 + RECOVERY_PAUSE_MS - 10);
    EXPECT_FALSE(file_exists(rec)) << "not before the pause";
    idle_span(3000 + RECOVERY_PAUSE_MS - 10, 3000 + RECOVERY_PAUSE_MS + 10);
    ASSERT_TRUE(file_exists(rec));
    ASSERT_EQ(recovery_check(rec.c_str()), RECOVERY_OK);
    // An edit while a long write is under way drops that write.
    std::vector<std::string> lines(20000, std::string(60, 'w'));
    doc_build(lines);
    doc_modified = 1;
    std::string old = file_read(rec);
    idle_span(10000, 10000 + RECOVERY_PAUSE_MS + 2);
    ASSERT_TRUE(recovery_writing());
    edit_insert('b');
    idle_span(20000, 20005);
    EXPECT_FALSE(recovery_writing());
    EXPECT_EQ(file_read(rec), old);
    idle_span(20005, 20005 + RECOVERY_PAUSE_MS + 100);
    EXPECT_FALSE(recovery_writing());
    ASSERT_EQ(recovery_check(rec.c_str()), RECOVERY_OK);
    EXPECT_NE(file_read(rec), old);
    // Undone back to the saved text: nothing unsaved, the file goes.
    history_saved();
    edit_insert('c');
    ASSERT_EQ(history_undo(), 1);
    ASSERT_EQ(doc_modified, 0);
    idle_span(30000, 30002);
    EXPECT_FALSE(file_exists(rec));
}

TEST_F(RecoveryTest, NonStopTypingIsWrittenAtAShortPause)
{
    doc_new();
    recovery_remove();
    uint32_t t = 0;
    // A key every 300 ms for a minute: never a full pause.
    for (int key = 0; key < 200 && !file_exists(rec); key++) {
        edit_insert('k');
        idle_span(t, t + 300);
        t += 300;
    }
    ASSERT_TRUE(file_exists(rec));
    EXPECT_LE(t, RECOVERY_MAX_AGE_MS + 600);
}

TEST_F(RecoveryTest, AWholeTemporaryFileLeftBehindIsKeptOnlyWhenNothingElseIs)
{
    build_sample();
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    const std::string whole = file_read(rec);
    const std::string tmp = rec + ".tmp";
    struct tidy_case {
        const char* name;
        bool rec_there;    // inkquill.rec exists
        std::string left;  // what the temporary file holds
        std::string after; // inkquill.rec afterwards ("" none)
    };
    const tidy_case cases[] = {
        {"whole, no recovery file: it becomes the file", false, whole, whole},
        {"cut short, no recovery file: it goes", false, whole.substr(0, whole.size() - 1), ""},
        {"whole, but a recovery file is there: that one stays", true, whole, "old"},
    };
    for (const tidy_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(rec.c_str());
        if (c.rec_there) {
            ASSERT_TRUE(file_write(rec, "old"));
        }
        ASSERT_TRUE(file_write(tmp, c.left));
        recovery_tidy();
        EXPECT_FALSE(file_exists(tmp));
        EXPECT_EQ(file_exists(rec) ? file_read(rec) : "", c.after);
    }
}

TEST_F(RecoveryTest, RemoveTakesTheFileAway)
{
    build_sample();
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    recovery_remove();
    EXPECT_FALSE(file_exists(rec));
}

} // namespace
