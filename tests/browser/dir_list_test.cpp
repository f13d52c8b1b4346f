// Directory listings of real temporary directories.
#include "browser/dir_list.h"

#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Fills a temporary directory with known names, lists it with list_directory and compares the
// global entry_table with the expected display order. SetUp zeroes the table, sets browse_mode to
// 1 and makes a new directory, so no test sees another's entries. The tests then create names with
// make_dirs and make_files and read the result back through listing(). dir ends in '/', so a name
// can be appended to it directly and it can be passed on as the path.
class DirList : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override
    {
        browse_mode = 1;
        std::memset(&entry_table, 0, sizeof entry_table);
        dir = tmp_dir_make("dir-list") + "/";
    }
    void TearDown() override
    {
        // A test may leave another mode behind (the last one tried below is -1), and the variable
        // outlives the fixture.
        browse_mode = 1;
        tmp_dir_remove(dir);
    }
    void make_dirs(const std::vector<std::string>& names)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the message
        // names the entry that could not be made.
        for (const std::string& n : names)
            ASSERT_EQ(mkdir((dir + n).c_str(), 0755), 0) << n;
    }
    void make_files(const std::vector<std::string>& names)
    {
        for (const std::string& n : names)
            ASSERT_TRUE(file_write(dir + n, "x")) << n;
    }
    static std::vector<std::string> listing()
    {
        std::vector<std::string> out;
        // Reads through the order pointers, since display order lives there and not in the slots.
        for (int i = 0; i < entry_table.entry_count; i++)
            out.push_back(entry_table.order[i]->name);
        return out;
    }
    // Entries after the first `from` are in order.
    static void expect_sorted(int from)
    {
        // Asks only that no entry comes before its predecessor, so neighbours with equal keys
        // pass.
        for (int i = from + 1; i < entry_table.entry_count; i++)
            EXPECT_FALSE(entry_before(entry_table.order[i], entry_table.order[i - 1]))
                << entry_table.order[i - 1]->name << " then " << entry_table.order[i]->name;
    }
};

TEST_F(DirList, ParentThenDirectoriesThenFilesByName)
{
    // The names starting with a dot must not be listed, though ".." still comes first. Case is
    // ignored: "docs/" precedes "Music/" although 'M' (0x4D) is less than 'd' (0x64).
    make_dirs({"docs", "Music", ".hdir", "a dir"});
    make_files({"Zebra", "apple", "zz", ".hidden", "..x", "0start"});
    list_directory(dir.c_str());
    EXPECT_EQ(listing(), (std::vector<std::string>{"..", "a dir/", "docs/", "Music/", "0start", "apple",
                                                   "Zebra", "zz"}));
    EXPECT_EQ(entry_table.order[0], &entry_table.slots[0]);
    EXPECT_EQ(entry_table.order[0]->type, ENTRY_DIR);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(entry_table.order[i]->type, ENTRY_DIR);
}

TEST_F(DirList, EqualKeysStayTogether)
{
    make_files({"readme.txt", "README.TXT", "b", "a"});
    list_directory(dir.c_str());
    std::vector<std::string> got = listing();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1], "a");
    EXPECT_EQ(got[2], "b");
    // Both names fold to the key README.TXT, so either may come first; sorting the pair makes the
    // check independent of that.
    std::vector<std::string> pair = {got[3], got[4]};
    std::sort(pair.begin(), pair.end());
    EXPECT_EQ(pair, (std::vector<std::string>{"README.TXT", "readme.txt"}));
}

TEST_F(DirList, ShiftJisAndHighBytes)
{
    // Bytes compare as signed: 0x82 is -126 and 0xE9 is -23, both before 'A' (65). The byte after
    // the lead byte 0x82 is not folded, so 0x41 sorts before 0x61; folded, the two names would
    // have equal keys.
    make_files({"b", "\x82\x61", "\x82\x41", "A", "\xe9t\xe9"});
    list_directory(dir.c_str());
    EXPECT_EQ(listing(), (std::vector<std::string>{"..", "\x82\x41", "\x82\x61", "\xe9t\xe9", "A", "b"}));
}

