// Loading and saving in the file's own form: UTF-8 decoded into the 8-bit
// set and written back as UTF-8, 8-bit files byte for byte, each file's own
// line ends, and what loading tells about the text it changed. Real files
// in a temporary directory.
#include "editor/cursor.h"
#include "editor/document.h"
#include "editor/edit.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"
#include "util/text_form.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class TextForm : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("text_form");
        ASSERT_FALSE(dir.empty());
        settings_zero();
        settings_defaults();
        std::snprintf(text_dir, sizeof text_dir, "%s/", dir.c_str());
        editor_init();
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    int load(const std::string& bytes)
    {
        EXPECT_TRUE(file_write(dir + "/in.txt", bytes));
        return text_load((dir + "/in.txt").c_str());
    }
    std::string dumped()
    {
        std::string out = dir + "/dump.txt";
        EXPECT_EQ(text_dump(out.c_str()), 0);
        return file_read(out);
    }
    // The document's bytes, its lines joined by "|".
    static std::string lines()
    {
        std::string s;
        for (int i = 0; i < ed->line_count; i++) {
            if (i)
                s += "|";
            const text_line* rec = ed->lines[i];
            if (rec && rec->len)
                s.append(rec->text, rec->len);
        }
        return s;
    }

    std::string dir;
};

// A UTF-8 text whose first accent comes after more than one read of the
// loader, then a character the set lacks, so the decoded part must be
// given back as the bytes it came from.
std::string late_outsider(const std::string& tail)
{
    std::string s;
    while (s.size() < 200000)
        s += "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 \xE2\x82\xAC"
             "5 and a long line to wrap\n";
    return s + tail;
}

// Short ASCII lines, then a line of accents that runs on past the first
// read, and a character the set lacks in the second read: the line being
// built when the file turns out 8-bit is given back too.
std::string outsider_in_a_cut_line()
{
    std::string s;
    for (int i = 0; i < 30000; i++)
        s += "x\n";
    for (int i = 0; i < 15000; i++)
        s += "\xC3\xA9";
    return s + "\xF0\x9F\x98\x80\n";
}

struct round_trip {
    const char* name;
    std::string bytes; // the file
    int utf8;          // loaded as UTF-8
    std::string first; // the first line of the document
    int changes;       // TEXT_LOAD_* told
    std::string saved; // written back unchanged
};

const round_trip ROUND_TRIPS[] = {
    {"Latin-1 with accents", "Caf\xE9 cr\xE8me\n", 0, "Caf\xE9 cr\xE8me", 0, "Caf\xE9 cr\xE8me\n"},
    {"UTF-8", "Caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC\n", 1, "Caf\xE9 \x93q\x94 \x80", 0,
     "Caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC\n"},
    {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFna\xC3\xAFve\r\n", 1, "na\xEFve", 0,
     "\xEF\xBB\xBFna\xC3\xAFve\r\n"},
    {"UTF-8 with a character outside the set", "\xC3\xA9t\xC3\xA9 \xCE\xB1\n", 0,
     "\xC3\xA9t\xC3\xA9 \xCE\xB1", TEXT_LOAD_NOT_8BIT, "\xC3\xA9t\xC3\xA9 \xCE\xB1\n"},
    {"invalid UTF-8", "\xC3\xA9\xC3\n", 0, "\xC3\xA9\xC3", 0, "\xC3\xA9\xC3\n"},
    {"Windows-1252 bytes", "\x93q\x94 \x96 \x80\n", 0, "\x93q\x94 \x96 \x80", 0, "\x93q\x94 \x96 \x80\n"},
    {"LF", "a\nb\n", 0, "a", 0, "a\nb\n"},
    {"CR LF", "a\r\nb\r\n", 0, "a", 0, "a\r\nb\r\n"},
    {"mixed: the more frequent wins", "a\r\nb\r\nc\n", 0, "a", TEXT_LOAD_MIXED_ENDS, "a\r\nb\r\nc\r\n"},
    {"mixed the other way", "a\nb\r\nc\n", 0, "a", TEXT_LOAD_MIXED_ENDS, "a\nb\nc\n"},
    {"lone CRs", "a\rb\n", 0, "a", TEXT_LOAD_MIXED_ENDS, "a\nb\n"},
    {"empty", "", 0, "", 0, ""},
    {"without a final line end", "a\r\nb", 0, "a", 0, "a\r\nb"},
    {"UTF-8 without a final line end", "\xC3\xA9", 1, "\xE9", 0, "\xC3\xA9"},
    {"only line ends", "\n\n", 0, "", 0, "\n\n"},
    {"control codes",
     "a\x01"
     "b\n",
     0, "a b", TEXT_LOAD_CONTROLS, "a b\n"},
    {"an outsider after many reads", late_outsider("\xF0\x9F\x98\x80\n"), 0,
     "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 \xE2\x82\xAC"
     "5 and a long line to wrap",
     TEXT_LOAD_NOT_8BIT, late_outsider("\xF0\x9F\x98\x80\n")},
    {"an outsider in a line cut by a read", outsider_in_a_cut_line(), 0, "x", TEXT_LOAD_NOT_8BIT,
     outsider_in_a_cut_line()},
    {"broken after many reads, with a byte-order mark", "\xEF\xBB\xBF" + late_outsider("\xE9\n"), 0,
     "\xEF\xBB\xBF"
     "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 \xE2\x82\xAC"
     "5 and a long line to wrap",
     0, "\xEF\xBB\xBF" + late_outsider("\xE9\n")},
};

