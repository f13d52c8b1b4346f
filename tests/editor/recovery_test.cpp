// The recovery journal: it follows every kind of edit (and undo, redo,
// renames) to the text as of its last sync; a cut or damaged file gives an
// earlier committed state or is refused, never wrong text; a big document
// loaded from a file builds on that file; the journal is written afresh once
// it outgrows the document; when the editor writes, moves and removes it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include "editor/clipboard.h"
#include "editor/crc32.h"
#include "editor/document.h"
#include "editor/edit.h"
#include "editor/history.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/recovery.h"
#include "editor/selection.h"
#include "editor/text_file.h"
#include "model_fixture.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "util/path.h"

namespace {

class RecoveryTest : public ModelTest {
  protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        path_join(app_dir, PATH_SIZE, dir.c_str(), "");
        app_dir[strlen(app_dir) - 1] = 0; // no trailing "/", as getcwd gives it
        rec = dir + "/" + RECOVERY_NAME;
        recovery_remove();
    }
    void TearDown() override
    {
        recovery_remove();
        ModelTest::TearDown();
    }
    std::string rec; // the journal's path
};

// What recovering must give back.
struct doc_state {
    std::vector<test_line> lines;
    std::string name;
    int cur_line, cur_col;
};

doc_state state_now()
{
    return {doc_lines(), file_path, ed->cur_line, ed->cur_col};
}

void expect_state(const doc_state& want, const std::string& why)
{
    std::vector<test_line> got = doc_lines();
    ASSERT_EQ(got.size(), want.lines.size()) << why;
    for (size_t i = 0; i < got.size(); i++) {
        ASSERT_EQ(got[i].text, want.lines[i].text) << why << ", line " << i;
        ASSERT_EQ(got[i].soft, want.lines[i].soft) << why << ", line " << i;
    }
    EXPECT_EQ(std::string(file_path), want.name) << why;
    EXPECT_EQ(ed->cur_line, want.cur_line) << why;
    EXPECT_EQ(ed->cur_col, want.cur_col) << why;
}

bool same_text(const doc_state& a, const doc_state& b)
{
    if (a.lines.size() != b.lines.size() || a.name != b.name)
        return false;
    for (size_t i = 0; i < a.lines.size(); i++)
        if (a.lines[i].text != b.lines[i].text || a.lines[i].soft != b.lines[i].soft)
            return false;
    return true;
}

const std::vector<test_line> sample = {{"first line", false}, {"a wrapped ", true}, {"paragraph ", true},
                                       {"goes on", false},    {"", false},          {"caf\xE9 \xA3", false},
                                       {"\tlast", false}};

void build_sample()
{
    doc_build_lines(sample);
    snprintf(file_path, PATH_SIZE, "/somewhere/notes.txt");
    doc_is_new = 0;
    doc_modified = 1;
    ed->cur_line = 3;
    ed->cur_col = 4;
}

// One random editing command, as the editor's keys give them.
void random_edit(std::mt19937& rng)
{
    int n = ed->line_count;
    switch (rng() % 12) {
    case 0:
    case 1:
    case 2:
        edit_insert('a' + int(rng() % 26));
        break;
    case 3:
        edit_insert(' ');
        break;
    case 4:
        edit_newline();
        break;
    case 5:
        edit_backspace();
        break;
    case 6:
        edit_delete();
        break;
    case 7:
        history_undo();
        break;
    case 8:
        history_redo();
        break;
    case 9:
        ed->cur_line = int(rng() % unsigned(n));
        ed->cur_col = line_len(ed->cur_line) ? int(rng() % unsigned(line_len(ed->cur_line) + 1)) : 0;
        history_break();
        break;
    case 10:
        // A selection of a few lines, cut, then pasted elsewhere.
        ed->cur_line = int(rng() % unsigned(n));
        ed->cur_col = 0;
        sel_mark_toggle();
        ed->cur_line = ed->cur_line + int(rng() % 3) < n ? ed->cur_line + int(rng() % 3) : n - 1;
        sel_follow();
        sel_cut();
        ed->cur_line = int(rng() % unsigned(ed->line_count));
        ed->cur_col = 0;
        clip_paste();
        break;
    default:
        edit_clear_line();
        break;
    }
}

