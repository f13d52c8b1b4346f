// Hostile files met at start-up and on the way: FIFOs and devices in place
// of the config file, a picture or the help text, and pictures whose size
// does not fit what the program draws (refused from the PNG header, before
// decoding). Through the real picture loader and inkquill-replay.
#include "display/picture_check.h"
#include "tests/support/replay_support.h"
#include "tests/support/test_support.h"
#include "tools/common/png_write.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A real PNG of w x h pixels, all one grey.
bool grey_png(const std::string& path, int w, int h, int channels = 3)
{
    std::vector<unsigned char> px((size_t)w * h * channels, 0x80);
    return png_write(path.c_str(), w, h, channels, px.data()) == 0;
}

// The first bytes of a PNG claiming w x h pixels, with no picture data.
std::string png_header_only(unsigned w, unsigned h)
{
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (unsigned v : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            b += char((v >> s) & 0xFF);
    b += std::string("\x08\x02\0\0\0", 5); // 8-bit RGB
    b += std::string("\0\0\0\0", 4);       // CRC (not checked by the size probe)
    return b;
}

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("pictures");
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string dir;
};

TEST_F(Pictures, SizeIsReadFromThePngHeader)
{
    int w = 0, h = 0;
    std::string head = png_header_only(16000, 16000);
    EXPECT_EQ(picture_png_size((const unsigned char*)head.data(), head.size(), &w, &h), 1);
    EXPECT_EQ(w, 16000);
    EXPECT_EQ(h, 16000);
    const std::string bad[] = {head.substr(0, 23), "GIF89a" + head.substr(6), std::string(24, 'x')};
    for (const std::string& b : bad)
        EXPECT_EQ(picture_png_size((const unsigned char*)b.data(), b.size(), &w, &h), 0);
    std::string huge = png_header_only(0x80000000u, 1);
    EXPECT_EQ(picture_png_size((const unsigned char*)huge.data(), huge.size(), &w, &h), 0);
}

TEST_F(Pictures, LoadChecksTheBoundsAndNamesTheReason)
{
    struct {
        const char* name;
        int w, h;           // a real PNG of this size, or 0: the bytes below
        const char* bytes;  // the file's bytes when w is 0 (null: a FIFO)
        const char* reason; // expected from a load bounded 150..320 x 150..240
    } cases[] = {
        {"fits", 150, 150, nullptr, nullptr},
        {"largest", 320, 240, nullptr, nullptr},
        {"one pixel", 1, 1, nullptr, "size"},
        {"too narrow", 149, 200, nullptr, "size"},
        {"wider than the screen", 321, 200, nullptr, "size"},
        {"gigantic header", 0, 0, "16000", "size"},
        {"not a picture", 0, 0, "hello\n", "broken"},
        {"fifo", 0, 0, nullptr, "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = dir + "/" + c.name + ".png";
        if (c.w > 0)
            ASSERT_TRUE(grey_png(p, c.w, c.h));
        else if (!c.bytes)
            ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
        else if (std::string(c.bytes) == "16000")
            ASSERT_TRUE(file_write(p, png_header_only(16000, 16000)));
        else
            ASSERT_TRUE(file_write(p, c.bytes));
        const char* reason = "unset";
        alarm(20); // a FIFO must not block
        SDL_Surface* image = picture_load(p.c_str(), 150, 150, 320, 240, &reason);
        alarm(0);
        EXPECT_EQ(image != nullptr, c.reason == nullptr);
        if (c.reason)
            EXPECT_STREQ(reason, c.reason);
        else
            EXPECT_EQ(reason, nullptr);
        if (image)
            SDL_FreeSurface(image);
    }
    EXPECT_EQ(picture_load((dir + "/none.png").c_str(), 1, 1, 9, 9, nullptr), nullptr);
}

class HostileStart : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = stage_program_dir("hostile");
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string at(const std::string& name) const
    {
        return dir + "/" + name;
    }
    std::string dir;
};