TEST_F(TextForm, FilesComeBackAsTheyCameWrapOnAndOff)
{
    for (const round_trip& c : ROUND_TRIPS) {
        for (int wrap = 0; wrap <= 1; wrap++) {
            for (int dos = 0; dos <= 1; dos++) {
                SCOPED_TRACE(std::string(c.name) + (wrap ? ", wrap on" : ", wrap off") +
                             (dos ? ", Dos mode" : ""));
                active_settings.wrap_mode = wrap;
                active_settings.wrap_w = 12;
                active_settings.dos_mode = dos;
                ASSERT_EQ(load(c.bytes), 0);
                EXPECT_EQ(text_form_utf8(), c.utf8);
                EXPECT_EQ(text_load_changes(), c.changes);
                std::string doc = lines();
                if (!wrap) {
                    EXPECT_EQ(doc.substr(0, doc.find('|')), c.first);
                }
                EXPECT_EQ(dumped(), c.saved);
            }
        }
    }
}

// Every character of the set but the control codes, with tabs, in lines
// of all lengths, more than two reads of the loader; with a line longer
// than a line may be, if asked.
std::string every_character_text(bool long_line)
{
    std::string line, text;
    for (int b = 32; b < 256; b++)
        line += (char)b;
    line += '\t';
    for (int i = 0; text.size() < 150000; i++)
        text += line.substr((size_t)i % line.size()) + line.substr(0, (size_t)i % 7) + "\n";
    if (long_line)
        text += std::string(MAX_LINE_LEN + 10, '\xE9') + "\n";
    return text + line;
}

std::string utf8_of(const std::string& bytes)
{
    std::string out(bytes.size() * 3 + 1, '\0');
    size_t taken = 0;
    out.resize(form_encode((const unsigned char*)bytes.data(), bytes.size(), (unsigned char*)&out[0],
                           out.size(), &taken));
    return out;
}

// The text in UTF-8 after a few bytes of ASCII, so that its characters fall
// across the loader's reads at every place in them, loads as the text (the
// long line split) and saves back as UTF-8; a character the set lacks
// before, at or after the end of the first read makes it all come back as
// the bytes of the file.
TEST_F(TextForm, UTF8AcrossReadsLoadsAsItsCharacters)
{
    std::string text = every_character_text(true);
    const std::string utf8 = utf8_of(text);
    text.insert(text.find(std::string(MAX_LINE_LEN, '\xE9')) + MAX_LINE_LEN, "\n");
    std::string document = text; // its lines joined by "|"
    for (char& c : document)
        if (c == '\n')
            c = '|';
    const std::string plain = utf8_of(every_character_text(false));
    active_settings.wrap_mode = 0;
    active_settings.expand_tab = 0;
    active_settings.dos_mode = 0;
    for (int shift = 0; shift < 4; shift++) {
        SCOPED_TRACE("shifted by " + std::to_string(shift));
        const std::string ascii((size_t)shift, 'a');
        ASSERT_EQ(load(ascii + utf8), 0);
        EXPECT_EQ(text_form_utf8(), 1);
        EXPECT_EQ(text_load_changes(), TEXT_LOAD_SPLIT);
        EXPECT_TRUE(lines() == ascii + document);
        EXPECT_TRUE(dumped() == ascii + utf8_of(text));
        for (size_t at : {(size_t)65536 - 2, (size_t)65536, (size_t)65537}) {
            SCOPED_TRACE("outsider at " + std::to_string(at));
            std::string file = ascii + plain;
            while ((file[at] & 0xC0) == 0x80) // not inside a character
                at++;
            file.insert(at, "\xCE\xB1");
            ASSERT_EQ(load(file), 0);
            EXPECT_EQ(text_form_utf8(), 0);
            EXPECT_EQ(text_load_changes(), TEXT_LOAD_NOT_8BIT);
            EXPECT_TRUE(dumped() == file);
        }
    }
}