TEST_F(RecoveryTest, KeepsLinesSoftBreaksCursorAndName)
{
    build_sample();
    ASSERT_EQ(recovery_write(rec.c_str()), 0);
    EXPECT_FALSE(file_exists(rec + ".tmp"));
    doc_state want = state_now();
    doc_new();
    ASSERT_EQ(recovery_check(rec.c_str()), RECOVERY_OK);
    ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
    expect_state(want, "recovered");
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

// Random edits with a sync after some of them; after each sync the journal
// is read back as a restart would, and editing goes on from the recovered
// document, whose journal must go on as well.
TEST_F(RecoveryTest, FollowsEveryEditThroughSyncsAndRestarts)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 3; round++) {
        active_settings.wrap_mode = round == 1 ? 1 : 0;
        active_settings.wrap_w = 12;
        std::vector<std::string> start;
        for (int i = 0; i < 40; i++)
            start.push_back("line " + std::to_string(i) + " with some words in it");
        doc_build(start);
        doc_modified = 1;
        for (int step = 0; step < 400; step++) {
            random_edit(rng);
            if (step % 37 == 5)
                snprintf(file_path, PATH_SIZE, "%s/renamed%d.txt", dir.c_str(), step);
            if (rng() % 5 != 0 || !doc_modified)
                continue;
            ASSERT_EQ(recovery_flush(), 0);
            doc_state want = state_now();
            if (rng() % 4 == 0) {
                ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK) << "step " << step;
                expect_state(want, "round " + std::to_string(round) + " step " + std::to_string(step));
            }
        }
        ASSERT_EQ(recovery_flush(), 0);
        doc_state want = state_now();
        ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
        expect_state(want, "the end of round " + std::to_string(round));
    }
}

// A journal of several syncs, as offsets and the state each commit holds.
struct synced_journal {
    std::string bytes;
    std::vector<size_t> ends;      // file size after each sync
    std::vector<doc_state> states; // the document then
};

synced_journal journal_of_syncs(const std::string& rec)
{
    synced_journal j;
    build_sample();
    std::mt19937 rng(3);
    for (int sync = 0; sync < 6; sync++) {
        for (int k = 0; k < 5; k++)
            random_edit(rng);
        doc_modified = 1;
        if (recovery_flush() != 0)
            return j;
        j.ends.push_back(size_t(recovery_journal_size()));
        j.states.push_back(state_now());
    }
    j.bytes = file_read(rec);
    return j;
}

// Whatever is cut off or changed, what comes back is some state the journal
// committed, at the latest one whose bytes are all there, or nothing.
TEST_F(RecoveryTest, ACutOrDamagedJournalGivesACommittedStateOrIsRefused)
{
    synced_journal j = journal_of_syncs(rec);
    ASSERT_EQ(j.ends.size(), 6u);
    ASSERT_EQ(j.bytes.size(), j.ends.back());
    recovery_remove();
    std::string cut = dir + "/cut.rec";
    for (size_t n = 0; n <= j.bytes.size(); n++) {
        ASSERT_TRUE(file_write(cut, j.bytes.substr(0, n)));
        int whole = -1;
        for (size_t k = 0; k < j.ends.size(); k++)
            if (j.ends[k] <= n)
                whole = int(k);
        doc_build({"before"});
        recovery_result r = recovery_load(cut.c_str());
        if (whole < 0) {
            EXPECT_EQ(r, RECOVERY_DAMAGED) << "cut at " << n << ": no commit is whole";
            EXPECT_EQ(doc_text(), (std::vector<std::string>{"before"})) << "refused before anything changed";
            continue;
        }
        ASSERT_EQ(r, RECOVERY_OK) << "cut at " << n;
        expect_state(j.states[size_t(whole)], "cut at " + std::to_string(n));
        recovery_remove();
    }
    // Zero bytes after the last commit: the card grew the file but lost what
    // was written there.
    for (size_t zeros : {size_t(3), size_t(4096)}) {
        ASSERT_TRUE(file_write(cut, j.bytes + std::string(zeros, '\0')));
        ASSERT_EQ(recovery_load(cut.c_str()), RECOVERY_OK) << zeros << " zero bytes";
        expect_state(j.states.back(), std::to_string(zeros) + " zero bytes");
        recovery_remove();
    }
    for (size_t i = 0; i < j.bytes.size(); i++) {
        std::string b = j.bytes;
        b[i] = char(b[i] ^ 0x10);
        ASSERT_TRUE(file_write(cut, b));
        doc_build({"before"});
        recovery_result r = recovery_load(cut.c_str());
        if (r != RECOVERY_OK) {
            EXPECT_EQ(r, RECOVERY_DAMAGED) << "byte " << i;
            continue;
        }
        // Only a change in the last record may pass as a cut-off append.
        EXPECT_GE(i, j.ends[j.ends.size() - 2]) << "byte " << i;
        doc_state got = state_now();
        EXPECT_TRUE(same_text(got, j.states[j.states.size() - 2])) << "byte " << i;
        recovery_remove();
    }
}

