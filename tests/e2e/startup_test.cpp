// Start-up and shutdown of the whole program through inkquill-replay.
#include "tests/support/replay_support.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

class Startup : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = stage_program_dir("startup");
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string dir;
};

TEST_F(Startup, MissingPictureEndsSilentlyWithStatus1AndTheLauncher)
{
    for (const char* picture : {"editor.png", "splash.png"}) {
        SCOPED_TRACE(picture);
        tmp_dir_remove(dir);
        dir = stage_program_dir("startup");
        ASSERT_EQ(std::remove((dir + "/" + picture).c_str()), 0);
        replay_result r = replay_run(dir, "wait 100\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.log, "chdir /usr/gp2x\nexec /usr/gp2x/gp2xmenu\nexit 1\n");
    }
}

TEST_F(Startup, PictureOfTheWrongSizeIsNamed)
{
    // A keyboard highlight sheet is a real PNG of 192x192.
    std::string sheet = file_read(dir + "/graphics/default/keys_s.png");
    ASSERT_FALSE(sheet.empty());
    ASSERT_TRUE(file_write(dir + "/menu.png", sheet));
    replay_result r = replay_run(dir, "wait 100\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("./menu.png"), std::string::npos) << r.err;
    EXPECT_NE(r.log.find("exec /usr/gp2x/gp2xmenu\nexit 1\n"), std::string::npos);
}

TEST_F(Startup, SplashShowsTheVersionText)
{
    replay_result r = replay_run(dir, "shot splash-shot.png\nwait 10\n");
    EXPECT_EQ(r.status, 3); // the script ran out
    shot_image shot = shot_read(dir + "/splash-shot.png");
    shot_image splash = shot_read(dir + "/splash.png");
    ASSERT_TRUE(shot.ok);
    ASSERT_TRUE(splash.ok);
    // Grey text pixels appear where the version is drawn, and only there.
    int grey = 0, changed_elsewhere = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            bool in_text = x >= 140 && x < 140 + 5 * 6 && y >= 224 && y < 234;
            unsigned p = shot_pixel(shot, x, y);
            if (in_text)
                grey += p == 0xA5A2A5 || p == 0xA0A0A0 ||
                        ((p >> 16) == ((p >> 8) & 0xFF) && ((p >> 16) & 0xF0) == 0xA0);
            else {
                unsigned q = shot_pixel(splash, x, y);
                int dr = (int)(p >> 16) - (int)(q >> 16);
                int dg = (int)((p >> 8) & 0xFF) - (int)((q >> 8) & 0xFF);
                int db = (int)(p & 0xFF) - (int)(q & 0xFF);
                // The shot went through RGB565: allow its rounding.
                changed_elsewhere += dr > 8 || dr < -8 || dg > 4 || dg < -4 || db > 8 || db < -8;
            }
        }
    EXPECT_GT(grey, 10);
    EXPECT_EQ(changed_elsewhere, 0);
    EXPECT_EQ(r.log, "exit 3\n");
}

TEST_F(Startup, HoldingXEndsTheSplashPollsAtOnce)
{
    // The splash polls at most 50 times, 1 ms of virtual time each. With X
    // held from the start it stops at the first poll, and the next screen is
    // drawn once X is let go; a shot at 15 ms shows that screen. Without X
    // the splash is still polling at 15 ms.
    replay_result held = replay_run(dir, "press X\nwait 5\nrelease X\nwait 10\nshot after.png\nwait 10\n");
    replay_result free_run = replay_run(dir, "wait 15\nshot after-free.png\nwait 10\n");
    EXPECT_EQ(held.status, 3);
    EXPECT_EQ(free_run.status, 3);
    shot_image with_x = shot_read(dir + "/after.png");
    shot_image without = shot_read(dir + "/after-free.png");
    shot_image splash = shot_read(dir + "/splash.png");
    ASSERT_TRUE(with_x.ok && without.ok && splash.ok);
    auto differs_from_splash = [&](const shot_image& s) {
        int n = 0;
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 320; x += 7) {
                unsigned p = shot_pixel(s, x, y), q = shot_pixel(splash, x, y);
                n += ((p >> 19) != (q >> 19)) || (((p >> 10) & 0x3F) != ((q >> 10) & 0x3F));
            }
        return n;
    };
    EXPECT_EQ(differs_from_splash(without), 0);
    EXPECT_GT(differs_from_splash(with_x), 50);
}

TEST_F(Startup, MissingKeyboardImageIsNamedOnStandardOutput)
{
    ASSERT_EQ(std::remove((dir + "/graphics/default/nums_s.png").c_str()), 0);
    replay_result r = replay_run(dir, "wait 100\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "can't load image ./graphics/default//nums_s.png\n");
    EXPECT_EQ(r.log, "chdir /usr/gp2x\nexec /usr/gp2x/gp2xmenu\nexit 1\n");
}

TEST_F(Startup, NoKeyboardSkinIsNamedOnStandardOutput)
{
    tmp_dir_remove(dir + "/graphics/default");
    ASSERT_TRUE(file_write(dir + "/graphics/readme", "not a skin\n"));
    replay_result r = replay_run(dir, "wait 100\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "no keyboard skin in ./graphics/ directory !\n");
    EXPECT_EQ(r.log, "chdir /usr/gp2x\nexec /usr/gp2x/gp2xmenu\nexit 1\n");
}

TEST_F(Startup, SkinNamedDefaultInAnyCaseIsChosen)
{
    // "blue" sorts first, but "Default" is the one chosen: with blue's
    // images broken, the program still starts and runs until the script
    // ends; with Default's broken, it stops naming Default's image.
    ASSERT_EQ(std::rename((dir + "/graphics/default").c_str(), (dir + "/graphics/Default").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/graphics/blue").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/graphics/.svn").c_str(), 0755), 0);
    ASSERT_TRUE(file_write(dir + "/graphics/blue/keys.png", "broken"));
    replay_result r = replay_run(dir, "wait 100\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(file_write(dir + "/graphics/Default/keys_t.png", "broken"));
    r = replay_run(dir, "wait 100\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "can't load image ./graphics/Default//keys_t.png\n");
}

TEST_F(Startup, MalformedScriptIsRefusedBeforeTheProgramStarts)
{
    struct {
        const char* script;
        const char* line;
    } cases[] = {{"wait 10\njump 3\n", "line 2"},
                 {"press NOSUCH\n", "line 1"},
                 {"wait\n", "line 1"},
                 {"# comment\n\nwait 5\nclock 3\n", "line 4"},
                 {"pen 10\n", "line 1"},
                 {"shot\n", "line 1"}};
    for (const auto& c : cases) {
        replay_result r = replay_run(dir, c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_EQ(r.log, "") << "the program must not have started";
    }
}

} // namespace