TEST_F(HostileStart, SkinPicturesOfTheWrongSizeAreNamed)
{
    // Each would leave the keyboard broken (too small) or cost far more
    // memory than the keyboard draws (too large); the face or sheet is named
    // as a missing one is.
    struct {
        const char* image;
        int w, h;
    } cases[] = {{"keys.png", 1, 1}, {"keys_s.png", 150, 150}, {"nums_t.png", 1000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        tmp_dir_remove(dir);
        dir = stage_program_dir("hostile");
        ASSERT_TRUE(grey_png(at(std::string("graphics/default/") + c.image), c.w, c.h, 4));
        replay_result r = replay_run(dir, "wait 100\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string("can't load image ./graphics/default//") + c.image + "\n");
    }
}

TEST_F(HostileStart, BrokenOrGiganticBackgroundIsNamed)
{
    struct {
        const char* bytes_kind;
        const char* message;
    } cases[] = {{"header", "./menu.png is not a 320x240 picture"}, {"text", "./menu.png can't be decoded"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes_kind);
        std::string bytes =
            std::string(c.bytes_kind) == "header" ? png_header_only(16000, 16000) : "not a picture\n";
        ASSERT_TRUE(file_write(at("menu.png"), bytes));
        replay_result r = replay_run(dir, "wait 100\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(HostileStart, FifoOrDeviceInPlaceOfAFileNeverBlocks)
{
    // A FIFO picture fails as a missing one does; a FIFO or device as the
    // config file leaves the defaults; a FIFO help file reads as none.
    struct {
        const char* name;
        bool fifo;  // else a link to /dev/zero
        int status; // of the replay
    } cases[] = {
        {"editor.png", true, 1},
        {"inkquill.cfg", true, 3},
        {"inkquill.cfg", false, 3},
        {"graphics/default/keys_t.png", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fifo ? " as a FIFO" : " as /dev/zero"));
        tmp_dir_remove(dir);
        dir = stage_program_dir("hostile");
        std::remove(at(c.name).c_str());
        if (c.fifo)
            ASSERT_EQ(mkfifo(at(c.name).c_str(), 0644), 0);
        else
            ASSERT_EQ(symlink("/dev/zero", at(c.name).c_str()), 0);
        replay_result r = replay_run(dir, "wait 100\n");
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
    }
}

TEST_F(HostileStart, FifoHelpFileReadsAsNone)
{
    ASSERT_EQ(std::remove(at("help.txt").c_str()), 0);
    ASSERT_EQ(mkfifo(at("help.txt").c_str(), 0644), 0);
    // L + MENU opens the help viewer from the editor; the splash and the
    // main menu go first.
    std::string script = "wait 200\npress X\nwait 20\nrelease X\nwait 100\n"
                         "press B\nwait 20\nrelease B\nwait 100\n"
                         "press L\nwait 20\npress MENU\nwait 20\nrelease MENU\nrelease L\nwait 200\n"
                         "press B\nwait 20\nrelease B\nwait 100\n";
    replay_result r = replay_run(dir, script);
    EXPECT_EQ(r.status, 3) << r.err;
}

TEST_F(HostileStart, StaleSaveTemporariesAreRemovedAtStartUp)
{
    // Left by a save killed before its rename, in the program and the text
    // directory; other hidden files stay.
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    std::string stale = ".inkquill-" + std::to_string(gone) + "-0.tmp";
    for (const char* where : {"", "txt/"}) {
        ASSERT_TRUE(file_write(at(std::string(where) + stale), "half a save"));
        ASSERT_TRUE(file_write(at(std::string(where) + ".kept"), "x"));
    }
    replay_result r = replay_run(dir, "wait 100\n");
    EXPECT_EQ(r.status, 3);
    for (const char* where : {"", "txt/"}) {
        EXPECT_FALSE(file_exists(at(std::string(where) + stale))) << where;
        EXPECT_TRUE(file_exists(at(std::string(where) + ".kept"))) << where;
    }
}

} // namespace