// CRC-32 and integers as the format uses them, to build files with valid
// sums around wrong contents.
std::string le32(uint32_t v)
{
    std::string s(4, 0);
    for (int i = 0; i < 4; i++)
        s[size_t(i)] = char(v >> (8 * i));
    return s;
}

std::string with_crc(const std::string& s)
{
    return s + le32(crc32_add(0, s.data(), uint32_t(s.size())));
}

// A header of an empty base and no source.
std::string header()
{
    std::string h = std::string("\x89IQJ\r\n\x1A\n", 8) + le32(2) + le32(72) + le32(0) + le32(0) + le32(0) +
                    le32(0) + le32(0) + le32(0) + le32(1) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) +
                    le32(0);
    return with_crc(h);
}

std::string record(int type, const std::string& payload)
{
    return with_crc(le32(uint32_t(payload.size())) + le32(~uint32_t(payload.size())) + char(type) + payload);
}

std::string line_rec(int flags, const std::string& text)
{
    return std::string(1, char(flags)) + char(text.size() & 0xFF) + char(text.size() >> 8) + text;
}

std::string replace(uint32_t at, uint32_t gone, const std::vector<std::string>& lines, int flags = 0)
{
    std::string p = le32(at) + le32(gone) + le32(uint32_t(lines.size()));
    for (const std::string& l : lines)
        p += line_rec(flags, l);
    return record(1, p);
}

std::string commit(uint32_t count, const std::string& name = "a.txt", int is_new = 0)
{
    return record(2, le32(count) + le32(0) + le32(0) + char(is_new) + char(name.size()) + char(0) + name);
}

TEST_F(RecoveryTest, ForeignFilesAreRefusedEvenWithGoodSums)
{
    struct foreign {
        const char* why;
        std::string bytes;
    };
    const std::string good = header() + replace(0, 1, {"ok"}) + commit(1);
    const foreign cases[] = {
        {"a text file", "hello\nworld\n"},
        {"empty", ""},
        {"a header alone", header()},
        {"records but no commit", header() + replace(0, 1, {"ok"})},
        {"unknown flags", header() + replace(0, 1, {"ok"}, 4) + commit(1)},
        {"a NUL inside a line", header() + replace(0, 1, {std::string("o\0k", 3)}) + commit(1)},
        {"a replace past the end", header() + replace(1, 1, {"ok"}) + commit(1)},
        {"removing more lines than there are", header() + replace(0, 2, {"ok"}) + commit(1)},
        {"no lines left", header() + replace(0, 1, {}) + commit(0)},
        {"a commit of another count", header() + replace(0, 1, {"ok", "no"}) + commit(1)},
        {"a line too long", header() + replace(0, 1, {std::string(MAX_LINE_LEN + 1, 'x')}) + commit(1)},
        {"a NUL in the name", header() + replace(0, 1, {"ok"}) + commit(1, std::string("a\0b", 3))},
        {"an unknown record", header() + record(7, "x") + commit(1)},
        {"a bad record before a good one",
         header() + replace(0, 1, {"ok"}) + commit(1) + record(7, "x") + commit(1)},
        {"a base file that names nothing",
         with_crc(std::string("\x89IQJ\r\n\x1A\n", 8) + le32(2) + le32(72) + le32(1) + le32(1) + le32(0) +
                  le32(0) + le32(0) + le32(0) + le32(1) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) +
                  le32(0)) +
             commit(1)},
    };
    std::string path = dir + "/foreign.rec";
    ASSERT_TRUE(file_write(path, good));
    ASSERT_EQ(recovery_load(path.c_str()), RECOVERY_OK) << "the frame itself is right";
    EXPECT_EQ(doc_text(), (std::vector<std::string>{"ok"}));
    recovery_remove();
    for (const foreign& c : cases) {
        ASSERT_TRUE(file_write(path, c.bytes));
        EXPECT_EQ(recovery_check(path.c_str()), RECOVERY_DAMAGED) << c.why;
        doc_build({"before"});
        EXPECT_NE(recovery_load(path.c_str()), RECOVERY_OK) << c.why;
    }
    EXPECT_EQ(recovery_check((dir + "/missing.rec").c_str()), RECOVERY_NONE);
    EXPECT_EQ(recovery_check(dir.c_str()), RECOVERY_DAMAGED) << "a directory";
}

