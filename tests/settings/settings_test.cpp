// Settings defaults, the config file reader and its atomic writer, in a
// temporary program directory.
#include "settings/settings.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <dirent.h>

namespace {

// One row of a reading test. The member pointer picks which int of the settings to compare, so a
// single table can check different fields.
struct read_case {
    const char* name;
    const char* text;
    int settings_record::*field;
    int expected;
};

class Settings : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("settings");
        settings_zero();
        // Must come before settings_defaults(), which builds the default text directory from
        // app_dir.
        std::snprintf(app_dir, sizeof app_dir, "%s", dir.c_str());
        settings_defaults();
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string cfg() const
    {
        return dir + "/inkquill.cfg";
    }
    // Reads text over the defaults as the config file and checks one field.
    void expect_read(const read_case& c, const std::string& text)
    {
        SCOPED_TRACE(c.name);
        // Starting from the defaults again keeps one row's values from leaking into the next.
        // config_read() must return 0 even when the text holds malformed lines: a bad line is
        // passed over, not a failed load.
        settings_defaults();
        EXPECT_EQ(read_text(text), 0);
        EXPECT_EQ(active_settings.*c.field, c.expected);
    }
    int read_text(const std::string& text)
    {
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(file_write(cfg(), text));
        return config_read();
    }
    // Files in the directory other than the config file, hidden ones
    // included (temporary files left behind).
    int stray_files()
    {
        int n = 0;
        DIR* d = opendir(dir.c_str());
        // Only regular files count, so directories that a test makes here do not look like
        // leftovers.
        while (dirent* e = readdir(d))
            n += e->d_type == DT_REG && std::strcmp(e->d_name, "inkquill.cfg") != 0;
        closedir(d);
        return n;
    }
    std::string dir;
};

// The exact text and line order config_write() gives for the defaults. The kio_txtdir line comes
// after these and is added by the test, as it depends on the temporary directory.
const char* const default_lines =
    "dos_mode=1\nexpand_tab=0\nfg_color=1\nscreen_w=53\nscreen_h=24\n"
    "wrap_mode=1\nwrap_w=53\nbg_color=16\ntab_stop=4\nkio_font_size=0\n"
    "kio_cpu_clock=500\ntransparent=1\nmove_on_text=1\nutf8_text=0\ncompletion=3\ndictionary=0\n";

TEST_F(Settings, Defaults)
{
    const settings_record& s = active_settings;
    EXPECT_EQ(s.cpu_clock, 500);
    EXPECT_EQ(s.font_size, 0);
    EXPECT_EQ(s.transparent, 1);
    EXPECT_EQ(s.dos_mode, 1);
    EXPECT_EQ(s.expand_tab, 0);
    EXPECT_EQ(s.tab_stop, 4);
    EXPECT_EQ(s.fg_color, 1);
    EXPECT_EQ(s.bg_color, 16);
    EXPECT_EQ(s.screen_w, 53);
    EXPECT_EQ(s.screen_h, 24);
    EXPECT_EQ(s.wrap_w, 53);
    EXPECT_EQ(s.wrap_mode, 1);
    EXPECT_EQ(s.move_on_text, 1);
    EXPECT_EQ(s.utf8_text, 0);
    EXPECT_EQ(s.completion, 3);
    EXPECT_EQ(s.dictionary, 0);
    EXPECT_EQ(std::string(text_dir), dir + "/txt/");
}

TEST_F(Settings, MissingFileChangesNothing)
{
    // 7 is not the default, so a reader that reset the settings before failing to open the file
    // would be caught.
    active_settings.fg_color = 7;
    EXPECT_EQ(config_read(), 1);
    EXPECT_EQ(active_settings.fg_color, 7);
}

TEST_F(Settings, ReadingLines)
{
    // Case is ignored in keys but blanks are not: "fg_color " is an unknown key, so that row keeps
    // the default 1. Rows expecting a default check that a line is ignored; the others use values
    // that differ from it.
    const read_case cases[] = {
        {"key case is ignored", "FG_COLOR=3\n", &settings_record::fg_color, 3},
        {"blanks around the key match nothing", "fg_color = 3\n", &settings_record::fg_color, 1},
        {"comment", "#fg_color=3\n", &settings_record::fg_color, 1},
        {"no equals sign", "fg_color 3\n", &settings_record::fg_color, 1},
        {"sign before the number", "screen_w=+40\n", &settings_record::screen_w, 40},
        {"last of two wins", "dos_mode=0\ndos_mode=1\ndos_mode=0\n", &settings_record::dos_mode, 0},
        {"CR LF", "wrap_w=40\r\nfg_color=5\r\n", &settings_record::wrap_w, 40},
        {"CR LF second line", "wrap_w=40\r\nfg_color=5\r\n", &settings_record::fg_color, 5},
        {"no final line end", "kio_cpu_clock=250", &settings_record::cpu_clock, 250},
        {"unknown key", "colour=3\n", &settings_record::fg_color, 1},
    };
    for (const auto& c : cases)
        expect_read(c, c.text);
}