TEST_F(DirList, OnlyDirectoriesUnlessBrowseModeIsOne)
{
    make_dirs({"sub", "Other"});
    make_files({"file", "z"});
    const int modes[] = {0, 2, -1};
    for (int mode : modes) {
        browse_mode = mode;
        list_directory(dir.c_str());
        EXPECT_EQ(listing(), (std::vector<std::string>{"..", "Other/", "sub/"})) << mode;
    }
}

TEST_F(DirList, LongestNamesKeepRoomForTheSlash)
{
    // 255 bytes is the longest name Linux file systems commonly allow. The directory's slash makes
    // it 256, and the terminator needs one more byte.
    std::string d(255, 'd'), f(255, 'f');
    make_dirs({d});
    make_files({f});
    list_directory(dir.c_str());
    EXPECT_EQ(listing(), (std::vector<std::string>{"..", d + "/", f}));
}

TEST_F(DirList, UnopenableDirectoryGivesOnlyTheParent)
{
    make_files({"plain"});
    const std::string paths[] = {dir + "missing/", dir + "plain/", dir + "plain"};
    for (const std::string& p : paths) {
        list_directory(p.c_str());
        EXPECT_EQ(listing(), (std::vector<std::string>{".."})) << p;
    }
    if (geteuid() != 0) { // root opens any directory
        make_dirs({"locked"});
        make_files({"locked/inside"});
        ASSERT_EQ(chmod((dir + "locked").c_str(), 0), 0);
        list_directory((dir + "locked/").c_str());
        EXPECT_EQ(listing(), (std::vector<std::string>{".."}));
        // Without its permissions back, the directory could not be read and emptied by the
        // cleanup.
        chmod((dir + "locked").c_str(), 0755);
    }
}

TEST_F(DirList, EmptyDirectory)
{
    list_directory(dir.c_str());
    EXPECT_EQ(listing(), (std::vector<std::string>{".."}));
}

TEST_F(DirList, RootHasNoParentEntry)
{
    list_directory("/");
    // An empty listing would let the loop below pass without checking anything.
    ASSERT_GT(entry_table.entry_count, 0);
    bool seen_file = false;
    for (int i = 0; i < entry_table.entry_count; i++) {
        const dir_entry* e = entry_table.order[i];
        EXPECT_NE(e->name[0], '.') << e->name;
        size_t len = std::strlen(e->name);
        // The slash and the directory type must go together, in both directions.
        EXPECT_EQ(e->type == ENTRY_DIR, len > 0 && e->name[len - 1] == '/') << e->name;
        if (e->type != ENTRY_DIR)
            seen_file = true;
        else
            EXPECT_FALSE(seen_file) << e->name << " after a file";
    }
    expect_sorted(0);
    // "usr" is a directory on every system this runs on.
    std::vector<std::string> got = listing();
    EXPECT_NE(std::find(got.begin(), got.end(), "usr/"), got.end());
}