TEST_F(RecoveryTest, ADamagedFileIsKeptAsideAndADiscardedOneAsOld)
{
    const std::string old = dir + "/" + RECOVERY_OLD_NAME;
    ASSERT_TRUE(file_write(rec, "garbage"));
    ASSERT_EQ(recovery_set_aside(), 0);
    EXPECT_FALSE(file_exists(rec));
    EXPECT_EQ(file_read(dir + "/" + RECOVERY_BAD_NAME), "garbage");
    ASSERT_TRUE(file_write(old, "older"));
    ASSERT_TRUE(file_write(rec, "discarded"));
    ASSERT_EQ(recovery_discard(), 0);
    EXPECT_FALSE(file_exists(rec));
    EXPECT_EQ(file_read(old), "discarded") << "replacing an older one";
}

// Idles the editor loop would have from `from` to `to` milliseconds, one
// every step milliseconds.
void idle_span(uint32_t from, uint32_t to, uint32_t step = 1)
{
    for (uint32_t t = from; t < to; t += step)
        recovery_idle(t);
}

TEST_F(RecoveryTest, WrittenInAPauseAfterChangesAndRemovedWhenNothingIsUnsaved)
{
    doc_new();
    idle_span(0, 3000);
    EXPECT_FALSE(file_exists(rec)) << "nothing unsaved, nothing written";
    edit_insert('a');
    idle_span(3000, 3000 + RECOVERY_PAUSE_MS - 10);
    EXPECT_FALSE(file_exists(rec)) << "not before the pause";
    idle_span(3000 + RECOVERY_PAUSE_MS - 10, 3000 + RECOVERY_PAUSE_MS + 10);
    ASSERT_TRUE(file_exists(rec));
    EXPECT_FALSE(file_exists(rec + ".tmp"));
    // A rename alone is written at the next idle moment.
    snprintf(file_path, PATH_SIZE, "%s/other.txt", dir.c_str());
    recovery_idle(5000);
    doc_state want = state_now();
    ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
    expect_state(want, "renamed");
    // Undone back to the saved text: nothing unsaved, the file goes.
    ASSERT_EQ(history_undo(), 0) << "recovered text has no history";
    history_saved();
    edit_insert('c');
    idle_span(6000, 6000 + RECOVERY_PAUSE_MS + 5);
    ASSERT_EQ(history_undo(), 1);
    ASSERT_EQ(doc_modified, 0);
    idle_span(9000, 9002);
    EXPECT_FALSE(file_exists(rec));
}