// A value must be a whole decimal number that fits an int; anything else
// leaves the setting as it was, as the file's own comment promises.
TEST_F(Settings, MalformedValuesKeepTheDefault)
{
    // Number parsing is strict on both sides: a leading or trailing blank spoils the value just as
    // letters do. A number too big for an int is malformed and keeps the default, unlike one that
    // fits an int but is out of range, which is brought to the nearest limit.
    const read_case cases[] = {
        {"empty value", "tab_stop=\n", &settings_record::tab_stop, 4},
        {"a word", "tab_stop=four\n", &settings_record::tab_stop, 4},
        {"a colour name", "fg_color=black\n", &settings_record::fg_color, 1},
        {"empty width", "wrap_w=\n", &settings_record::wrap_w, 53},
        {"digits then junk", "screen_w=40abc\n", &settings_record::screen_w, 53},
        {"a blank before the number", "screen_h= 12\n", &settings_record::screen_h, 24},
        {"a blank after the number", "screen_h=12 \n", &settings_record::screen_h, 24},
        {"a sign alone", "screen_h=-\n", &settings_record::screen_h, 24},
        {"beyond an int", "kio_cpu_clock=99999999999999\n", &settings_record::cpu_clock, 500},
        {"a malformed line does not stop the rest", "tab_stop=x\nfg_color=3\n", &settings_record::fg_color,
         3},
    };
    for (const auto& c : cases)
        expect_read(c, c.text);
}

// A line longer than the reader takes is skipped whole: its tail is never
// taken for a setting of its own.
TEST_F(Settings, OverlongLinesAreSkippedWhole)
{
    // The key and equals sign take 14 bytes, the zeros CONFIG_LINE_MAX - 15 and the 7 one, which
    // makes exactly CONFIG_LINE_MAX. The leading zeros stretch the line without changing the
    // value, so it reads as 7.
    const std::string longest = "kio_cpu_clock=" + std::string(CONFIG_LINE_MAX - 15, '0') + "7";
    ASSERT_EQ(longest.size(), (size_t)CONFIG_LINE_MAX);
    // The 511 bytes of filler put "fg_color=5" where a reader taking 511 bytes at a time would
    // begin its next piece and mistake the tail for a setting. The CR LF row shows that the line
    // end does not count towards the limit.
    const struct {
        const char* name;
        std::string text;
        int settings_record::*field;
        int expected;
    } cases[] = {
        {"a long comment ending in a setting", "#" + std::string(520, 'x') + "wrap_w=30\n",
         &settings_record::wrap_w, 53},
        {"a long line ending in a setting", std::string(511, 'x') + "fg_color=5\n",
         &settings_record::fg_color, 1},
        {"the longest line is read", longest + "\n", &settings_record::cpu_clock, 7},
        {"the longest line with CR LF is read", longest + "\r\n", &settings_record::cpu_clock, 7},
        {"one byte more is skipped", "0" + longest + "\n", &settings_record::cpu_clock, 500},
        {"the line after a skipped one is read", std::string(600, 'x') + "\nfg_color=5\n",
         &settings_record::fg_color, 5},
    };
    // The row's text is passed separately because it is a built std::string; expect_read() does
    // not use c.text, so nullptr is fine there.
    for (const auto& c : cases)
        expect_read({c.name, nullptr, c.field, c.expected}, c.text);
}

