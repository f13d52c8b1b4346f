// Loading and saving documents: line ends, tabs and control codes, soft
// wraps, round trips on real text, and the failures that must leave both the
// document and the old file as they were. Real files in temporary directories.
#include "editor/edit.h"
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/text_file.h"
#include "editor/wrap.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int LOAD_LINE_MAX = MAX_LINE_LEN; // longest line the loader builds: the longest the editor makes

class TextFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("text_file");
        ASSERT_FALSE(dir.empty());
        settings_zero();
        settings_defaults();
        std::snprintf(text_dir, sizeof text_dir, "%s/", dir.c_str());
        editor_init();
        doc_is_new = 0;
    }
    void TearDown() override
    {
        lines_fail_after(-1);
        tmp_dir_remove(dir);
    }

    std::string path(const std::string& name) const
    {
        return dir + "/" + name;
    }

    // Writes bytes to a file and loads it.
    int load(const std::string& bytes, const std::string& name = "in.txt")
    {
        EXPECT_TRUE(file_write(path(name), bytes));
        return text_load(path(name).c_str());
    }
    // What saving the document writes, through text_dump.
    std::string dumped()
    {
        std::string out = path("dump.txt");
        EXPECT_EQ(text_dump(out.c_str()), 0);
        return file_read(out);
    }
    // Names in the directory (temporary files left behind show up here).
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                found.push_back(e->d_name);
        if (d)
            closedir(d);
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string dir;
};

// The document as text: each line followed by "|" for a hard end and "~"
// for a soft break.
std::string describe()
{
    std::string s;
    for (int i = 0; i < ed->line_count; i++) {
        const text_line* rec = ed->lines[i];
        if (rec && rec->len)
            s.append(rec->text, rec->len);
        s += !rec || !(rec->flags & LINE_SOFT_WRAP) ? "|" : "~";
    }
    return s;
}

// Whether some soft break lies inside a word: its line ends in a letter.
bool word_cut()
{
    for (int i = 0; i + 1 < ed->line_count; i++) {
        const text_line* rec = ed->lines[i];
        if (rec && (rec->flags & LINE_SOFT_WRAP) && rec->len > 0 &&
            !wrap_is_break((unsigned char)rec->text[rec->len - 1]))
            return true;
    }
    return false;
}

// Whether some piece after a soft break holds only break characters.
bool blank_piece()
{
    for (int i = 1; i < ed->line_count; i++) {
        const text_line* prev = ed->lines[i - 1];
        const text_line* rec = ed->lines[i];
        if (!prev || !(prev->flags & LINE_SOFT_WRAP) || !rec || rec->len == 0)
            continue;
        bool blanks = true;
        for (int k = 0; k < rec->len; k++)
            blanks = blanks && wrap_is_break((unsigned char)rec->text[k]);
        if (blanks)
            return true;
    }
    return false;
}

// Builds a document from a description in the form describe() gives.
void make_doc(const std::string& text)
{
    doc_clear();
    int index = 0;
    std::string line;
    for (char c : text) {
        if (c != '|' && c != '~') {
            line += c;
            continue;
        }
        text_line* rec = line_set(index++, line.c_str());
        ASSERT_NE(rec, nullptr);
        rec->flags = c == '~' ? LINE_SOFT_WRAP : 0;
        line.clear();
    }
}

// ---------------------------------------------------------------------------
// Loading: bytes in, document out.

struct load_case {
    const char* name;
    std::string bytes;
    int wrap_mode;
    int expand_tab;
    int tab_stop;
    const char* doc; // describe() of the loaded document
};

std::ostream& operator<<(std::ostream& out, const load_case& c)
{
    return out << c.name;
}

class Load : public TextFile, public ::testing::WithParamInterface<load_case> {};

TEST_P(Load, GivesTheseLines)
{
    const load_case& c = GetParam();
    active_settings.wrap_mode = c.wrap_mode;
    active_settings.wrap_w = 10;
    active_settings.expand_tab = c.expand_tab;
    active_settings.tab_stop = c.tab_stop;
    doc_modified = 1;
    ASSERT_EQ(load(c.bytes), 0);
    EXPECT_EQ(describe(), c.doc);
    EXPECT_EQ(doc_modified, 0);
    EXPECT_STREQ(file_path, path("in.txt").c_str());
}

const load_case load_cases[] = {
    {"CrLf", "ab\r\ncd\n", 0, 0, 4, "ab|cd|"},
    {"LastLineWithoutLineEnd", "ab\ncd", 0, 0, 4, "ab|cd|"},
    {"CrInsideALineEndsIt", "a\rb\n", 0, 0, 4, "a|b|"},
    {"CrOnlyLineEnds", "a\rb\rc\r", 0, 0, 4, "a|b|c|"},
    {"CrBeforeCrLf", "a\r\r\nb", 0, 0, 4, "a||b|"},
    {"LfThenCr", "a\n\rb", 0, 0, 4, "a||b|"},
    {"EmptyFile", "", 0, 0, 4, "|"},
    {"OneLineEnd", "\n", 0, 0, 4, "|"},
    {"EmptyLastLines", "x\n\n\n", 0, 0, 4, "x|||"},
    {"TabKept", "\tx", 0, 0, 4, "\tx|"},
    {"TabExpanded", "\tx\t", 0, 1, 4, "    x    |"},
    {"TabStopZeroKeepsTheTab", "\tx", 0, 1, 0, "\tx|"},
    {"TabStopNegativeKeepsTheTab", "\tx", 0, 1, -3, "\tx|"},
    {"ControlCodeIsASpace",
     "a\x07"
     "b\x1b"
     "c",
     0, 0, 4, "a b c|"},
    {"NulIsASpaceAndTheRestStays", std::string("a\0b\0\n", 5), 0, 0, 4, "a b |"},
    {"ControlCodesAmidLongRuns", "abcdefghij\x01klmnopqrstu\tvwxyz0123456789\rend\x1f", 0, 1, 2,
     "abcdefghij klmnopqrstu  vwxyz0123456789|end |"},
    {"HighBytesUnchanged", "\x80\xe9\xff\x7f", 0, 0, 4, "\x80\xe9\xff\x7f|"},
    {"WrapEmptyFile", "", 1, 0, 4, "|"},
    {"WrapOneLineEnd", "\n", 1, 0, 4, "|"},
    {"WrapShortLine", "abc\n", 1, 0, 4, "abc|"},
    {"WrapLastLineWithoutLineEnd", "abc", 1, 0, 4, "abc|"},
    {"WrapEmptyLastLine", "abc\n\n", 1, 0, 4, "abc||"},
    {"WrapEmptyFirstLine", "\nabc", 1, 0, 4, "|abc|"},
    {"WrapPieces", "aaaa bbbb cccc dddd eeee\n", 1, 0, 4, "aaaa bbbb ~cccc dddd ~eeee|"},
    {"WrapTwoParagraphs", "aaaa bbbb cccc\n\ndd\n", 1, 0, 4, "aaaa bbbb ~cccc||dd|"},
    {"WrapCrOnly", "aaaa bbbb cccc\rdd", 1, 0, 4, "aaaa bbbb ~cccc|dd|"},
    {"WrapLongWordIsCutHard", "aaaaaaaaaabbbbbbbbbbccccc\n", 1, 0, 4, "aaaaaaaaaa~bbbbbbbbbb~ccccc|"},
    {"WrapLongWordAmidShortOnes", "ab cdefghijklmnopqrstu vw\n", 1, 0, 4, "ab ~cdefghijkl~mnopqrstu ~vw|"},
    {"WrapWordOfExactlyTheWidth", "abcdefghij klm\n", 1, 0, 4, "abcdefghij ~klm|"},
    {"WrapTrailingBlanksAfterACutAreKept", "aaaa bbbbb   \n", 1, 0, 4, "aaaa bbbbb~   |"},
    {"WrapTrailingTabAfterACutIsKept", "abcdefghij\t\n", 1, 0, 4, "abcdefghij~\t|"},
    {"WrapTrailingBlanksLongerThanTheWidth", "abcdefghij" + std::string(12, ' ') + "\n", 1, 0, 4,
     "abcdefghij~          ~  |"},
    {"WrapTrailingBlanksWithinTheLastPiece", "aaaa bbbb cc  \n", 1, 0, 4, "aaaa bbbb ~cc  |"},
};

