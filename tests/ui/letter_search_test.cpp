// The browser's letter search over real directory listings.
#include "ui/browser_screen.h"

#include "browser/dir_list.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class LetterSearch : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("letters") + "/";
        browser.jump_index = -1;
        browser.jump_letter = 0;
        browse_mode = 1;
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    void list(const std::vector<std::string>& dirs, const std::vector<std::string>& files)
    {
        for (const auto& d : dirs)
            ASSERT_EQ(mkdir((dir + d).c_str(), 0755), 0);
        for (const auto& f : files)
            ASSERT_TRUE(file_write(dir + f, "x"));
        std::memset(&entry_table, 0, sizeof entry_table);
        list_directory(dir.c_str());
    }
    static std::string name(int i)
    {
        return i >= 0 ? entry_table.order[i]->name : "(none)";
    }
    // The names selected by a run of presses of one key code.
    static std::vector<std::string> presses(int code, int count)
    {
        std::vector<std::string> out;
        for (int k = 0; k < count; k++)
            out.push_back(name(find_by_letter(code, k > 0)));
        return out;
    }
    std::string dir;
};

TEST_F(LetterSearch, SameLetterWalksAdjacentMatchesThenStartsOver)
{
    list({}, {"apple", "apricot", "avocado", "banana"});
    std::vector<std::string> want = {"apple", "apricot", "avocado", "apple"};
    EXPECT_EQ(presses('a', 4), want);
    EXPECT_EQ(presses('A', 2), (std::vector<std::string>{"apple", "apricot"})) << "either case";
    EXPECT_EQ(name(find_by_letter('b', 1)), "banana") << "another letter starts afresh";
    EXPECT_EQ(find_by_letter('z', 0), -1);
    EXPECT_EQ(browser.jump_index, -1);
}

TEST_F(LetterSearch, RunInTheDirectoriesNeverReachesTheFiles)
{
    // .., Alpha/, attic/, bin/, apple: after the last A directory the walk
    // finds bin/ and starts over at the first match.
    list({"Alpha", "attic", "bin"}, {"apple"});
    std::vector<std::string> want = {"Alpha/", "attic/", "Alpha/", "attic/"};
    EXPECT_EQ(presses('a', 4), want);
}

TEST_F(LetterSearch, WalkChecksOnlyTheEntryRightAfterTheLastMatch)
{
    // With nothing between them, the run goes on from the directories into
    // the files; past the end of the list it starts over.
    list({"Alpha", "attic"}, {"apple", "axe"});
    std::vector<std::string> want = {"Alpha/", "attic/", "apple", "axe", "Alpha/"};
    EXPECT_EQ(presses('a', 5), want);
}

TEST_F(LetterSearch, NotContinuingAlwaysFindsTheFirstMatch)
{
    list({}, {"beta", "bravo"});
    EXPECT_EQ(name(find_by_letter('b', 0)), "beta");
    EXPECT_EQ(name(find_by_letter('b', 0)), "beta");
    EXPECT_EQ(name(find_by_letter('b', 1)), "bravo");
}

TEST_F(LetterSearch, Latin1ByteFindsNamesBeginningWithIt)
{
    list({}, {"\xE9t\xE9", "ete"});
    EXPECT_EQ(name(find_by_letter(0xE9, 0)), "\xE9t\xE9");
    EXPECT_EQ(name(find_by_letter('e', 0)), "ete");
}

} // namespace