// A save puts a line and its line end straight into its write buffer when
// they fit, and in pieces around the buffer's end otherwise: short lines of
// every length, so that the buffer's end falls at every place in a line, its
// encoding and its line end, come back as they were, in each form.
TEST_F(TextForm, LinesAcrossTheWriteBufferComeBackAsTheyWere)
{
    struct form_case {
        const char* name;
        bool utf8;
        const char* end;
    };
    const form_case cases[] = {{"UTF-8, LF", true, "\n"},
                               {"UTF-8, CR LF", true, "\r\n"},
                               {"8-bit, LF", false, "\n"},
                               {"8-bit, CR LF", false, "\r\n"}};
    const std::string letters = "a\xE9\x80z\x93 \xFF\t"; // ASCII, accents, a tab, 3-byte characters
    active_settings.wrap_mode = 0;
    active_settings.expand_tab = 0;
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        for (int i = 0; file.size() < 3 * 65536; i++) {
            std::string line;
            for (int k = 0; k < i % 41; k++)
                line += letters[(size_t)(i + k) % letters.size()];
            file += (c.utf8 ? utf8_of(line) : line) + c.end;
        }
        ASSERT_EQ(load(file), 0);
        ASSERT_EQ(text_form_utf8(), c.utf8 ? 1 : 0);
        EXPECT_TRUE(dumped() == file);
    }
}

TEST_F(TextForm, ATypedAccentIsSavedInTheFilesForm)
{
    struct typing {
        const char* name;
        std::string bytes; // the file, or "" for a new document
        int utf8_text;     // the setting
        std::string saved; // after typing e with acute at the end
    };
    const typing cases[] = {
        {"UTF-8 file", "caf\xC3\xA8\n", 0, "caf\xC3\xA8\xC3\xA9\n"},
        {"Latin-1 file", "caf\xE8\n", 1, "caf\xE8\xE9\n"},
        {"ASCII file, UTF-8 text", "cafe\n", 1, "cafe\xC3\xA9\n"},
        {"ASCII file, 8-bit text", "cafe\n", 0, "cafe\xE9\n"},
        {"new document, UTF-8 text", "", 1, "\xC3\xA9\r\n"},
        {"new document, 8-bit text", "", 0, "\xE9\r\n"},
    };
    for (const typing& c : cases) {
        SCOPED_TRACE(c.name);
        active_settings.utf8_text = c.utf8_text;
        active_settings.wrap_mode = 0;
        if (c.bytes.empty())
            doc_new();
        else
            ASSERT_EQ(load(c.bytes), 0);
        cursor_line_end();
        edit_insert(0xC3A9); // the keyboard's code for e with acute
        EXPECT_EQ(dumped(), c.saved);
    }
}

TEST_F(TextForm, DosModeChoosesOnlyForFilesWithoutLineEnds)
{
    active_settings.wrap_mode = 0;
    for (int dos = 0; dos <= 1; dos++) {
        SCOPED_TRACE(dos);
        active_settings.dos_mode = dos;
        const char* end = dos ? "\r\n" : "\n";
        ASSERT_EQ(load("one line"), 0);
        cursor_line_end();
        edit_newline();
        edit_insert('x');
        EXPECT_EQ(dumped(), std::string("one line") + end + "x");
        ASSERT_EQ(load("a\nb\n"), 0);
        EXPECT_EQ(dumped(), "a\nb\n");
        doc_new();
        edit_insert('y');
        EXPECT_EQ(dumped(), std::string("y") + end);
    }
}

TEST_F(TextForm, AFailedLoadKeepsTheDocumentsForm)
{
    active_settings.wrap_mode = 0;
    ASSERT_EQ(load("caf\xC3\xA9\n"), 0);
    ASSERT_NE(text_load((dir + "/missing.txt").c_str()), 0);
    EXPECT_EQ(text_form_utf8(), 1);
    EXPECT_EQ(dumped(), "caf\xC3\xA9\n");
}

} // namespace
