// Finding the keyboard skins on disk and choosing one, in real directories.
#include "keyboard/skin.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Builds real directories under a temporary folder and checks which skin names are found, in what
// order, and which one is chosen. The folder has to be filled before the call that reads it.
// skin_list_subdirs fills the caller's array up to a limit and returns the count, while skin_scan
// leaves its result in the shared skin_names, skin_count and skin_index. Names come back with a
// slash at the end, and the base given to make_dirs must end in one too, because the name is
// appended directly.
void make_dirs(const std::string& base, const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        ASSERT_EQ(mkdir((base + n).c_str(), 0755), 0) << n;
}

// The count may come from the very call that fills the array: arguments are evaluated before the
// rows are read here.
std::vector<std::string> names_of(char names[][OSK_SKIN_NAME_SIZE], int count)
{
    return std::vector<std::string>(names, names + count);
}

class SkinScan : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = tmp_dir_make("skin-scan");
        ASSERT_EQ(mkdir((dir + "/graphics").c_str(), 0755), 0);
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string graphics() const
    {
        return dir + "/graphics/";
    }
};

// The plain file and the dot directory are left out. "blue/" sorts first, yet the index is 1, as
// "Default/" is preferred.
TEST_F(SkinScan, DefaultIsPreferredWhateverItsCase)
{
    make_dirs(graphics(), {"blue", "Default", ".svn"});
    ASSERT_TRUE(file_write(graphics() + "readme", "not a skin\n"));
    char names[8][OSK_SKIN_NAME_SIZE];
    EXPECT_EQ(names_of(names, skin_list_subdirs(graphics().c_str(), 8, names)),
              (std::vector<std::string>{"blue/", "Default/"}));
    EXPECT_EQ(skin_scan(graphics().c_str()), 2);
    EXPECT_EQ(names_of(skin_names, skin_count), (std::vector<std::string>{"blue/", "Default/"}));
    EXPECT_EQ(skin_index, 1);
}

TEST_F(SkinScan, WithoutDefaultTheFirstInOrderIsChosen)
{
    make_dirs(graphics(), {"zeta", "Alpha"});
    EXPECT_EQ(skin_scan(graphics().c_str()), 2);
    EXPECT_EQ(names_of(skin_names, skin_count), (std::vector<std::string>{"Alpha/", "zeta/"}));
    EXPECT_EQ(skin_index, 0);
}

// Whatever order the directory gives them in, the names come out in the
// listings' order: case ignored, a byte of 0x80 or above before ASCII.
TEST_F(SkinScan, NamesSortAsTheBrowserSortsThem)
{
    make_dirs(graphics(), {"delta", "Charlie", "\xe9t\xe9", "bravo", "ALPHA", "echo", "alpha_2"});
    char names[8][OSK_SKIN_NAME_SIZE];
    EXPECT_EQ(names_of(names, skin_list_subdirs(graphics().c_str(), 8, names)),
              (std::vector<std::string>{"\xe9t\xe9/", "ALPHA/", "alpha_2/", "bravo/", "Charlie/", "delta/",
                                        "echo/"}));
}

TEST_F(SkinScan, LinksFilesAndLimit)
{
    make_dirs(graphics(), {"c", "b", "a"});
    ASSERT_EQ(symlink((graphics() + "a").c_str(), (graphics() + "link").c_str()), 0);
    ASSERT_TRUE(file_write(graphics() + "file", ""));
    char names[3][OSK_SKIN_NAME_SIZE];
    EXPECT_EQ(names_of(names, skin_list_subdirs(graphics().c_str(), 3, names)),
              (std::vector<std::string>{"a/", "b/", "c/"}));
    // The limit caps the result although three directories exist. A missing folder or a plain file
    // gives 0, not an error code.
    EXPECT_EQ(skin_list_subdirs(graphics().c_str(), 2, names), 2);
    EXPECT_EQ(skin_list_subdirs((dir + "/missing/").c_str(), 3, names), 0);
    EXPECT_EQ(skin_list_subdirs((graphics() + "file").c_str(), 3, names), 0);
}

} // namespace