// A key every 250 ms for a minute on a document too big to write between
// two keys: the journal is there, and never older than the longest wait.
TEST_F(RecoveryTest, NonStopTypingOnABigDocumentIsKeptUpWithoutRestarting)
{
    std::vector<std::string> lines(30000, std::string(60, 'w'));
    doc_build(lines);
    doc_modified = 1;
    ed->cur_line = 15000;
    uint32_t last_write = 0;
    long commits = recovery_commits();
    for (uint32_t t = 0; t < 60000; t += 10) {
        if (t % 250 == 0)
            edit_insert('k');
        recovery_idle(t);
        if (recovery_commits() != commits) {
            commits = recovery_commits();
            last_write = t;
        }
        // The first journal holds all of the text: it takes a piece per poll.
        ASSERT_LE(t - last_write, RECOVERY_MAX_AGE_MS + 1000) << "at " << t;
    }
    ASSERT_TRUE(file_exists(rec));
    ASSERT_EQ(recovery_flush(), 0);
    doc_state want = state_now();
    ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
    expect_state(want, "after a minute of typing");
}

// A journal that outgrows its small document is written afresh, a piece at
// a time, while typing goes on; it holds the same text.
TEST_F(RecoveryTest, AJournalPastItsSizeIsWrittenAfresh)
{
    std::vector<std::string> lines(2000, std::string(50, 'q'));
    doc_build(lines);
    doc_modified = 1;
    std::string big(6000, 'p');
    uint32_t t = 0;
    bool shrank = false;
    long most = 0;
    for (int i = 0; i < 600 && !shrank; i++) {
        // A long line rewritten over and over: every sync appends it again.
        ed->cur_line = 1000;
        ed->cur_col = 0;
        edit_insert('a' + i % 26);
        for (int k = 0; k < 30; k++)
            edit_insert('p');
        for (uint32_t end = t + RECOVERY_PAUSE_MS + 200; t < end; t += 10) {
            recovery_idle(t);
            long size = recovery_journal_size();
            if (size < most)
                shrank = true;
            most = size > most ? size : most;
            if (i % 7 == 0 && t % 50 == 0)
                edit_insert('t'); // typing goes on while it is written
        }
    }
    ASSERT_TRUE(shrank) << "never written afresh";
    EXPECT_GT(most, RECOVERY_SMALL);
    EXPECT_LT(recovery_journal_size(), most / 2);
    EXPECT_FALSE(file_exists(rec + ".tmp"));
    ASSERT_EQ(recovery_flush(), 0);
    doc_state want = state_now();
    ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
    expect_state(want, "after the fresh journal");
}

// A big document loaded from a file builds on that file: the journal holds
// only the edits, and cannot be rebuilt once the file has changed.
TEST_F(RecoveryTest, ABigLoadedDocumentBuildsOnItsFile)
{
    std::string text;
    for (int i = 0; i < 30000; i++)
        text += "line " + std::to_string(i) + " of a file bigger than a megabyte\n";
    ASSERT_GT(long(text.size()), RECOVERY_SMALL);
    const std::string file = dir + "/big.txt";
    ASSERT_TRUE(file_write(file, text));
    for (int wrap = 0; wrap < 2; wrap++) {
        SCOPED_TRACE(wrap ? "word wrap" : "no wrap");
        active_settings.wrap_mode = wrap;
        active_settings.wrap_w = 20;
        ASSERT_EQ(text_load(file.c_str()), 0);
        ed->cur_line = 500;
        edit_insert('X');
        edit_newline();
        ASSERT_EQ(recovery_flush(), 0);
        EXPECT_LT(recovery_journal_size(), 4096) << "the text itself is not copied";
        doc_state want = state_now();
        // Settings changed meanwhile do not change the rebuilt text.
        active_settings.wrap_mode = 1 - wrap;
        active_settings.wrap_w = 33;
        doc_new();
        ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
        expect_state(want, "rebuilt");
        EXPECT_TRUE(recovery_source_is(file.c_str()));
        recovery_remove();
    }
    ASSERT_EQ(text_load(file.c_str()), 0);
    edit_insert('Y');
    ASSERT_EQ(recovery_flush(), 0);
    std::string changed = text;
    changed[10] = 'Z';
    ASSERT_TRUE(file_write(file, changed));
    struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    EXPECT_EQ(recovery_check(rec.c_str()), RECOVERY_NO_BASE);
    doc_build({"before"});
    EXPECT_EQ(recovery_load(rec.c_str()), RECOVERY_NO_BASE);
}