TEST_F(Settings, ValuesThatWouldIndexOutsideATableAreBroughtIntoRange)
{
    // Limits seen here: font 0 to 7, tab stop 1 to 10, columns and rows 1 to 100000, text colour
    // at most 16, background at least 0. The wrap width is also held to the smaller of screen_w
    // and the font's own columns: 53 becomes 40 with screen_w=40, and 20 with font 7. The lowest
    // int still fits an int, so it is clamped to 0 rather than ignored as malformed.
    const read_case cases[] = {
        {"font too high", "kio_font_size=9\n", &settings_record::font_size, 7},
        {"font negative", "kio_font_size=-1\n", &settings_record::font_size, 0},
        {"text colour too high", "fg_color=40\n", &settings_record::fg_color, 16},
        {"background negative", "bg_color=-5\n", &settings_record::bg_color, 0},
        {"wrap width zero", "wrap_w=0\n", &settings_record::wrap_w, 1},
        {"columns negative", "screen_w=-3\n", &settings_record::screen_w, 1},
        {"rows zero", "screen_h=0\n", &settings_record::screen_h, 1},
        {"tab stop too high", "tab_stop=50\n", &settings_record::tab_stop, 10},
        {"tab stop zero would make a typed TAB vanish", "tab_stop=0\n", &settings_record::tab_stop, 1},
        {"tab stop negative", "tab_stop=-2\n", &settings_record::tab_stop, 1},
        {"rows that would overflow a page move", "screen_h=2147483647\n", &settings_record::screen_h, 100000},
        {"columns that would overflow", "screen_w=2147483647\n", &settings_record::screen_w, 100000},
        {"wrap width beyond a line: to the columns shown", "wrap_w=2147483647\n", &settings_record::wrap_w,
         53},
        {"lowest int", "kio_font_size=-2147483648\n", &settings_record::font_size, 0},
        {"columns above the screen stay", "screen_w=60\n", &settings_record::screen_w, 60},
        {"toggles stay as read", "wrap_mode=7\n", &settings_record::wrap_mode, 7},
        // Wrapped text must fit the columns shown.
        {"wrap width above the columns", "screen_w=40\nwrap_w=53\n", &settings_record::wrap_w, 40},
        {"wrap width above the font's columns", "kio_font_size=7\nwrap_w=53\n", &settings_record::wrap_w, 20},
        {"wrap width within the columns stays", "screen_w=40\nwrap_w=30\n", &settings_record::wrap_w, 30},
    };
    for (const auto& c : cases)
        expect_read(c, c.text);
}

TEST_F(Settings, TextDirectory)
{
    // The two trailing blanks are part of the directory's real name. It has to exist, because the
    // reader replaces a directory it cannot find with the default one.
    ASSERT_EQ(mkdir((dir + "/docs  ").c_str(), 0755), 0);
    struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {"kio_txtdir=/no/such/dir/\n", dir + "/txt/"},
        {"kio_txtdir=" + dir + "/docs  \n", dir + "/docs  "}, // trailing blanks are part of it
        {"KIO_TXTDIR=" + dir + "\r\n", dir},
    };
    for (const auto& c : cases) {
        settings_defaults();
        // Set after the defaults so that the first row proves the reader itself falls back to the
        // txt directory; otherwise the value left by settings_defaults() would pass the check.
        std::snprintf(text_dir, sizeof text_dir, "unchanged");
        EXPECT_EQ(read_text(c.line), 0);
        EXPECT_EQ(std::string(text_dir), c.expected) << c.line;
    }
}

TEST_F(Settings, WriteThenReadRoundTrip)
{
    std::snprintf(app_dir, sizeof app_dir, "%s", dir.c_str());
    settings_defaults();
    ASSERT_EQ(config_write(), 0);
    EXPECT_EQ(file_read(cfg()), std::string(default_lines) + "kio_txtdir=" + dir + "/txt/\n");
    EXPECT_EQ(stray_files(), 0);

    // The values go in by position, so reordering the fields of settings_record changes which
    // setting gets which number. They must lie within the reader's limits, or they would come back
    // altered.
    active_settings = {123, 5, 0, 0, 1, 8, 3, 12, 30, 12, 25, 0, 0, 1, 5, 2};
    std::snprintf(text_dir, sizeof text_dir, "%s", dir.c_str());
    ASSERT_EQ(config_write(), 0);
    settings_record written = active_settings;
    // Wipes the values just written, so that only config_read() can bring them back.
    settings_defaults();
    ASSERT_EQ(config_read(), 0);
    // Compares the whole record at once, so a field lost on the way shows up without being named
    // here, provided its value differs from the default.
    EXPECT_EQ(std::memcmp(&active_settings, &written, sizeof written), 0);
    EXPECT_EQ(std::string(text_dir), dir);
}

