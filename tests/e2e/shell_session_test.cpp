// Whole sessions through inkquill-replay: type a paragraph, name the file,
// save and exit; then load it through the browser, add to it, save, exit.
#include "tests/e2e/shell_support.h"

#include "keyboard/layout.h"

namespace {

class Session : public ShellTest {};

const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";
const std::string PARAGRAPH =
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen jugs.";
const std::string SECOND = "Sphinx of black quartz, judge my vow.";
const std::string EXIT_LOG = "chdir /usr/gp2x\nexec /usr/gp2x/gp2xmenu\nexit 0\n";

// From the main menu with "New" selected: "Exit", then X twice.
std::string exit_from(int item)
{
    std::string s;
    for (int i = item; i < 7; i++)
        s += key("DOWN");
    return s + key("X") + key("X", 20, 100);
}

TEST_F(Session, TypeNameSaveExitThenLoadEditSaveExit)
{
    // First run: the paragraph is longer than the 53-column wrap width, so
    // it is typed as soft-wrapped lines and saved as one line.
    osk_typist t = typist(osk_held_pace);
    std::string first = boot() + key("A", 20, 100) + key("SELECT");
    first += osk_type(PARAGRAPH, t);
    first += key("MENU", 20, 100) + "dump typed.txt\n" + key("MENU", 20, 100);
    first += key("UP") + key("UP") + key("SELECT");
    first += osk_key(KEY_CLEAR, t);
    first += osk_type("fox.txt", t);
    first += key("MENU", 20, 100) + "shot named.png\n";
    first += key("DOWN") + key("DOWN") + key("DOWN") + key("DOWN") + key("X") + NOTICE + exit_from(4);
    replay_result r = run(first);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log, "sleep 1\n" + EXIT_LOG);
    std::string why;
    EXPECT_TRUE(text_shown(shot("named.png"), 50, 10, padded("fox.txt_", 41), CYAN, &why)) << why;
    // The paragraph as one line with its line end, and nothing after it.
    std::string saved = PARAGRAPH + "\r\n";
    EXPECT_EQ(file_read(at("txt/fox.txt")), saved);
    EXPECT_EQ(file_read(at("typed.txt")), saved);

    // Second run: Load it ("fox.txt" follows ".."), go to the end of the
    // document (L+DOWN: column 0 of the paragraph's last wrapped line, which
    // starts at "box"), type a sentence there, save.
    t = typist(osk_held_pace);
    std::string second = boot() + key("DOWN") + key("X", 20, 100) + "shot browser.png\n" + key("DOWN") +
                         key("X") + NOTICE + "press L\nwait 10\n" + key("DOWN") + "release L\nwait 60\n" +
                         key("SELECT");
    second += osk_type(SECOND, t);
    second += key("MENU", 20, 100) + key("MENU", 20, 100) + key("DOWN") + key("X") + NOTICE + exit_from(4);
    r = run(second);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\n" + EXIT_LOG) << "loaded, saved without a question, exited";
    shot_image browser = shot("browser.png");
    EXPECT_TRUE(text_shown(browser, 0, 15, padded("..", 30), CYAN, &why)) << why;
    EXPECT_TRUE(text_shown(browser, 0, 25, padded("fox.txt", 30), WHITE, &why)) << why;
    size_t last_line = PARAGRAPH.find("box");
    EXPECT_EQ(file_read(at("txt/fox.txt")),
              PARAGRAPH.substr(0, last_line) + SECOND + PARAGRAPH.substr(last_line) + "\r\n");
}

TEST_F(Session, AWordTypedIntoANewDocumentIsSavedWithOneLineEnd)
{
    // Every letter re-wraps the paragraph, which is the whole document: no
    // empty line may come of it, neither in the document nor in the file.
    osk_typist t = typist(osk_held_pace);
    std::string s = boot() + key("A", 20, 100) + key("SELECT") + osk_type("hello", t);
    s += key("MENU", 20, 100) + "dump typed.txt\n" + key("MENU", 20, 100);
    s += key("DOWN") + key("DOWN") + key("X") + NOTICE + exit_from(4);
    replay_result r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log, "sleep 1\n" + EXIT_LOG) << "saved without a question, exited";
    EXPECT_EQ(file_read(at("typed.txt")), "hello\r\n");
    EXPECT_EQ(file_read(at("txt/newfile.txt")), "hello\r\n");
}

} // namespace
