// Files at the editor's limits through the whole program: a file that
// cannot fit once wrapped is refused as too big and the document stays.
#include "tests/e2e/shell_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";

class ShellBigFiles : public ShellTest {};

TEST_F(ShellBigFiles, AFileTooBigOnceWrappedIsRefusedAndTheDocumentStays)
{
    // 3.6 MB of 60-character lines: 60000 lines, but some 120000 once
    // wrapped at 30 columns, past the 100000 the line table holds.
    std::string text;
    for (int i = 0; i < 60000; i++)
        text += "sixty characters of words on a line that wrap in two halves\n";
    ASSERT_TRUE(file_write(at("txt/big.txt"), text));
    config("dos_mode=0\nwrap_mode=1\nwrap_w=30\n");
    // Two spaces typed first (the menu comes up on New: A leaves it), then
    // Load, its question answered with B (go on without saving).
    std::string s = boot() + key("A", 20, 100) + key("B") + key("B") + key("MENU", 20, 100) + key("DOWN") +
                    key("X", 20, 100) + key("B", 20, 100) + key("DOWN") + key("X") + "shot refused.png\n" +
                    NOTICE + "dump kept.txt\n" + "wait 10\n";
    replay_result r = run(s);
    EXPECT_EQ(r.status, 3) << r.err;
    std::string why;
    EXPECT_TRUE(text_shown(shot("refused.png"), 150, 60, "File too big !", RED, &why)) << why;
    EXPECT_EQ(file_read(at("kept.txt")), "  \n") << "the document as it was";
}

} // namespace