INSTANTIATE_TEST_SUITE_P(TextFile, Load, ::testing::ValuesIn(load_cases),
                         [](const ::testing::TestParamInfo<load_case>& info) {
                             return std::string(info.param.name);
                         });

// What does not fit in a loaded line continues on the next line; a line
// of exactly the longest length is one line.
TEST_F(TextFile, LongLinesContinueOnTheNextLine)
{
    active_settings.wrap_mode = 0;
    std::string full(LOAD_LINE_MAX, 'a');
    ASSERT_EQ(load(full + "\nb\n"), 0);
    ASSERT_EQ(ed->line_count, 2);
    EXPECT_EQ(ed->lines[0]->len, LOAD_LINE_MAX);
    EXPECT_STREQ(ed->lines[1]->text, "b");

    ASSERT_EQ(load(full + "xy\n"), 0);
    ASSERT_EQ(ed->line_count, 2);
    EXPECT_EQ(ed->lines[0]->len, LOAD_LINE_MAX);
    EXPECT_STREQ(ed->lines[1]->text, "xy");

    // A tab whose spaces do not all fit: the rest start the next line.
    active_settings.expand_tab = 1;
    active_settings.tab_stop = 4;
    ASSERT_EQ(load(std::string(LOAD_LINE_MAX - 1, 'a') + "\tb"), 0);
    ASSERT_EQ(ed->line_count, 2);
    EXPECT_EQ(ed->lines[0]->len, LOAD_LINE_MAX);
    EXPECT_EQ(ed->lines[0]->text[LOAD_LINE_MAX - 1], ' ');
    EXPECT_STREQ(ed->lines[1]->text, "   b");
}

// Lines go to the document straight from the block read when they lie
// whole in it, else through the line being built: a line end of each kind
// at every place around the end of the first 64 KB read gives the same
// lines either way, tabs kept or expanded, in a file that is 8-bit from its
// first byte and in one of ASCII (which may still turn out UTF-8).
TEST_F(TextFile, LinesAcrossTheReadBoundaryLoadAlike)
{
    const size_t block = 65536;
    const char* const ends[] = {"\n", "\r\n", "\r"};
    const char firsts[] = {'\xe9', 'y'};
    active_settings.wrap_mode = 0;
    active_settings.tab_stop = 2;
    for (char first : firsts)
        for (int expand = 0; expand <= 1; expand++) {
            active_settings.expand_tab = expand;
            for (const char* end : ends) {
                for (size_t at = block - 4; at <= block + 3; at++) {
                    // A short line, then one with a tab at its start and
                    // amid it ending at `at`, a line with a control code
                    // and one without a line end.
                    std::string head = first + std::string(199, 'y') + "\t" + end;
                    size_t xs = at - head.size() - 5;
                    std::string bytes =
                        head + "\tab\tc" + std::string(xs, 'x') + end + "\tq\x01r" + end + "s";
                    ASSERT_EQ(load(bytes), 0);
                    std::string tab = expand ? "  " : "\t";
                    std::string want = first + std::string(199, 'y') + tab + "|" + tab + "ab" + tab + "c" +
                                       std::string(xs, 'x') + "|" + tab + "q r|s|";
                    ASSERT_EQ(describe(), want)
                        << "line end " << (int)std::strlen(end) << " byte(s) at " << at << ", expand "
                        << expand << ", first byte " << (int)first;
                }
            }
        }
}

TEST_F(TextFile, LongestLineComesBackAsItWas)
{
    active_settings.dos_mode = 0;
    active_settings.wrap_mode = 0;
    std::string bytes = std::string(LOAD_LINE_MAX, 'q') + "\n";
    ASSERT_EQ(load(bytes), 0);
    EXPECT_EQ(dumped(), bytes);
    // A line typed to the longest the editor allows is saved and loads back
    // as one line.
    doc_new();
    for (int i = 0; i < MAX_LINE_LEN + 3; i++)
        edit_insert('a' + i % 26);
    ASSERT_EQ(line_len(0), MAX_LINE_LEN);
    std::string typed(ed->lines[0]->text, size_t(ed->lines[0]->len));
    std::snprintf(file_path, PATH_SIZE, "%s", path("typed.txt").c_str());
    ASSERT_EQ(text_save(), 0);
    ASSERT_EQ(text_load(path("typed.txt").c_str()), 0);
    EXPECT_EQ(text_load_changes() & TEXT_LOAD_SPLIT, 0) << "no line split";
    ASSERT_EQ(ed->line_count, 1);
    EXPECT_EQ(std::string(ed->lines[0]->text, size_t(ed->lines[0]->len)), typed);
}

