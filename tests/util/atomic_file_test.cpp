// The atomic file write on real files: the target is replaced whole or not
// at all, and no temporary file stays behind.
#include "util/atomic_file.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a directory set up before it and removed after it, so counting the names there
// reveals a leftover temporary file. Most tests go through replace, which opens, writes and
// commits in that order and returns 0 for success or 1 for failure; the abort test makes the calls
// itself. The outcome is then read back from disk with ordinary file calls.
class AtomicFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("atomic");
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    // Writes text to path through the atomic write; its result.
    static int replace(const std::string& path, const std::string& text)
    {
        // The same object serves every call, so an open must cope with whatever an earlier commit
        // or failed open left in it.
        static atomic_file f;
        if (atomic_open(f, path.c_str()) != 0)
            return 1;
        // The write's own result is not looked at here; a failed write has to show in what the
        // commit returns.
        atomic_write(f, text.data(), text.size());
        return atomic_commit(f);
    }
    // Names in the directory, hidden ones included.
    int entries()
    {
        int n = 0;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = readdir(d))
            n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
        closedir(d);
        return n;
    }
    std::string dir;
};

TEST_F(AtomicFile, ReplacesOrCreatesTheTargetAndKeepsItsMode)
{
    EXPECT_EQ(replace(dir + "/new.txt", "fresh"), 0);
    EXPECT_EQ(file_read(dir + "/new.txt"), "fresh");
    ASSERT_TRUE(file_write(dir + "/old.txt", "old"));
    // 0640 differs from mkstemp's 0600 and from the 0644 usual under umask 022, so a mode taken
    // from a new file would show.
    ASSERT_EQ(chmod((dir + "/old.txt").c_str(), 0640), 0);
    EXPECT_EQ(replace(dir + "/old.txt", "new"), 0);
    EXPECT_EQ(file_read(dir + "/old.txt"), "new");
    struct stat st;
    ASSERT_EQ(stat((dir + "/old.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 2);
}

TEST_F(AtomicFile, FollowsALinkToTheFileItNames)
{
    ASSERT_TRUE(file_write(dir + "/real.txt", "old"));
    ASSERT_EQ(symlink("real.txt", (dir + "/link.txt").c_str()), 0);
    EXPECT_EQ(replace(dir + "/link.txt", "new"), 0);
    EXPECT_EQ(file_read(dir + "/real.txt"), "new");
    struct stat st;
    // lstat looks at the link itself; a rename over the link's name would have left a regular file
    // there.
    ASSERT_EQ(lstat((dir + "/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(AtomicFile, RefusesWhatItMustNotReplace)
{
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(file_write(dir + "/plain", "x"));
    const struct {
        const char* why;
        std::string path;
    } cases[] = {
        {"a directory", dir + "/sub"},
        {"inside a file", dir + "/plain/name"},
        {"inside a missing directory", dir + "/none/name"},
        {"an empty path", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replace(c.path, "text"), 1) << c.why;
    EXPECT_EQ(file_read(dir + "/plain"), "x");
    EXPECT_EQ(entries(), 2);
}

TEST_F(AtomicFile, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    ASSERT_TRUE(file_write(dir + "/doc.txt", "old contents"));
    int result;
    {
        // 100 bytes cannot fit under a limit of 16. The limit object lives only in this block,
        // while result outlives it for the checks.
        file_size_limit full(16);
        ASSERT_TRUE(full.ok);
        result = replace(dir + "/doc.txt", std::string(100, 'n'));
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(file_read(dir + "/doc.txt"), "old contents");
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFile, AbortRemovesTheTemporary)
{
    atomic_file f;
    ASSERT_EQ(atomic_open(f, (dir + "/doc.txt").c_str()), 0);
    atomic_write(f, "x", 1);
    atomic_abort(f);
    EXPECT_FALSE(file_exists(dir + "/doc.txt"));
    EXPECT_EQ(entries(), 0);
}

} // namespace
