// The example scripts of docs/examples run as their comments say: each in a
// fresh program directory through inkquill-replay, with the exit status,
// replay.log and the files it writes checked.
#include "tests/support/replay_support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string EXAMPLES = std::string(IQ_SOURCE_DIR) + "/docs/examples/";

struct example_case {
    const char* script;                                     // file in docs/examples
    int status;                                             // inkquill-replay's exit status
    const char* log;                                        // replay.log afterwards
    std::vector<std::pair<const char*, std::string>> files; // files it leaves, and their bytes
    const char* shot;                                       // a picture it writes, or null
};

const example_case cases[] = {
    {"type-and-save.replay",
     0,
     "sleep 1\nchdir /usr/gp2x\nexec /usr/gp2x/gp2xmenu\nexit 0\n",
     {{"txt/newfile.txt", "hi\r\n"}, {"typed.txt", "hi\r\n"}},
     nullptr},
    {"touch-keys.replay", 3, "exit 3\n", {{"typed.txt", "cab\r\n"}}, "keys.png"},
    {"undo-redo.replay",
     3,
     "exit 3\n",
     {{"before.txt", "ab\r\n"}, {"undone.txt", "\r\n"}, {"redone.txt", "ab\r\n"}},
     nullptr},
};

TEST(Examples, EachRunsAsItsCommentsSay)
{
    for (const example_case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string script = file_read(EXAMPLES + c.script);
        ASSERT_FALSE(script.empty());
        std::string dir = stage_program_dir("example");
        replay_result r = replay_run(dir, script);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.log, c.log);
        for (const auto& f : c.files)
            EXPECT_EQ(file_read(dir + "/" + f.first), f.second) << f.first;
        if (c.shot) {
            shot_image shot = shot_read(dir + "/" + c.shot);
            EXPECT_TRUE(shot.ok && shot.w == 320 && shot.h == 240) << c.shot;
        }
        tmp_dir_remove(dir);
    }
}

// An example added to docs/examples without a case here would go unchecked.
TEST(Examples, EveryExampleHasItsCase)
{
    std::set<std::string> listed;
    for (const example_case& c : cases)
        listed.insert(c.script);
    DIR* d = opendir(EXAMPLES.c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".replay") == 0) {
            EXPECT_TRUE(listed.count(name)) << name << " has no case";
        }
    }
    closedir(d);
}

} // namespace
