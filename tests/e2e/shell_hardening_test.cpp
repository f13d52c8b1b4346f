// Paths and files at the edge of what the program holds, through
// inkquill-replay: a file whose path does not fit the path block, and loads
// that change the text on the way in (a notice says so).
#include "tests/e2e/shell_support.h"

#include <sys/stat.h>

namespace {

class Hardening : public ShellTest {};

const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";

bool notice_shown(const shot_image& s, const char* text, unsigned colour)
{
    std::string why;
    bool ok = text_shown(s, 150, 60, text, colour, &why);
    if (!ok)
        ADD_FAILURE() << text << ": " << why;
    return ok;
}

// From start-up: "Load" and into the browser (txt/).
std::string open_browser()
{
    return boot() + key("DOWN") + key("X", 20, 100);
}

TEST_F(Hardening, FileWhosePathDoesNotFitSaysItCannotLoad)
{
    // txt/<d1>/<d2>/<d3>/ stays under 512 bytes, so each can be entered;
    // the file's name takes the path past it.
    std::string d1(200, 'a'), d2(200, 'b');
    size_t used = at("txt/").size() + d1.size() + 1 + d2.size() + 1;
    ASSERT_LT(used + 20, 500u);
    std::string d3(500 - used, 'c');
    std::string deep = at("txt/" + d1 + "/" + d2 + "/" + d3);
    for (const std::string& d : {at("txt/" + d1), at("txt/" + d1 + "/" + d2), deep})
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    ASSERT_EQ((deep + "/").size(), 501u);
    std::string name(100, 'f');
    ASSERT_TRUE(file_write(deep + "/" + name, "text\n"));
    // Each directory is entry 1 after "..", and so is the file.
    std::string script =
        open_browser() + repeat(key("DOWN") + key("X"), 4) + "shot notice.png\n" + NOTICE + "wait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(notice_shown(shot("notice.png"), "Can't load file !", RED));
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
}

TEST_F(Hardening, LoadThatChangedTheTextSaysSoAfterLoaded)
{
    struct {
        const char* name;
        std::string bytes;
        const char* told; // null: only "File loaded !"
    } cases[] = {
        {"plain", "hello\n", nullptr},
        {"nul", std::string("he\0llo\n", 7), "NUL bytes now spaces !"},
        {"long", std::string(70000, 'x') + "\n", "Long lines split !"},
        {"both", std::string(70000, 'x') + std::string("\0", 1), "Lines split, NULs spaces !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(at("txt/a.txt").c_str());
        ASSERT_TRUE(file_write(at("txt/a.txt"), c.bytes));
        std::string script = open_browser() + key("DOWN") + key("X") + "shot loaded.png\n" + NOTICE +
                             "shot told.png\n" + NOTICE + "wait 10\n";
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(notice_shown(shot("loaded.png"), "File loaded !", YELLOW));
        if (c.told) {
            EXPECT_TRUE(notice_shown(shot("told.png"), c.told, RED));
            EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n");
        } else {
            EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
        }
    }
}

} // namespace