// Exactly as many lines as the table holds still load, in both wrap modes.
TEST_F(TextFile, FullTableLoads)
{
    std::string bytes;
    for (int i = 0; i < MAX_LINES; i++)
        bytes += i % 3 == 1 ? "\n" : "ab\n";
    for (int wrap = 0; wrap <= 1; wrap++) {
        active_settings.wrap_mode = wrap;
        ASSERT_EQ(load(bytes), 0) << "wrap_mode " << wrap;
        EXPECT_EQ(ed->line_count, MAX_LINES);
        EXPECT_STREQ(ed->lines[MAX_LINES - 1]->text, "ab");
    }
}

// A file the table cannot hold, only once its lines are wrapped: the load
// fails as too big, and the document stays.
TEST_F(TextFile, TooManyLinesAfterWrappingIsTooBig)
{
    std::string bytes;
    for (int i = 0; i < MAX_LINES / 2 + 1; i++)
        bytes += "word word word word word word\n";
    active_settings.wrap_mode = 1;
    active_settings.wrap_w = 10;
    make_doc("kept|");
    EXPECT_EQ(load(bytes), 1);
    EXPECT_EQ(text_load_error(), TEXT_ERROR_TOO_BIG);
    EXPECT_STREQ(ed->lines[0]->text, "kept");
    EXPECT_EQ(text_load(path("missing.txt").c_str()), 1);
    EXPECT_EQ(text_load_error(), TEXT_ERROR_READ);
}

// What long loads and saves tell on the way: how much of how much.
std::vector<std::pair<long, long>> progress_seen;
void progress_note(int, const char*, long done, long total)
{
    progress_seen.push_back({done, total});
}

// A load tells the file's bytes, a save the document's lines, at least
// every TEXT_PROGRESS_STEP bytes (a save from its first TEXT_PROGRESS_MIN
// on), up to within a step of the end; neither tells anything of a short
// file.
TEST_F(TextFile, LongLoadsAndSavesTellHowFarTheyAre)
{
    active_settings.wrap_mode = 0;
    active_settings.dos_mode = 0;
    text_progress_set(progress_note);
    const long line_bytes = 120;
    for (long size : {TEXT_PROGRESS_MIN, 6L * 1024 * 1024}) {
        SCOPED_TRACE(size);
        std::string bytes;
        while (long(bytes.size()) < size)
            bytes += std::string(line_bytes - 1, 'x') + "\n";
        bytes.resize(size_t(size - 1));
        bytes += "\n";
        for (int saving = 0; saving < 2; saving++) {
            SCOPED_TRACE(saving ? "saving" : "loading");
            progress_seen.clear();
            if (saving) {
                std::snprintf(file_path, PATH_SIZE, "%s", path("out.txt").c_str());
                ASSERT_EQ(text_save(), 0);
            } else {
                ASSERT_EQ(load(bytes), 0);
            }
            if (size <= TEXT_PROGRESS_MIN) {
                EXPECT_TRUE(progress_seen.empty()) << "a short one shows nothing";
                continue;
            }
            ASSERT_FALSE(progress_seen.empty());
            // A step in the unit told: bytes, or the lines a step's bytes
            // write (and one begun).
            const long total = saving ? ed->line_count : size;
            const long step = saving ? TEXT_PROGRESS_STEP / line_bytes + 1 : TEXT_PROGRESS_STEP;
            long last = saving ? TEXT_PROGRESS_MIN / line_bytes : 0; // where telling starts
            long last_seen = -1;
            for (const auto& seen : progress_seen) {
                EXPECT_EQ(seen.second, total);
                EXPECT_GT(seen.first, last_seen);
                EXPECT_LE(seen.first - last, step);
                EXPECT_LE(seen.first, total);
                last = last_seen = seen.first;
            }
            EXPECT_GE(last + step, total);
        }
    }
    text_progress_set(nullptr);
}

// ---------------------------------------------------------------------------
// Saving: document in, bytes out.

struct save_case {
    const char* name;
    const char* doc; // describe() form
    int dos_mode;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const save_case& c)
{
    return out << c.name;
}

class Save : public TextFile, public ::testing::WithParamInterface<save_case> {};

TEST_P(Save, WritesTheseBytes)
{
    const save_case& c = GetParam();
    make_doc(c.doc);
    active_settings.dos_mode = c.dos_mode;
    std::snprintf(file_path, sizeof file_path, "%s", path("out.txt").c_str());
    doc_modified = 1;
    doc_is_new = 1;
    ASSERT_EQ(text_save(), 0);
    EXPECT_EQ(file_read(path("out.txt")), c.bytes);
    EXPECT_EQ(doc_modified, 0);
    EXPECT_EQ(doc_is_new, 1);
    EXPECT_EQ(describe(), c.doc); // the document itself is untouched
}

const save_case save_cases[] = {
    {"Lf", "ab|cd|", 0, "ab\ncd\n"},
    {"CrLf", "ab|cd|", 1, "ab\r\ncd\r\n"},
    {"EmptyDocumentIsOneLineEnd", "|", 0, "\n"},
    {"EmptyDocumentCrLf", "|", 1, "\r\n"},
    {"EmptyLastLine", "x||", 0, "x\n\n"},
    {"EmptyLinesBetween", "x|||y|", 1, "x\r\n\r\n\r\ny\r\n"},
    {"SoftBreakAddsNothing", "aaa ~bbb\t~cc|d|", 0, "aaa bbb\tcc\nd\n"},
    {"SoftBreakOnTheLastLineStillEndsTheFile", "aaa~", 0, "aaa\n"},
    {"SoftBreakInsideAWordCrLf", "aaa~bbb|", 1, "aaabbb\r\n"},
    {"BytesUnchanged", "\t\x80\xff|", 0, "\t\x80\xff\n"},
};

