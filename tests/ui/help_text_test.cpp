// The user's guide shipped as help.txt: it must fit the 53-column viewer,
// hold only bytes the fonts draw, and be the file the stage step ships.
#include "ui/help_viewer.h"

#include "tests/support/replay_support.h"
#include "version.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

const std::string guide_path = std::string(IQ_SOURCE_DIR) + "/app/help.txt";

TEST(HelpText, EveryLineFitsTheViewerAndHoldsOnlyAsciiOrLatin1)
{
    std::string text = file_read(guide_path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line ends with a line feed";
    std::vector<std::string> lines = lines_of(text);
    EXPECT_LE((int)lines.size(), HELP_MAX_LINES);
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& l = lines[i];
        EXPECT_LE((int)l.size(), HELP_COLUMNS) << "line " << i + 1 << ": " << l;
        for (unsigned char c : l) {
            bool ascii = c >= 0x20 && c <= 0x7E;
            bool latin1 = c >= 0xA0;
            EXPECT_TRUE(ascii || latin1) << "line " << i + 1 << " holds byte " << (int)c;
            // The viewer folds C2 xx / C3 xx pairs as UTF-8; a Latin-1 text
            // must not contain such a pair.
            EXPECT_FALSE(c == 0xC2 || c == 0xC3) << "line " << i + 1 << " holds a UTF-8 lead byte";
        }
    }
}

TEST(HelpText, GuideCoversTheDesktopKeysAndEveryScreen)
{
    std::string text = file_read(guide_path);
    const char* needed[] = {"arrow keys",
                            "Return",
                            "Tab",
                            "+ and -",
                            "CLICK",
                            "mouse",
                            "Closing the window",
                            "THE MAIN MENU",
                            "THE FILE BROWSER",
                            "THE SETTINGS SCREEN",
                            "HELP VIEWER",
                            "inkquill.cfg",
                            "txt/",
                            "L+MENU",
                            "R+MENU",
                            "undo",
                            "redo",
                            "find next",
                            "Not found !",
                            "inkquill.rec",
                            "Recover unsaved text"};
    for (const char* n : needed)
        EXPECT_NE(text.find(n), std::string::npos) << n;
}

// The guide's title names the version the splash shows: both come from the
// project's version.
TEST(HelpText, TitleNamesTheProgramsVersion)
{
    std::vector<std::string> lines = lines_of(file_read(guide_path));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(std::string("InkQuill ") + IQ_VERSION), std::string::npos) << lines[0];
}

TEST(HelpText, StagedProgramDirectoryShipsTheGuide)
{
    EXPECT_EQ(file_read(std::string(IQ_STAGE_DIR) + "/help.txt"), file_read(guide_path));
}

} // namespace