// The writer never writes a line the reader would skip: a text directory too
// long for one line is refused, and the old file stays.
TEST_F(Settings, WriteRefusesATextDirectoryTheReaderCouldNotReadBack)
{
    // An existing directory whose "kio_txtdir=" line is exactly the longest
    // the reader takes, and one a byte longer.
    const size_t longest = (size_t)CONFIG_LINE_MAX - std::strlen("kio_txtdir=");
    std::string deep = dir;
    // The path is built from nested directories because a single name is limited in length,
    // commonly to 255 bytes. Each step adds 101 bytes and stops short of the target; the last name
    // fills the rest. For example, with a target of 500 and a start of 20, four steps reach 424,
    // and a slash and 75 letters make 500.
    while (deep.size() + 101 < longest) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    deep += "/" + std::string(longest - deep.size() - 1, 'e');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    ASSERT_EQ(deep.size(), longest);
    // This directory exists too, so the refusal can only come from its length and not from a
    // missing directory. text_dir must have room for it whole: cut by one byte it would name the
    // accepted directory again.
    std::string deeper = deep + "f";
    ASSERT_EQ(mkdir(deeper.c_str(), 0755), 0);

    std::snprintf(text_dir, sizeof text_dir, "%s", deep.c_str());
    ASSERT_EQ(config_write(), 0);
    settings_defaults();
    ASSERT_EQ(config_read(), 0);
    EXPECT_EQ(std::string(text_dir), deep);

    const std::string before = file_read(cfg());
    std::snprintf(text_dir, sizeof text_dir, "%s", deeper.c_str());
    // A changed setting makes any rewrite visible: if the writer replaced the file despite the
    // refusal, the text would no longer equal the copy taken before.
    active_settings.fg_color = 9;
    EXPECT_EQ(config_write(), 1);
    EXPECT_EQ(file_read(cfg()), before);
    EXPECT_EQ(stray_files(), 0);
}

// A config file that is a directory, or cannot be read to its end, is a
// failed load: the settings stay as they were.
TEST_F(Settings, UnreadableFileIsAFailedLoad)
{
    // A directory in the config file's place makes the load fail even though the path exists.
    // text_dir must keep its value as well, so the fallback to the default directory must not run
    // on a failed load.
    ASSERT_EQ(mkdir(cfg().c_str(), 0755), 0);
    active_settings.fg_color = 7;
    std::snprintf(text_dir, sizeof text_dir, "kept");
    EXPECT_EQ(config_read(), 1);
    EXPECT_EQ(active_settings.fg_color, 7);
    EXPECT_EQ(std::string(text_dir), "kept");
}

TEST_F(Settings, WriteKeepsThePermissionBits)
{
    ASSERT_TRUE(file_write(cfg(), "fg_color=2\n"));
    // 0600 is narrower than the mode a new file usually gets, so the writer must carry the old
    // bits over when it replaces the file.
    ASSERT_EQ(chmod(cfg().c_str(), 0600), 0);
    ASSERT_EQ(config_write(), 0);
    struct stat st;
    ASSERT_EQ(stat(cfg().c_str(), &st), 0);
    // The mask drops the file type from st_mode and leaves the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(Settings, FailedWriteLeavesTheOldFile)
{
    // The comment line is one the writer would not produce, so finding it again shows the old file
    // itself survived, not a rewrite of the same setting.
    const std::string old = "fg_color=2\n# my notes\n";
    ASSERT_TRUE(file_write(cfg(), old));
    int result;
    {
        // 16 bytes are too few for even the first two lines of the defaults, which take 11 + 13 =
        // 24. The block destroys the limit object before the checks, so only config_write() runs
        // under it.
        file_size_limit full(16);
        ASSERT_TRUE(full.ok);
        result = config_write();
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(file_read(cfg()), old);
    EXPECT_EQ(stray_files(), 0);
}

TEST_F(Settings, WriteIntoADirectoryThatIsAFileFails)
{
    ASSERT_TRUE(file_write(dir + "/plain", "x"));
    // The config path now runs through a regular file, so it can be neither created nor opened.
    // The next test's SetUp() points app_dir back to a directory.
    std::snprintf(app_dir, sizeof app_dir, "%s/plain", dir.c_str());
    EXPECT_EQ(config_write(), 1);
    EXPECT_EQ(config_read(), 1);
    EXPECT_EQ(file_read(dir + "/plain"), "x");
}

// The text area the settings screen offers for each font, and the widest
// wrap width in a view of 30 columns.
TEST_F(Settings, TextAreaOfEachFont)
{
    // Each row is indexed by font and holds its columns, its rows and the wrap limit for a view of
    // 30. That limit is the smaller of the view and the font's columns: min(53, 30) = 30 for font
    // 0, but min(20, 30) = 20 for font 7.
    const int bounds[8][3] = {{53, 24, 30}, {40, 30, 30}, {40, 30, 30}, {40, 24, 30},
                              {40, 20, 30}, {40, 17, 30}, {40, 15, 30}, {20, 10, 20}};
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(settings_max_columns(f), bounds[f][0]) << f;
        EXPECT_EQ(settings_max_rows(f), bounds[f][1]) << f;
        EXPECT_EQ(settings_wrap_limit(f, 30), bounds[f][2]) << f;
    }
}

} // namespace
