// Path joining into fixed buffers.
#include "util/path.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// Checks path_join by its result, 0 for a path that fits and 1 for one that does not, and by the
// text left in the output buffer.
TEST(PathJoin, AddsTheSeparatorOnlyWhenMissing)
{
    struct {
        const char* dir;
        const char* name;
        const char* joined;
    } cases[] = {{"/mnt/sd/txt/", "a.txt", "/mnt/sd/txt/a.txt"},
                 {"/mnt/sd/txt", "newfile.txt", "/mnt/sd/txt/newfile.txt"},
                 {"", "a.txt", "a.txt"},
                 {"/", "a", "/a"}};
    char out[512];
    for (const auto& c : cases) {
        EXPECT_EQ(path_join(out, sizeof out, c.dir, c.name), 0);
        EXPECT_STREQ(out, c.joined);
    }
    // 500 + 1 + 14 characters and the terminator need 516 bytes, over the 512 of out; the failed
    // join must leave an empty string, not a cut path.
    std::string long_dir(500, 'd');
    EXPECT_EQ(path_join(out, sizeof out, long_dir.c_str(), "0123456789.txt"), 1);
    EXPECT_STREQ(out, "");
    std::string fits(512 - 3, 'd'); // dir, "/", one letter, terminator
    EXPECT_EQ(path_join(out, sizeof out, fits.c_str(), "x"), 0);
    EXPECT_EQ(std::strlen(out), (size_t)511);
}

TEST(PathJoin, JoinsInPlace)
{
    // A directory or name that already lies in the output buffer.
    char out[64] = "/mnt/sd/txt";
    EXPECT_EQ(path_join(out, sizeof out, out, "a.txt"), 0);
    EXPECT_STREQ(out, "/mnt/sd/txt/a.txt");
    char name[64] = "b.txt";
    // The name sits where the directory has to go, so it must move 3 bytes along before "/x/" is
    // written over it.
    EXPECT_EQ(path_join(name, sizeof name, "/x/", name), 0);
    EXPECT_STREQ(name, "/x/b.txt");
}

} // namespace