INSTANTIATE_TEST_SUITE_P(TextFile, Save, ::testing::ValuesIn(save_cases),
                         [](const ::testing::TestParamInfo<save_case>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextFile, SlotsWithoutRecordsSaveAsEmptyLines)
{
    doc_clear();
    line_set(0, "a");
    line_set(3, "b"); // slots 1 and 2 stay without records
    active_settings.dos_mode = 0;
    EXPECT_EQ(dumped(), "a\n\n\nb\n");
}

TEST_F(TextFile, NewDocumentSavesAsOneLineEnd)
{
    doc_new();
    active_settings.dos_mode = 1;
    EXPECT_EQ(dumped(), "\r\n");
}

// ---------------------------------------------------------------------------
// Load then save: the results the two give together.

struct load_save_case {
    const char* name;
    std::string bytes;
    int wrap_mode;
    int dos_mode;
    std::string saved;
};

std::ostream& operator<<(std::ostream& out, const load_save_case& c)
{
    return out << c.name;
}

class LoadSave : public TextFile, public ::testing::WithParamInterface<load_save_case> {};

TEST_P(LoadSave, WritesBack)
{
    const load_save_case& c = GetParam();
    active_settings.wrap_mode = c.wrap_mode;
    active_settings.wrap_w = 10;
    active_settings.dos_mode = c.dos_mode;
    ASSERT_EQ(load(c.bytes), 0);
    ASSERT_EQ(text_save(), 0);
    EXPECT_EQ(file_read(path("in.txt")), c.saved);
}

const load_save_case load_save_cases[] = {
    {"CrLfStaysCrLf", "ab\r\ncd\r\n", 0, 0, "ab\r\ncd\r\n"},
    {"LfStaysLf", "ab\ncd\n", 0, 1, "ab\ncd\n"},
    {"MixedOnATieTakesCrLf", "ab\r\ncd\n", 0, 0, "ab\r\ncd\r\n"},
    {"MixedTakesTheMoreFrequent", "ab\ncd\r\nef\n", 0, 1, "ab\ncd\nef\n"},
    {"MissingLineEndStaysMissing", "ab\ncd", 0, 0, "ab\ncd"},
    {"EmptyLastLineKept", "x\n\n", 0, 0, "x\n\n"},
    {"TwoEmptyLastLinesKept", "x\n\n\n", 1, 0, "x\n\n\n"},
    {"CrOnlyToLf", "a\rb\r", 0, 0, "a\nb\n"},
    {"CrOnlyToCrLf", "a\rb\r", 0, 1, "a\r\nb\r\n"},
    {"EmptyFileStaysEmpty", "", 0, 0, ""},
    {"WrappedLineIsOneLineAgain", "aaaa bbbb cccc dddd eeee\n", 1, 0, "aaaa bbbb cccc dddd eeee\n"},
    {"WrappedLineMissingLineEnd", "aaaa bbbb cccc dddd eeee", 1, 1, "aaaa bbbb cccc dddd eeee"},
    {"WrappedParagraphs", "aaaa bbbb cccc\n\ndd\n", 1, 0, "aaaa bbbb cccc\n\ndd\n"},
    {"BreakRunAtASoftBreakStays", "aaaaaaaaaa\t\t bbbb\n", 1, 0, "aaaaaaaaaa\t\t bbbb\n"},
    {"SpacesAfterASentenceStay", "End of one.  Next one\there\n", 1, 0, "End of one.  Next one\there\n"},
    {"BreakRunInsideAPieceStays", "aaaa\t\t bbbb\n", 1, 0, "aaaa\t\t bbbb\n"},
    {"TrailingBlanksAtACutStay", "aaaa bbbbb \t \n", 1, 0, "aaaa bbbbb \t \n"},
    {"TrailingBlanksAtACutStayWithCrLf", "abcdefghij  \r\nxy \r\n", 1, 1, "abcdefghij  \r\nxy \r\n"},
};

INSTANTIATE_TEST_SUITE_P(TextFile, LoadSave, ::testing::ValuesIn(load_save_cases),
                         [](const ::testing::TestParamInfo<load_save_case>& info) {
                             return std::string(info.param.name);
                         });

// Blanks at a soft break stay in the document, so saving after edits, then
// loading and saving again, never loses one: each round trip gives back
// what the one before wrote.
TEST_F(TextFile, RoundTripsAfterEditsKeepEveryBlank)
{
    struct trip_case {
        const char* name;
        int width;
        std::string bytes;
        std::string typed; // at the start of the first line
        std::string saved;
    };
    const trip_case cases[] = {
        {"two spaces after a sentence", 10, "End of one.  Next one.\n", "", "End of one.  Next one.\n"},
        {"a tab before a column", 8, "name\tvalue\tmore\n", "", "name\tvalue\tmore\n"},
        {"typing moves the breaks", 6, "aaaa   bbbb  cccc\tdddd\n", "xx", "xxaaaa   bbbb  cccc\tdddd\n"},
        {"a blank typed at a break", 5, "abcde  fghij\n", " ", " abcde  fghij\n"},
    };
    active_settings.wrap_mode = 1;
    active_settings.dos_mode = 0;
    active_settings.expand_tab = 0;
    for (const trip_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.wrap_w = c.width;
        ASSERT_EQ(load(c.bytes), 0);
        ed->cur_line = 0;
        ed->cur_col = 0;
        for (char k : c.typed)
            edit_insert((unsigned char)k);
        std::string once = dumped();
        EXPECT_EQ(once, c.saved) << describe();
        for (int trip = 0; trip < 3; trip++) {
            ASSERT_EQ(text_load(path("dump.txt").c_str()), 0);
            EXPECT_EQ(dumped(), once) << "round trip " << trip;
        }
    }
}

// Words longer than the wrap width are cut hard into several lines; loaded
// and saved again they come back whole, byte for byte.
TEST_F(TextFile, LongWordsComeBackByteForByte)
{
    const std::string url = "https://example.org/files/2024/reports/annual-summary-v2.pdf";
    struct long_word_case {
        const char* name;
        int width;
        int dos_mode;
        std::string bytes;
    };
    const long_word_case cases[] = {
        {"25 letters at width 10", 10, 0, "abcdefghijklmnopqrstuvwxy\n"},
        {"twice the width", 10, 0, "abcdefghijklmnopqrst\n"},
        {"a 60-character address at width 53", 53, 0, url + "\n"},
        {"the address amid words", 53, 0,
         "The report is at " + url + " and the notes follow it on the next page.\n"},
        {"long and short words mixed", 10, 0, "ab cdefghijklmnopqrstu vw xxxxxxxxxxxxxxxxxxxxxxxxxxxxx yy\n"},
        {"a long word after a run of spaces", 10, 0, "aaaa   bbbbbbbbbbb\n"},
        {"Latin-1 letters", 10, 0, std::string(23, '\xe9') + " fin\n"},
        {"several lines with CR LF", 10, 1,
         "abcdefghijklmnopqrstuvwxyz0123\r\n\r\nshort\r\n" + std::string(37, 'x') + "\r\n"},
        {"a last line without its line end", 10, 0, "abcdefghijklmnopqrstuvwxyz"},
    };
    active_settings.wrap_mode = 1;
    for (const long_word_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.wrap_w = c.width;
        active_settings.dos_mode = c.dos_mode;
        // A last line without its line end goes back without one.
        const std::string expect = c.bytes;
        ASSERT_EQ(load(c.bytes), 0);
        EXPECT_TRUE(word_cut()) << "no word was cut: " << describe();
        std::string once = dumped();
        EXPECT_EQ(once, expect);
        ASSERT_EQ(text_load(path("dump.txt").c_str()), 0);
        EXPECT_EQ(dumped(), once) << "second round trip changed the file";
    }
}

// Break characters that end a line right after a cut are kept as pieces of
// their own, so such lines come back byte for byte.
TEST_F(TextFile, TrailingBlanksAtACutComeBackByteForByte)
{
    struct blank_case {
        const char* name;
        int width;
        int dos_mode;
        std::string bytes;
    };
    const blank_case cases[] = {
        {"one space after a piece of the width", 5, 0, "abcde \n"},
        {"several spaces", 5, 0, "abc de    \nnext\n"},
        {"a tab", 10, 0, "abcdefghij\t\n"},
        {"spaces and tabs", 4, 0, "ab cd \t  \t\n"},
        {"more blanks than the width", 7, 0, "a long line of words" + std::string(20, ' ') + "\n"},
        {"a long word cut hard, then blanks", 10, 0, std::string(25, 'w') + "     \n"},
        {"a line of blanks only", 3, 0, "abc\n          \nxyz\n"},
        {"CR LF line ends", 5, 1, "abcde  \r\nfghij klmno \r\n"},
        {"the last line without its line end", 5, 0, "abcde fghij   "},
    };
    active_settings.wrap_mode = 1;
    for (const blank_case& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.wrap_w = c.width;
        active_settings.dos_mode = c.dos_mode;
        const std::string expect = c.bytes;
        ASSERT_EQ(load(c.bytes), 0);
        EXPECT_TRUE(blank_piece() || word_cut()) << "nothing cut before the blanks: " << describe();
        std::string once = dumped();
        EXPECT_EQ(once, expect) << describe();
        ASSERT_EQ(text_load(path("dump.txt").c_str()), 0);
        EXPECT_EQ(dumped(), once) << "second round trip changed the file";
    }
}

// Every edit re-wraps the paragraph; the pieces of a long word must join
// back without a space wherever the edit happens.
TEST_F(TextFile, EditingAParagraphWithALongWordKeepsItWhole)
{
    const std::string before = "The report is at ";
    const std::string after = " and the notes follow it on the next page, with a table.";
    const std::string url = "https://example.org/files/2024/reports/annual-summary-v2.pdf";
    // At width 53 the paragraph is "The report is at" ~ the first 53
    // characters of the address + "-v2.pdf and the notes ... page," ~ "with
    // a table.", followed by a paragraph of its own.
    struct edit_case {
        const char* name;
        int line, col;
        char key; // '<' backspace, '>' delete, '/' new line, others typed
        std::string dumped;
    };
    const edit_case cases[] = {
        {"typing inside the address", 1, 20, 'X',
         before + "https://example.org/Xfiles/2024/reports/annual-summary-v2.pdf" + after + "\nThe end.\n"},
        {"typing in a word before it", 0, 3, 'X', "TheX report is at " + url + after + "\nThe end.\n"},
        {"typing after the cut", 2, 3, 'X',
         before + "https://example.org/files/2024/reports/annual-summary-v2X.pdf" + after + "\nThe end.\n"},
        {"backspace right after the cut", 2, 0, '<',
         before + "https://example.org/files/2024/reports/annual-summar-v2.pdf" + after + "\nThe end.\n"},
        {"delete right after the cut", 2, 0, '>',
         before + "https://example.org/files/2024/reports/annual-summaryv2.pdf" + after + "\nThe end.\n"},
        {"a space typed in the address splits it", 1, 20, ' ',
         before + "https://example.org/ files/2024/reports/annual-summary-v2.pdf" + after + "\nThe end.\n"},
    };
    active_settings.wrap_mode = 1;
    active_settings.wrap_w = 53;
    active_settings.dos_mode = 0;
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(before + url + after + "\nThe end.\n"), 0);
        ASSERT_EQ(describe(), "The report is at ~https://example.org/files/2024/reports/annual-summary~"
                              "-v2.pdf and the notes follow it on the next page, ~with a table.|The end.|");
        ed->cur_line = c.line;
        ed->cur_col = c.col;
        if (c.key == '<')
            edit_backspace();
        else if (c.key == '>')
            edit_delete();
        else
            edit_insert((unsigned char)c.key);
        EXPECT_EQ(dumped(), c.dumped) << describe();
    }
}

