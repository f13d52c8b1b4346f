// The converter as the build runs it: its output and sheets, and its failure
// when a font package is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/replay_support.h"

namespace {

// Runs the font converter through a shell in a fresh temporary directory and judges it by exit
// status, standard error and the files it leaves there. One helper builds the command and gathers
// the result for the three tests. The success case passes no third argument; the failure cases
// pass a root directory under which they stage missing or bad fonts.
struct run_result {
    int status;      // exit status, -1 when it did not run
    std::string err; // its standard error
};

run_result run_fontgen(const std::string& dir, const std::string& extra)
{
    // The parts are joined unquoted, so dir and extra must hold no spaces or shell characters; an
    // empty extra adds no argument. Each run truncates err.txt, so a second run in the same dir
    // sees only its own messages.
    std::string command = std::string(IQ_FONTGEN_BIN) + " " + dir + "/glyphs.cpp " + dir + " " + extra +
                          " 2>" + dir + "/err.txt";
    int status = std::system(command.c_str());
    run_result r;
    // system() returns a wait status, not the exit code: an exit of 1 typically arrives as 256 and
    // is unpacked to 1 here.
    r.status = status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
    r.err = file_read(dir + "/err.txt");
    return r;
}

const char* const FONT_NAMES[] = {"6x10", "8x8-1", "8x8", "8x10", "8x12", "8x14", "8x16", "16x22"};

TEST(FontgenRun, WritesTheTablesTheBuildCompiledAndEverySheet)
{
    std::string dir = tmp_dir_make("fontgen");
    run_result r = run_fontgen(dir, "");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string tables = file_read(dir + "/glyphs.cpp");
    EXPECT_EQ(tables, file_read(std::string(IQ_BINARY_DIR) + "/generated/font_glyphs.cpp"))
        << "the conversion gives the same tables every time";
    EXPECT_NE(tables.find("font_glyphs_16x22[256 * 44]"), std::string::npos);
    for (const char* name : FONT_NAMES) {
        SCOPED_TRACE(name);
        shot_image sheet = shot_read(dir + "/font-" + name + ".png");
        ASSERT_TRUE(sheet.ok);
        EXPECT_GT(sheet.w, 16 * 8 * 2);
        EXPECT_GT(sheet.h, 16 * 8 * 2);
    }
    tmp_dir_remove(dir);
}

TEST(FontgenRun, AMissingPackageIsNamed)
{
    std::string dir = tmp_dir_make("fontgen");
    // No font files at all: the first font's package is named.
    run_result r = run_fontgen(dir, dir + "/root");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("xfonts-base"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir + "/glyphs.cpp")) << "no partial output";

    // The X11 fonts present, the console fonts missing.
    std::string misc = dir + "/root/usr/share/fonts/X11/misc";
    ASSERT_EQ(std::system(("mkdir -p " + misc).c_str()), 0);
    // Links to the host's own font, so this step needs that font installed; symlink() succeeds
    // even when its target is absent.
    ASSERT_EQ(symlink("/usr/share/fonts/X11/misc/6x10.pcf.gz", (misc + "/6x10.pcf.gz").c_str()), 0);
    r = run_fontgen(dir, dir + "/root");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("console-setup-linux"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/usr/share/consolefonts/"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir + "/glyphs.cpp"));
    tmp_dir_remove(dir);
}

TEST(FontgenRun, ABrokenFontFileFailsTheBuild)
{
    std::string dir = tmp_dir_make("fontgen");
    std::string misc = dir + "/root/usr/share/fonts/X11/misc";
    ASSERT_EQ(std::system(("mkdir -p " + misc).c_str()), 0);
    // The file exists but holds plain text, so the error must name the file itself.
    ASSERT_TRUE(file_write(misc + "/6x10.pcf.gz", "not a font"));
    run_result r = run_fontgen(dir, dir + "/root");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("6x10.pcf.gz"), std::string::npos) << r.err;
    tmp_dir_remove(dir);
}

} // namespace