// The recovered text saves in its file's form: UTF-8 with a byte-order
// mark and CR LF, or Latin-1 with LF and no last line end; small and big
// documents (a copy of the text, or the file as base).
TEST_F(RecoveryTest, TheRecoveredTextKeepsItsFilesForm)
{
    std::string big;
    for (int i = 0; i < 30000; i++)
        big += "line " + std::to_string(i) + " caf\xC3\xA9 of a file bigger than a megabyte\r\n";
    ASSERT_GT(long(big.size()), RECOVERY_SMALL);
    struct form_case {
        const char* name;
        std::string bytes;
        std::string saved_start; // the saved file starts so, after X typed at the start
        std::string saved_end;   // and ends so
    } cases[] = {
        {"UTF-8, byte-order mark, CR LF", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\nb\r\n", "\xEF\xBB\xBFX\xC3\xA9t",
         "b\r\n"},
        {"Latin-1, LF, no last line end", "\xE9t\xE9\nb", "X\xE9t", "\nb"},
        {"big UTF-8 with CR LF", big, "Xline 0 caf\xC3\xA9", "megabyte\r\n"},
    };
    active_settings.wrap_mode = 0;
    active_settings.dos_mode = 0;
    active_settings.utf8_text = 0;
    const std::string file = dir + "/form.txt";
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file_write(file, c.bytes));
        ASSERT_EQ(text_load(file.c_str()), 0);
        edit_insert('X');
        ASSERT_EQ(recovery_flush(), 0);
        doc_new();
        ASSERT_EQ(recovery_load(rec.c_str()), RECOVERY_OK);
        const std::string out = dir + "/out.txt";
        ASSERT_EQ(text_dump(out.c_str()), 0);
        std::string saved = file_read(out);
        EXPECT_EQ(saved.substr(0, c.saved_start.size()), c.saved_start);
        ASSERT_GE(saved.size(), c.saved_end.size());
        EXPECT_EQ(saved.substr(saved.size() - c.saved_end.size()), c.saved_end);
        recovery_remove();
    }
}

TEST_F(RecoveryTest, TheSourceIsTheFileAsLoadedOrSaved)
{
    const std::string file = dir + "/mine.txt";
    ASSERT_TRUE(file_write(file, "one\ntwo\n"));
    ASSERT_EQ(text_load(file.c_str()), 0);
    EXPECT_TRUE(recovery_source_is(file.c_str()));
    struct change {
        const char* why;
        std::string bytes; // the file afterwards
        bool same;         // still the source
    };
    const change cases[] = {
        {"untouched", "one\ntwo\n", true},
        {"one byte changed", "one\ntwO\n", false},
        {"longer", "one\ntwo\nthree\n", false},
    };
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    for (const change& c : cases) {
        ASSERT_TRUE(file_write(file, c.bytes));
        // The same time, so only the size and bytes can tell.
        struct timespec same[2] = {{0, UTIME_OMIT}, {st.st_mtime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), same, 0), 0);
        EXPECT_EQ(recovery_source_is(file.c_str()) != 0, c.same) << c.why;
    }
    EXPECT_FALSE(recovery_source_is((dir + "/other.txt").c_str()));
    snprintf(file_path, PATH_SIZE, "%s", file.c_str());
    edit_insert('s');
    ASSERT_EQ(text_save(), 0);
    EXPECT_TRUE(recovery_source_is(file.c_str())) << "saved";
    doc_new();
    EXPECT_FALSE(recovery_source_is(file.c_str())) << "a new document has none";
}