// ---------------------------------------------------------------------------
// Where a save lands.

TEST_F(TextFile, BareNameIsSavedInsideTextDir)
{
    const char* const dirs[] = {"/", ""}; // with and without the trailing "/"
    for (const char* end : dirs) {
        std::snprintf(text_dir, sizeof text_dir, "%s%s", dir.c_str(), end);
        std::snprintf(file_path, sizeof file_path, "bare.txt");
        make_doc("hi|");
        ASSERT_EQ(text_save(), 0);
        EXPECT_STREQ(file_path, path("bare.txt").c_str());
        EXPECT_EQ(file_read(path("bare.txt")), "hi\r\n");
        EXPECT_STREQ(text_dir, (dir + end).c_str()); // kept as it was
        std::remove(path("bare.txt").c_str());
    }
}

TEST_F(TextFile, SaveKeepsPermissionBits)
{
    ASSERT_TRUE(file_write(path("doc.txt"), "old\n"));
    ASSERT_EQ(chmod(path("doc.txt").c_str(), 0640), 0);
    std::snprintf(file_path, sizeof file_path, "%s", path("doc.txt").c_str());
    make_doc("new|");
    ASSERT_EQ(text_save(), 0);
    struct stat st;
    ASSERT_EQ(stat(path("doc.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(file_read(path("doc.txt")), "new\r\n");
    EXPECT_EQ(names(), std::vector<std::string>({"doc.txt"}));
}

TEST_F(TextFile, NewFileGetsTheUsualPermissionBits)
{
    mode_t mask = umask(022);
    std::snprintf(file_path, sizeof file_path, "%s", path("fresh.txt").c_str());
    int result = text_save();
    umask(mask);
    ASSERT_EQ(result, 0);
    struct stat st;
    ASSERT_EQ(stat(path("fresh.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(TextFile, SaveFollowsSymbolicLinks)
{
    ASSERT_EQ(mkdir(path("real").c_str(), 0755), 0);
    ASSERT_TRUE(file_write(path("real/doc.txt"), "old\n"));
    ASSERT_EQ(symlink("real/doc.txt", path("link.txt").c_str()), 0);
    ASSERT_EQ(symlink("link.txt", path("link2.txt").c_str()), 0);
    std::snprintf(file_path, sizeof file_path, "%s", path("link2.txt").c_str());
    make_doc("new|");
    ASSERT_EQ(text_save(), 0);
    struct stat st;
    ASSERT_EQ(lstat(path("link2.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(file_read(path("real/doc.txt")), "new\r\n");
    EXPECT_STREQ(file_path, path("link2.txt").c_str());

    // A link to a file that does not exist yet creates that file.
    ASSERT_EQ(symlink("real/later.txt", path("dangling.txt").c_str()), 0);
    std::snprintf(file_path, sizeof file_path, "%s", path("dangling.txt").c_str());
    ASSERT_EQ(text_save(), 0);
    EXPECT_EQ(file_read(path("real/later.txt")), "new\r\n");
}

// ---------------------------------------------------------------------------
// Failed saves: result 1, the old file byte for byte as it was, doc_modified
// still set, no temporary file left behind.

enum save_failure { DIR_IS_A_FILE, DISK_FULL, RELATIVE_PATH_TOO_LONG, TARGET_IS_A_DIRECTORY, LINK_LOOP };

struct save_failure_case {
    const char* name;
    save_failure kind;
};

std::ostream& operator<<(std::ostream& out, const save_failure_case& c)
{
    return out << c.name;
}

class SaveFailure : public TextFile, public ::testing::WithParamInterface<save_failure_case> {};

TEST_P(SaveFailure, KeepsTheOldFile)
{
    std::string big;
    for (int i = 0; i < 2000; i++)
        big += "some text of a line that makes the document large|";
    make_doc(big);
    const std::string old_bytes = "the old file\r\nstays\r\n";
    std::string old_file = path("doc.txt");
    ASSERT_TRUE(file_write(old_file, old_bytes));

    std::string expect_path;
    rlimit saved_limit{};
    switch (GetParam().kind) {
    case DIR_IS_A_FILE:
        // The "directory" of the target is the old file itself.
        std::snprintf(file_path, sizeof file_path, "%s/doc.txt", old_file.c_str());
        break;
    case DISK_FULL:
        std::snprintf(file_path, sizeof file_path, "%s", old_file.c_str());
        break;
    case RELATIVE_PATH_TOO_LONG: {
        // A real directory deep enough that text_dir plus the name passes
        // 511 bytes; the old file sits at the joined name.
        std::string deep = dir;
        while (deep.size() < 420) {
            deep += "/" + std::string(100, 'd');
            ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
        }
        std::string name(PATH_SIZE - deep.size(), 'n');
        old_file = deep + "/" + name;
        ASSERT_TRUE(file_write(old_file, old_bytes));
        std::snprintf(text_dir, sizeof text_dir, "%s", deep.c_str());
        std::snprintf(file_path, sizeof file_path, "%s", name.c_str());
        break;
    }
    case TARGET_IS_A_DIRECTORY:
        old_file = path("sub/keep.txt");
        ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
        ASSERT_TRUE(file_write(old_file, old_bytes));
        std::snprintf(file_path, sizeof file_path, "%s", path("sub").c_str());
        break;
    case LINK_LOOP:
        ASSERT_EQ(symlink("loop2", path("loop1").c_str()), 0);
        ASSERT_EQ(symlink("loop1", path("loop2").c_str()), 0);
        std::snprintf(file_path, sizeof file_path, "%s", path("loop1").c_str());
        break;
    }
    expect_path = file_path;
    const std::vector<std::string> before = names();

    doc_modified = 1;
    int result;
    if (GetParam().kind == DISK_FULL) {
        // Files may grow to 4 KiB only; the write past it fails with EFBIG.
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
        rlimit small = saved_limit;
        small.rlim_cur = 4096;
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        result = text_save();
        int dump_result = text_dump(path("dump.txt").c_str());
        setrlimit(RLIMIT_FSIZE, &saved_limit);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_EQ(dump_result, 1);
    } else {
        result = text_save();
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(file_read(old_file), old_bytes);
    EXPECT_EQ(doc_modified, 1);
    EXPECT_STREQ(file_path, expect_path.c_str());
    EXPECT_EQ(names(), before);
}

const save_failure_case save_failure_cases[] = {
    {"DirectoryIsARegularFile", DIR_IS_A_FILE},
    {"DiskFull", DISK_FULL},
    {"RelativePathTooLong", RELATIVE_PATH_TOO_LONG},
    {"TargetIsADirectory", TARGET_IS_A_DIRECTORY},
    {"SymbolicLinkLoop", LINK_LOOP},
};

INSTANTIATE_TEST_SUITE_P(TextFile, SaveFailure, ::testing::ValuesIn(save_failure_cases),
                         [](const ::testing::TestParamInfo<save_failure_case>& info) {
                             return std::string(info.param.name);
                         });

// A file the user may not write is refused, as opening it in place would be.
TEST_F(TextFile, ReadOnlyFileIsNotReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    ASSERT_TRUE(file_write(path("ro.txt"), "keep\n"));
    ASSERT_EQ(chmod(path("ro.txt").c_str(), 0444), 0);
    std::snprintf(file_path, sizeof file_path, "%s", path("ro.txt").c_str());
    doc_modified = 1;
    EXPECT_EQ(text_save(), 1);
    EXPECT_EQ(file_read(path("ro.txt")), "keep\n");
    EXPECT_EQ(doc_modified, 1);
}

// ---------------------------------------------------------------------------
// Failed loads: result 1, and the document, cursor, selection, file_path and
// doc_modified as they were.

enum load_failure {
    MISSING,
    DIRECTORY,
    PATH_TOO_LONG,
    TOO_MANY_LINES,
    TOO_MANY_PIECES,
    TOO_MANY_BLANK_PIECES
};

struct load_failure_case {
    const char* name;
    load_failure kind;
};

std::ostream& operator<<(std::ostream& out, const load_failure_case& c)
{
    return out << c.name;
}

class LoadFailure : public TextFile, public ::testing::WithParamInterface<load_failure_case> {};

TEST_P(LoadFailure, LeavesTheDocumentAlone)
{
    std::string bad;
    active_settings.wrap_mode = 0;
    switch (GetParam().kind) {
    case MISSING:
        bad = path("no-such-file.txt");
        break;
    case DIRECTORY:
        bad = dir;
        break;
    case PATH_TOO_LONG: {
        // A real, readable file whose path is 512 bytes long.
        std::string deep = dir;
        while (deep.size() < 420) {
            deep += "/" + std::string(100, 'd');
            ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
        }
        bad = deep + "/" + std::string(PATH_SIZE - 1 - deep.size(), 'n');
        ASSERT_EQ(bad.size(), (size_t)PATH_SIZE);
        ASSERT_TRUE(file_write(bad, "text\n"));
        break;
    }
    case TOO_MANY_LINES: {
        std::string bytes;
        for (int i = 0; i <= MAX_LINES; i++)
            bytes += "line\n";
        bad = path("many.txt");
        ASSERT_TRUE(file_write(bad, bytes));
        break;
    }
    case TOO_MANY_PIECES: {
        // Fewer lines than the table holds, but each wraps into two pieces.
        active_settings.wrap_mode = 1;
        active_settings.wrap_w = 10;
        std::string bytes;
        for (int i = 0; i <= MAX_LINES / 2; i++)
            bytes += "aaaa bbbb cccc\n";
        bad = path("pieces.txt");
        ASSERT_TRUE(file_write(bad, bytes));
        break;
    }
    case TOO_MANY_BLANK_PIECES: {
        // Each line is one piece of the width and the space that ends it.
        active_settings.wrap_mode = 1;
        active_settings.wrap_w = 10;
        std::string bytes;
        for (int i = 0; i <= MAX_LINES / 2; i++)
            bytes += "abcdefghij \n";
        bad = path("blanks.txt");
        ASSERT_TRUE(file_write(bad, bytes));
        break;
    }
    }

    make_doc("first|second~line|third|");
    ed->cur_line = 1;
    ed->cur_col = 3;
    ed->top_line = 1;
    ed->want_col = 3;
    ed->sel_active = 1;
    ed->sel_start_line = 0;
    ed->sel_start_col = 2;
    ed->sel_end_line = 1;
    ed->sel_end_col = 3;
    std::snprintf(file_path, sizeof file_path, "%s", path("current.txt").c_str());
    doc_modified = 1;

    EXPECT_EQ(text_load(bad.c_str()), 1);
    EXPECT_EQ(describe(), "first|second~line|third|");
    EXPECT_EQ(ed->cur_line, 1);
    EXPECT_EQ(ed->cur_col, 3);
    EXPECT_EQ(ed->top_line, 1);
    EXPECT_EQ(ed->want_col, 3);
    EXPECT_EQ(ed->sel_active, 1);
    EXPECT_EQ(ed->sel_start_col, 2);
    EXPECT_EQ(ed->sel_end_line, 1);
    EXPECT_STREQ(file_path, path("current.txt").c_str());
    EXPECT_EQ(doc_modified, 1);
}

const load_failure_case load_failure_cases[] = {
    {"MissingFile", MISSING},
    {"Directory", DIRECTORY},
    {"PathOf512Bytes", PATH_TOO_LONG},
    {"MoreLinesThanTheTable", TOO_MANY_LINES},
    {"MoreWrappedPiecesThanTheTable", TOO_MANY_PIECES},
    {"MoreTrailingBlankPiecesThanTheTable", TOO_MANY_BLANK_PIECES},
};

INSTANTIATE_TEST_SUITE_P(TextFile, LoadFailure, ::testing::ValuesIn(load_failure_cases),
                         [](const ::testing::TestParamInfo<load_failure_case>& info) {
                             return std::string(info.param.name);
                         });

// Every allocation of a load may fail in turn; each failure gives 1 and the
// old document, and with enough memory the load goes through.
TEST_F(TextFile, AllocationFailureDuringLoadChangesNothing)
{
    active_settings.wrap_mode = 1;
    active_settings.wrap_w = 10;
    ASSERT_TRUE(file_write(path("small.txt"), "aaaa bbbb cccc\n\nshort\nx\n"));
    make_doc("keep|me~here|");
    std::snprintf(file_path, sizeof file_path, "old.txt");
    int loaded_after = -1;
    for (int allowed = 0; allowed < 100; allowed++) {
        doc_modified = 1;
        lines_fail_after(allowed);
        int result = text_load(path("small.txt").c_str());
        lines_fail_after(-1);
        if (result == 0) {
            loaded_after = allowed;
            break;
        }
        ASSERT_EQ(describe(), "keep|me~here|") << allowed << " allocations allowed";
        ASSERT_STREQ(file_path, "old.txt");
        ASSERT_EQ(doc_modified, 1);
    }
    ASSERT_GT(loaded_after, 0);
    EXPECT_EQ(describe(), "aaaa bbbb ~cccc||short|x|");
}

// ---------------------------------------------------------------------------
// text_dump writes what saving would, and nothing else changes.

TEST_F(TextFile, DumpWritesWhatSavingWould)
{
    make_doc("aaa ~bbb|||c|");
    active_settings.dos_mode = 0;
    std::snprintf(file_path, sizeof file_path, "%s", path("named.txt").c_str());
    doc_modified = 1;
    doc_is_new = 1;
    ASSERT_EQ(text_dump(path("dump.txt").c_str()), 0);
    EXPECT_EQ(file_read(path("dump.txt")), "aaa bbb\n\n\nc\n");
    EXPECT_STREQ(file_path, path("named.txt").c_str());
    EXPECT_EQ(doc_modified, 1);
    EXPECT_EQ(doc_is_new, 1);
    EXPECT_FALSE(file_exists(path("named.txt")));

    ASSERT_EQ(text_save(), 0);
    EXPECT_EQ(file_read(path("named.txt")), file_read(path("dump.txt")));
}

// ---------------------------------------------------------------------------
// Round trips on real text.

// Splits text at LF, CR LF and lone CR. The last line counts only when it
// has characters.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines, const char* end)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + end;
    return out;
}

bool is_break(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// True when out is in with, at some runs of break characters inside the
// line, the tail of the run written as one space (a soft break); every other
// character the same, the breaks that end the line included.
bool same_but_soft_breaks(const std::string& in, const std::string& out)
{
    size_t i = 0, j = 0;
    while (i < in.size()) {
        if (!is_break(in[i])) {
            if (j >= out.size() || out[j] != in[i])
                return false;
            i++;
            j++;
            continue;
        }
        size_t run_end = i;
        while (run_end < in.size() && is_break(in[run_end]))
            run_end++;
        size_t run = run_end - i;
        size_t out_end = j;
        while (out_end < out.size() && is_break(out[out_end]))
            out_end++;
        size_t got = out_end - j;
        bool at_end = run_end == in.size();
        if (got == run && out.compare(j, got, in, i, run) == 0) {
            // unchanged
        } else if (!at_end && got >= 1 && got - 1 < run && out.compare(j, got - 1, in, i, got - 1) == 0 &&
                   out[out_end - 1] == ' ') {
            // a prefix of the run, then the soft break's space
        } else {
            return false;
        }
        i = run_end;
        j = out_end;
    }
    return j == out.size();
}

// A generated text: words with Latin-1 letters, single and double spaces,
// tabs, empty lines, lines of mixed length up to 200 characters.
std::string generated_text(unsigned seed, const char* line_end, const char* tail)
{
    std::mt19937 rng(seed);
    std::string text;
    for (int line = 0; line < 400; line++) {
        int target = (int)(rng() % 200);
        if (rng() % 10 == 0)
            target = 0;
        std::string s;
        while ((int)s.size() < target) {
            int word = 1 + (int)(rng() % 12);
            for (int k = 0; k < word; k++) {
                unsigned r = rng() % 30;
                s += r < 26 ? (char)('a' + r) : (char)(0xE0 + rng() % 32);
            }
            unsigned gap = rng() % 12;
            s += gap == 0 ? "\t" : gap == 1 ? "  " : gap == 2 ? " \t" : " ";
        }
        text += s + line_end;
    }
    return text + tail;
}

// Whether the bytes end with a line end.
bool ends_a_line(const std::string& bytes)
{
    return !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
}

struct round_trip_file {
    std::string name;
    std::string bytes;
    int dos_mode; // the line ends written back
};

std::vector<round_trip_file> round_trip_files()
{
    std::vector<round_trip_file> files;
    DIR* d = opendir("/usr/share/common-licenses");
    while (dirent* e = d ? readdir(d) : nullptr) {
        if (e->d_name[0] == '.' || e->d_type == DT_LNK)
            continue;
        std::string bytes = file_read(std::string("/usr/share/common-licenses/") + e->d_name);
        bool plain = !bytes.empty();
        for (unsigned char c : bytes)
            plain = plain && (c >= 32 || c == '\n' || c == '\t');
        if (plain)
            files.push_back({e->d_name, bytes, 0});
    }
    if (d)
        closedir(d);
    std::sort(files.begin(), files.end(),
              [](const round_trip_file& a, const round_trip_file& b) { return a.name < b.name; });
    files.push_back({"generated-lf-empty-last-lines", generated_text(1, "\n", "\n\n"), 0});
    files.push_back({"generated-lf-no-final-line-end", generated_text(2, "\n", "last words"), 0});
    files.push_back({"generated-crlf", generated_text(3, "\r\n", "\r\n"), 1});
    files.push_back({"generated-cr-only", generated_text(4, "\r", "\r\r"), 0});
    return files;
}

TEST_F(TextFile, RoundTripWithoutWrapGivesTheFileBack)
{
    std::vector<round_trip_file> files = round_trip_files();
    ASSERT_GE(files.size(), 8u) << "the licence texts are missing";
    active_settings.wrap_mode = 0;
    for (const round_trip_file& f : files) {
        SCOPED_TRACE(f.name);
        active_settings.dos_mode = f.dos_mode;
        std::string expect = join_lines(split_lines(f.bytes), f.dos_mode ? "\r\n" : "\n");
        if (!ends_a_line(f.bytes))
            expect.erase(expect.size() - (f.dos_mode ? 2 : 1)); // a last line without its end stays so
        ASSERT_EQ(load(f.bytes), 0);
        ASSERT_EQ(text_save(), 0);
        std::string once = file_read(path("in.txt"));
        EXPECT_TRUE(once == expect) << "first round trip differs";
        ASSERT_EQ(text_load(path("in.txt").c_str()), 0);
        ASSERT_EQ(text_save(), 0);
        EXPECT_TRUE(file_read(path("in.txt")) == once) << "second round trip changed the file";
    }
}

TEST_F(TextFile, RoundTripWithWrapOnlyTurnsSoftBreaksIntoSpaces)
{
    // Words longer than wrap_w (addresses in the licence texts) are cut hard
    // and come back whole, so every text is compared.
    active_settings.wrap_mode = 1;
    std::vector<round_trip_file> files = round_trip_files();
    ASSERT_GE(files.size(), 8u) << "the licence texts are missing";
    for (int width : {53, 20, 7}) {
        active_settings.wrap_w = width;
        for (const round_trip_file& f : files) {
            SCOPED_TRACE(f.name + " at wrap_w " + std::to_string(width));
            active_settings.dos_mode = f.dos_mode;
            const char* end = f.dos_mode ? "\r\n" : "\n";
            std::vector<std::string> in_lines = split_lines(f.bytes);
            ASSERT_EQ(load(f.bytes), 0);
            ASSERT_EQ(text_save(), 0);
            std::string once = file_read(path("in.txt"));
            std::vector<std::string> out_lines = split_lines(once);
            size_t end_len = std::strlen(end);
            ASSERT_EQ(once.size() >= end_len && once.compare(once.size() - end_len, end_len, end) == 0,
                      ends_a_line(f.bytes));
            ASSERT_EQ(out_lines.size(), in_lines.size());
            for (size_t k = 0; k < in_lines.size(); k++)
                ASSERT_TRUE(same_but_soft_breaks(in_lines[k], out_lines[k])) << "line " << k + 1 << ":\n"
                                                                             << in_lines[k] << "\n"
                                                                             << out_lines[k];
            ASSERT_EQ(text_load(path("in.txt").c_str()), 0);
            ASSERT_EQ(text_save(), 0);
            EXPECT_TRUE(file_read(path("in.txt")) == once) << "second round trip changed the file";
        }
    }
}

// The checker itself: soft-break changes pass, anything else does not.
TEST(SoftBreakChecker, TellsSoftBreaksFromOtherChanges)
{
    EXPECT_TRUE(same_but_soft_breaks("ab  cd", "ab  cd"));
    EXPECT_TRUE(same_but_soft_breaks("ab\t\tcd", "ab cd"));
    EXPECT_TRUE(same_but_soft_breaks("ab \tcd", "ab  cd"));
    EXPECT_TRUE(same_but_soft_breaks("ab \t ", "ab \t "));
    EXPECT_FALSE(same_but_soft_breaks("ab   ", "ab "));
    EXPECT_FALSE(same_but_soft_breaks("ab   ", "ab"));
    EXPECT_FALSE(same_but_soft_breaks("ab cd", "abcd"));
    EXPECT_FALSE(same_but_soft_breaks("abcd", "ab cd"));
    EXPECT_FALSE(same_but_soft_breaks("ab cd", "ab ce"));
    EXPECT_FALSE(same_but_soft_breaks("ab\tcd", "ab\t cd"));
}

} // namespace