// More entries than the table holds: the listing is the start of the whole
// directory in display order, whatever order the file system returns, with
// the directories made last among them still first. Less than full, or
// exactly full, nothing is cut.
TEST_F(DirList, FullTableKeepsTheFirstEntriesInDisplayOrder)
{
    struct table_case {
        const char* what;
        int files; // files f0000.. made in a scrambled order
        int dirs;  // directories d0.. made after them
        int cut;   // what list_directory says
    };
    // The parent entry takes one place, so ENTRY_MAX - 1 files fill the table exactly and one more
    // causes a cut.
    const table_case cases[] = {
        {"one short of full", ENTRY_MAX - 2, 0, 0},
        {"exactly full", ENTRY_MAX - 1, 0, 0},
        {"one over", ENTRY_MAX, 0, 1},
        {"far over, directories read last", 3000, 5, 1},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        tmp_dir_remove(dir);
        dir = tmp_dir_make("dir-list") + "/";
        std::vector<std::string> want;
        for (int i = 0; i < c.dirs; i++) {
            make_dirs({"d" + std::to_string(i)});
            want.push_back("d" + std::to_string(i) + "/");
        }
        for (int i = 0; i < c.files; i++) {
            char name[16];
            // The step 1237 reaches each number once as long as it shares no factor with the file
            // count. With 3000 files the order begins f0000, f1237, f2474, f0711.
            std::snprintf(name, sizeof name, "f%04d", (i * 1237) % c.files);
            int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            close(fd);
        }
        // Four padded digits make text order the same as number order.
        for (int i = 0; i < c.files; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "f%04d", i);
            want.push_back(name);
        }
        // Left out of the expected names: hidden files must not use up places, or the exactly full
        // case would report a cut.
        make_files({".a", ".b"});
        std::sort(want.begin(), want.begin() + c.dirs);
        // Leaves one place for "..", inserted next.
        if (want.size() > size_t(ENTRY_MAX - 1))
            want.resize(ENTRY_MAX - 1);
        want.insert(want.begin(), "..");
        EXPECT_EQ(list_directory(dir.c_str()), c.cut);
        EXPECT_EQ(listing(), want);
    }
}

TEST_F(DirList, EntryTypeWhenTheFileSystemReportsNone)
{
    make_dirs({"sub"});
    make_files({"file"});
    ASSERT_EQ(symlink((dir + "sub").c_str(), (dir + "link").c_str()), 0);
    // Checks that the separator is supplied when the path lacks one.
    std::string bare = dir.substr(0, dir.size() - 1); // without the trailing '/'
    struct type_case {
        std::string dir;
        const char* name;
        unsigned char reported;
        unsigned char type;
    };
    // A link is reported as a link here, not as its target, and a name that cannot be looked up
    // stays DT_UNKNOWN.
    const type_case cases[] = {
        {dir, "sub", DT_UNKNOWN, DT_DIR},
        {bare, "sub", DT_UNKNOWN, DT_DIR},
        {dir, "file", DT_UNKNOWN, DT_REG},
        {dir, "link", DT_UNKNOWN, DT_LNK},
        {dir, "missing", DT_UNKNOWN, DT_UNKNOWN},
        {dir, "file", DT_REG, DT_REG}, // a reported type is taken as it is
        {dir, "sub", DT_DIR, DT_DIR},
        {dir, "link", DT_LNK, DT_LNK},
        {std::string(2000, '/'), "tmp", DT_UNKNOWN, DT_UNKNOWN}, // path too long: a file
    };
    for (const type_case& c : cases)
        EXPECT_EQ(dir_entry_type(c.dir.c_str(), c.name, c.reported), c.type) << c.dir << c.name;
}

TEST_F(DirList, LinksAreListedAndSortedAsWhatTheyPointTo)
{
    make_dirs({"real"});
    make_files({"a", "m"});
    ASSERT_EQ(symlink((dir + "real").c_str(), (dir + "linkdir").c_str()), 0);
    ASSERT_EQ(symlink((dir + "a").c_str(), (dir + "linkfile").c_str()), 0);
    ASSERT_EQ(symlink((dir + "nothing").c_str(), (dir + "dangling").c_str()), 0);
    const std::vector<std::string> want = {"..", "linkdir/", "real/", "a", "dangling", "linkfile", "m"};
    // Every shuffle gives the same order: no two entries are unordered.
    for (int round = 0; round < 8; round++) {
        list_directory(dir.c_str());
        EXPECT_EQ(listing(), want) << "round " << round;
    }
    // A dangling link must become DT_REG: entry_before leaves different file types unordered, so a
    // remaining DT_LNK would have no fixed place among the files.
    EXPECT_EQ(dir_link_type(dir.c_str(), "linkdir"), DT_DIR);
    EXPECT_EQ(dir_link_type(dir.c_str(), "linkfile"), DT_REG);
    EXPECT_EQ(dir_link_type(dir.c_str(), "dangling"), DT_REG);
}

} // namespace