// The CRC of the source file is worked out after the load or save, in idle
// polls or at once when the journal needs it first. A file written to before
// it is known (even with the same bytes and time) is no longer the source:
// the journal then holds the whole text, and the recovered text counts as
// from no file. One written to after it is known is told by its bytes.
TEST_F(RecoveryTest, TheSourcesCRCIsWorkedOutLaterAndOnlyFromTheUntouchedFile)
{
    std::string text;
    for (int i = 0; i < 30000; i++)
        text += "line " + std::to_string(i) + " of a file bigger than a megabyte\n";
    ASSERT_GT(long(text.size()), RECOVERY_SMALL);
    std::string changed = text;
    changed[10] = 'Z';
    const std::string file = dir + "/late.txt";
    const int all_polls = int(text.size() / 0x8000) + 2; // more than the pieces of the file
    struct timing_case {
        const char* why;
        bool saved;            // the source comes from a save, not a load
        int polls;             // idle polls before the file is written to (-1: never written to)
        const std::string* to; // what it is written with
        bool on_file;          // the journal builds on the file
        recovery_result got;   // recovering it
        bool source;           // the recovered text's source is still the file
    } cases[] = {
        {"untouched, the journal needed before the CRC", false, 0, nullptr, true, RECOVERY_OK, true},
        {"untouched, the CRC done while idle", false, all_polls, nullptr, true, RECOVERY_OK, true},
        {"the same bytes again before any poll", false, 0, &text, false, RECOVERY_OK, false},
        {"changed halfway through the CRC", false, 3, &changed, false, RECOVERY_OK, false},
        {"changed between the save and the CRC", true, 1, &changed, false, RECOVERY_OK, false},
        {"the same bytes again after the CRC", false, all_polls, &text, true, RECOVERY_OK, true},
        {"changed after the CRC", true, all_polls, &changed, true, RECOVERY_NO_BASE, false},
    };
    active_settings.wrap_mode = 0;
    for (const timing_case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(file_write(file, text));
        if (c.saved) {
            ASSERT_EQ(text_load(file.c_str()), 0);
            snprintf(file_path, PATH_SIZE, "%s", file.c_str());
            ASSERT_EQ(text_save(), 0);
        } else {
            ASSERT_EQ(text_load(file.c_str()), 0);
        }
        for (int i = 0; i < (c.polls < 0 ? 0 : c.polls); i++)
            recovery_idle(uint32_t(i));
        if (c.to) {
            struct stat st;
            ASSERT_EQ(stat(file.c_str(), &st), 0);
            ASSERT_TRUE(file_write(file, *c.to));
            // The same modification time: only the change time or the bytes can tell.
            struct timespec same[2] = {{0, UTIME_OMIT}, st.st_mtim};
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), same, 0), 0);
        }
        ed->cur_line = 500;
        edit_insert('X');
        ASSERT_EQ(recovery_flush(), 0);
        EXPECT_EQ(recovery_journal_size() < 4096, c.on_file) << "size " << recovery_journal_size();
        doc_state want = state_now();
        doc_new(); // as after a crash: the journal is only read
        ASSERT_EQ(recovery_load(rec.c_str()), c.got);
        if (c.got == RECOVERY_OK) {
            expect_state(want, "rebuilt");
            EXPECT_EQ(recovery_source_is(file.c_str()) != 0, c.source);
        }
        recovery_remove();
    }
}

TEST_F(RecoveryTest, AProgramDirectoryThatCannotBeWrittenIsToldOnce)
{
    // A directory where the temporary file would go stops every write,
    // whoever runs the test (a read-only directory does not stop root).
    const std::string tmp = rec + ".tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    doc_new();
    edit_insert('a');
    idle_span(0, RECOVERY_PAUSE_MS + 10);
    EXPECT_EQ(recovery_write_failed(), 1);
    EXPECT_EQ(recovery_write_failed(), 0) << "once";
    edit_insert('b');
    idle_span(5000, 5000 + RECOVERY_PAUSE_MS + 10);
    EXPECT_EQ(recovery_write_failed(), 0) << "once since start-up";
    EXPECT_FALSE(file_exists(rec));
    ASSERT_EQ(rmdir(tmp.c_str()), 0);
    edit_insert('c');
    idle_span(9000, 9000 + RECOVERY_PAUSE_MS + 10);
    EXPECT_TRUE(file_exists(rec)) << "written again once it can be";
}

TEST_F(RecoveryTest, TidyingRemovesATemporaryFileLeftBehind)
{
    ASSERT_TRUE(file_write(rec + ".tmp", "half"));
    recovery_tidy();
    EXPECT_FALSE(file_exists(rec + ".tmp"));
}

} // namespace
