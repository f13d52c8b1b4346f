// New, Load, Save and Exit through inkquill-replay: every answer to every
// question, the overwrite question, failed saves and loads, on real files.
#include "tests/e2e/shell_support.h"

#include "keyboard/layout.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Commands : public ShellTest {};

const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";
const std::string LAUNCHER = "chdir /usr/gp2x\nexec /usr/gp2x/gp2xmenu\n";

// From the menu (with "New" selected): leave, type a space in the editor,
// come back. The menu then still selects "New".
std::string modify()
{
    return key("A", 20, 100) + key("B") + key("MENU", 20, 100);
}

// The main menu items by index, reached with DOWN from "New".
std::string from_new_to(int item)
{
    std::string s;
    for (int i = 2; i < item; i++)
        s += key("DOWN");
    return s;
}

// Names the document name (a bare name) in the file-name field, starting
// with item `from` selected ("New" unless told) and ending with "File: "
// selected.
std::string name_document(const std::string& name, int from = 2)
{
    osk_typist t = typist(osk_held_pace);
    std::string s;
    for (int i = 0; i < from; i++)
        s += key("UP");
    s += key("SELECT");
    s += osk_key(KEY_CLEAR, t);
    s += osk_type(name, t);
    return s + key("MENU", 20, 100);
}

bool question_shown(const shot_image& s)
{
    std::string why;
    bool ok = text_shown(s, 150, 60, "Save changes ? X Save ", RED, &why) &&
              text_shown(s, 150, 70, "B ignore, A cancel", RED, &why);
    if (!ok)
        ADD_FAILURE() << why;
    return ok;
}

bool notice_shown(const shot_image& s, const char* text, unsigned colour)
{
    std::string why;
    bool ok = text_shown(s, 150, 60, text, colour, &why);
    if (!ok)
        ADD_FAILURE() << text << ": " << why;
    return ok;
}

// Buttons that cancel the save question as A does, keeping the document:
// all but X (save) and B (drop the changes). A stray press never drops text.
const char* const CANCELLING[] = {"UP",     "DOWN", "LEFT",  "L",       "R",    "MENU",
                                  "SELECT", "Y",    "VOLUP", "VOLDOWN", "CLICK"};

TEST_F(Commands, NewAsksAboutChangesAndActsOnEachAnswer)
{
    std::vector<std::string> answers = {"X", "A", "B"};
    for (const char* b : CANCELLING)
        answers.push_back(b);
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        bool saved = answer == "X";                 // the changed document reached txt/newfile.txt
        bool kept = answer != "X" && answer != "B"; // the changed document is still the one edited
        std::remove(at("txt/newfile.txt").c_str());
        std::string script = boot() + "dump empty.txt\n" + modify() + "dump changed.txt\n" + key("X") +
                             "shot question.png\n" + key(answer) + NOTICE +
                             "dump after.txt\nshot after.png\nwait 10\n";
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(question_shown(shot("question.png")));
        EXPECT_NE(file_read(at("changed.txt")), file_read(at("empty.txt")));
        EXPECT_EQ(file_exists(at("txt/newfile.txt")), saved);
        if (saved) {
            EXPECT_EQ(file_read(at("txt/newfile.txt")), file_read(at("changed.txt")));
        }
        EXPECT_EQ(file_read(at("after.txt")), file_read(at(kept ? "changed.txt" : "empty.txt")));
        EXPECT_EQ(r.log, saved ? "sleep 1\nexit 3\n" : "exit 3\n");
        EXPECT_TRUE(background_is(shot("after.png"), picture("editor.png")))
            << "New always returns to the editor";
    }
}

TEST_F(Commands, ExitAsksAboutChangesThenForX)
{
    std::vector<std::string> answers = {"X", "A", "B"};
    for (const char* b : CANCELLING)
        answers.push_back(b);
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        std::remove(at("txt/newfile.txt").c_str());
        std::string script = boot() + modify() + from_new_to(7) + key("X") + "shot question.png\n" +
                             key(answer) + NOTICE + "shot exit.png\n" + "dump after.txt\n" + key("X") +
                             "wait 100\nshot again.png\nwait 10\n";
        replay_result r = run(script);
        EXPECT_TRUE(question_shown(shot("question.png")));
        if (answer == "A") {
            // Cancelled at once: the A still held then leaves the menu too.
            EXPECT_EQ(r.status, 3);
            EXPECT_FALSE(file_exists(at("txt/newfile.txt")));
            EXPECT_TRUE(background_is(shot("exit.png"), picture("editor.png")));
            EXPECT_EQ(r.log, "exit 3\n");
            continue;
        }
        if (answer != "X" && answer != "B") {
            // Cancelled after the release: the menu stays on Exit, the
            // changes are kept, and the next X asks about them again.
            EXPECT_EQ(r.status, 3);
            EXPECT_FALSE(file_exists(at("txt/newfile.txt")));
            EXPECT_TRUE(background_is(shot("exit.png"), picture("menu.png")));
            EXPECT_EQ(menu_selected(shot("exit.png")), 7);
            EXPECT_EQ(colour_count(shot("exit.png"), 150, 60, 150, 20, RED), 0) << "no question left";
            EXPECT_EQ(file_read(at("after.txt")).substr(0, 3), " \r\n") << "the typed space is kept";
            EXPECT_TRUE(question_shown(shot("again.png")));
            EXPECT_EQ(r.log, "exit 3\n");
            continue;
        }
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(notice_shown(shot("exit.png"), "Press X to exit !", RED));
        EXPECT_EQ(file_exists(at("txt/newfile.txt")), answer == "X");
        EXPECT_EQ(r.log, std::string(answer == "X" ? "sleep 1\n" : "") + LAUNCHER + "exit 0\n");
    }
}

TEST_F(Commands, ExitAnsweredWithAnythingButXStaysInTheMenu)
{
    for (const char* answer : {"A", "B", "UP", "MENU", "SELECT", "L"}) {
        SCOPED_TRACE(answer);
        replay_result r = run(boot() + from_new_to(7) + key("X") + "shot asked.png\n" + key(answer, 20, 100) +
                              "shot after.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(notice_shown(shot("asked.png"), "Press X to exit !", RED))
            << "an unchanged document is not asked about";
        EXPECT_EQ(menu_selected(shot("after.png")), 7);
        EXPECT_TRUE(background_is(shot("after.png"), picture("menu.png")));
        EXPECT_EQ(r.log, "exit 3\n");
    }
}

TEST_F(Commands, LoadAsksAboutChangesBeforeTheBrowser)
{
    struct {
        const char* answer;
        bool saved;        // the changes were saved first
        const char* after; // the screen up afterwards: the browser, or the editor
                           // when A (cancelling at once) leaves the menu as well
    } cases[] = {{"X", true, "help.png"},
                 {"A", false, "editor.png"},
                 {"B", false, "help.png"},
                 {"R", false, "menu.png"}, // a stray button cancels, keeping the menu
                 {"DOWN", false, "menu.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::remove(at("txt/newfile.txt").c_str());
        replay_result r = run(boot() + modify() + from_new_to(3) + key("X") + "shot question.png\n" +
                              key(c.answer) + NOTICE + "shot after.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(question_shown(shot("question.png")));
        EXPECT_EQ(file_exists(at("txt/newfile.txt")), c.saved);
        shot_image after = shot("after.png");
        EXPECT_TRUE(background_is(after, picture(c.after)));
        if (std::string(c.after) == "menu.png") {
            EXPECT_EQ(menu_selected(after), 3) << "the selection stays on Load";
        }
    }
}

TEST_F(Commands, UnchangedDocumentIsNeverAskedAbout)
{
    // New goes straight back to the editor, Load straight to the browser.
    replay_result r = run(boot() + key("X", 20, 100) + "shot new.png\n" + key("MENU", 20, 100) + key("DOWN") +
                          key("X", 20, 100) + "shot load.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(background_is(shot("new.png"), picture("editor.png")));
    EXPECT_TRUE(background_is(shot("load.png"), picture("help.png")));
    EXPECT_EQ(r.log, "exit 3\n");
}

TEST_F(Commands, SavingANewDocumentWithoutAFileAsksNothingAndClearsTheNewFlag)
{
    std::string script = boot() + modify() + from_new_to(4) + key("X") + "shot saved.png\n" + NOTICE +
                         key("X") + NOTICE + "shot again.png\ndump doc.txt\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(notice_shown(shot("saved.png"), "File saved !", YELLOW));
    // The second save found the file but asked nothing: the document was no
    // longer new.
    EXPECT_EQ(colour_count(shot("again.png"), 150, 60, 150, 20, RED), 0);
    EXPECT_EQ(menu_selected(shot("again.png")), 4);
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n");
    EXPECT_EQ(file_read(at("txt/newfile.txt")), file_read(at("doc.txt")));
    EXPECT_EQ(file_read(at("doc.txt")).substr(0, 3), " \r\n") << "the typed space";
}

TEST_F(Commands, OverwriteQuestionForANewDocumentWhoseFileExists)
{
    struct {
        const char* answer;
        bool written;
        bool menu_open; // A cancels without waiting for its release: it leaves the menu too
    } cases[] = {{"X", true, true},
                 {"B", false, true},
                 {"A", false, false},
                 {"UP", false, true},
                 {"MENU", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(file_write(at("txt/old.txt"), "old\n"));
        std::string script = boot() + name_document("old.txt") + key("DOWN") + key("DOWN") + key("DOWN") +
                             key("DOWN") + key("X") + "shot asked.png\n" + key(c.answer, 20, 200) +
                             "shot after.png\ndump doc.txt\n" + NOTICE;
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3);
        std::string why;
        EXPECT_TRUE(text_shown(shot("asked.png"), 150, 60, "X overwrite ? B cancel", RED, &why)) << why;
        EXPECT_EQ(file_read(at("txt/old.txt")), c.written ? file_read(at("doc.txt")) : "old\n");
        EXPECT_EQ(r.log, c.written ? "sleep 1\nexit 3\n" : "exit 3\n") << "a cancel shows no notice";
        shot_image after = shot("after.png");
        EXPECT_EQ(background_is(after, picture("menu.png")), c.menu_open);
        if (c.menu_open && !c.written) {
            EXPECT_EQ(colour_count(after, 150, 60, 150, 20, RED), 0) << "the question is gone";
        }
    }
}

TEST_F(Commands, OverwriteQuestionLooksWhereSavingWrites)
{
    // A bare name is saved inside the text directory, so a file of that name
    // in the working directory does not count, and one in txt/ does.
    ASSERT_TRUE(file_write(at("old.txt"), "in the program directory\n"));
    replay_result r = run(boot() + name_document("old.txt") + key("DOWN") + key("DOWN") + key("DOWN") +
                          key("DOWN") + key("X") + "shot saved.png\n" + NOTICE + "dump doc.txt\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(notice_shown(shot("saved.png"), "File saved !", YELLOW));
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
    EXPECT_EQ(file_read(at("txt/old.txt")), file_read(at("doc.txt")));
    EXPECT_EQ(file_read(at("old.txt")), "in the program directory\n");
}

TEST_F(Commands, DecliningTheOverwriteCancelsTheCommandAndKeepsTheText)
{
    struct {
        int item;           // New, Load or Exit
        const char* refuse; // answer to the overwrite question
        bool menu_open;     // the menu is still up afterwards
    } cases[] = {{2, "B", false}, {3, "B", true}, {7, "B", true}, {7, "UP", true}, {3, "A", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " " + c.refuse);
        ASSERT_TRUE(file_write(at("txt/old.txt"), "old\n"));
        // Name the document, then change it: the menu comes back on "File: ".
        std::string script = boot() + name_document("old.txt") + key("A", 20, 100) + key("B") +
                             key("MENU", 20, 100) + "dump changed.txt\n";
        for (int i = 0; i < c.item; i++)
            script += key("DOWN");
        script += key("X") + key("X") + "shot overwrite.png\n" + key(c.refuse, 20, 200) + "shot after.png\n" +
                  "dump after.txt\n" + NOTICE;
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3) << "Exit did not end the program";
        std::string why;
        EXPECT_TRUE(text_shown(shot("overwrite.png"), 150, 60, "X overwrite ? B cancel", RED, &why)) << why;
        EXPECT_EQ(file_read(at("txt/old.txt")), "old\n");
        EXPECT_EQ(file_read(at("after.txt")), file_read(at("changed.txt"))) << "the changes are still there";
        EXPECT_EQ(file_read(at("after.txt")).substr(0, 3), " \r\n");
        shot_image after = shot("after.png");
        EXPECT_EQ(background_is(after, picture("menu.png")), c.menu_open);
        if (c.menu_open) {
            EXPECT_EQ(menu_selected(after), c.item);
            EXPECT_EQ(colour_count(after, 150, 60, 150, 20, RED), 0) << "no further question";
        }
        EXPECT_EQ(r.log, "exit 3\n");
    }
}

TEST_F(Commands, FailedSaveIsReportedAndLeavesTheOldFileAlone)
{
    // The text directory is really a regular file: nothing can be written
    // inside it.
    ASSERT_TRUE(file_write(at("plain"), "keep me\n"));
    config("kio_txtdir=" + at("plain") + "\n");
    replay_result r = run(boot() + modify() + from_new_to(4) + key("X") + "shot failed.png\n" + NOTICE +
                          "shot after.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(notice_shown(shot("failed.png"), "Can't save file !", RED));
    EXPECT_EQ(menu_selected(shot("after.png")), 4);
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
    EXPECT_EQ(file_read(at("plain")), "keep me\n");
}

TEST_F(Commands, FailedSaveInsideTheQuestionStopsTheCommand)
{
    ASSERT_TRUE(file_write(at("plain"), "keep me\n"));
    config("kio_txtdir=" + at("plain") + "\n");
    for (int item : {2, 3, 7}) {
        SCOPED_TRACE(item);
        replay_result r = run(boot() + modify() + from_new_to(item) + key("X") + key("X") +
                              "shot failed.png\n" + NOTICE + "shot after.png\ndump after.txt\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(notice_shown(shot("failed.png"), "Can't save file !", RED));
        EXPECT_EQ(file_read(at("after.txt")).substr(0, 3), " \r\n") << "the changes are kept";
        EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
        if (item != 2) {
            EXPECT_EQ(menu_selected(shot("after.png")), item);
            EXPECT_EQ(colour_count(shot("after.png"), 150, 60, 150, 20, RED), 0);
        }
        EXPECT_EQ(file_read(at("plain")), "keep me\n");
    }
}

TEST_F(Commands, SavingALoadedDocumentWritesAtOnce)
{
    ASSERT_TRUE(file_write(at("txt/a.txt"), "hello\n"));
    // Load a.txt (entry 1 after ".."), change it, save over it: no question.
    replay_result r =
        run(boot() + key("DOWN") + key("X", 20, 100) + key("DOWN") + key("X") + NOTICE + key("B") +
            key("MENU", 20, 100) + key("DOWN") + key("X") + "shot saved.png\n" + NOTICE + "dump doc.txt\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(notice_shown(shot("saved.png"), "File saved !", YELLOW));
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n");
    EXPECT_EQ(file_read(at("txt/a.txt")), file_read(at("doc.txt")));
    EXPECT_EQ(file_read(at("doc.txt")).substr(0, 7), " hello\n"); // the file's own line ends
}

// After "File loaded !", one notice for each thing the load changed or
// could not decode, a second each, in this order.
TEST_F(Commands, LoadTellsWhatItChangedOneNoticeEach)
{
    struct {
        const char* name;
        std::string bytes;
        std::vector<const char*> notices; // after "File loaded !"
    } cases[] = {
        {"UTF-8 the 8-bit set lacks", "\xCE\xB1\n", {"Not 8-bit text !"}},
        {"control codes and more LF",
         "a\r\nb\x01\nc\n",
         {"Control codes now spaces !", "Line ends now all LF !"}},
        {"more CR LF", "a\r\nb\r\nc\n", {"Line ends now all CR LF !"}},
        {"nothing changed", "caf\xC3\xA9\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file_write(at("txt/a.txt"), c.bytes));
        std::string script =
            boot() + key("DOWN") + key("X", 20, 100) + key("DOWN") + key("X") + "shot n0.png\n";
        for (size_t i = 0; i < c.notices.size(); i++)
            script += NOTICE + "shot n" + std::to_string(i + 1) + ".png\n";
        replay_result r = run(script + NOTICE + "wait 10\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(notice_shown(shot("n0.png"), "File loaded !", YELLOW));
        for (size_t i = 0; i < c.notices.size(); i++)
            EXPECT_TRUE(notice_shown(shot("n" + std::to_string(i + 1) + ".png"), c.notices[i], RED))
                << c.notices[i];
        std::string sleeps;
        for (size_t i = 0; i <= c.notices.size(); i++)
            sleeps += "sleep 1\n";
        EXPECT_EQ(r.log, sleeps + "exit 3\n");
    }
}

TEST_F(Commands, LoadReportsSuccessAndFailureAndNothingWhenLeft)
{
    // The text directory holds one entry after "..": a file, or a link to
    // nothing, whose status cannot be read.
    struct {
        bool broken;        // the entry is the dangling link
        const char* choose; // button pressed on it
        const char* notice; // null: none
        unsigned colour;
        bool menu_open;
    } cases[] = {{false, "X", "File loaded !", YELLOW, false},
                 {true, "B", "Can't load file !", RED, true},
                 {false, "A", nullptr, 0, true},
                 {false, "MENU", nullptr, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choose);
        std::remove(at("txt/a.txt").c_str());
        std::remove(at("txt/broken").c_str());
        if (c.broken)
            ASSERT_EQ(symlink(at("txt/no-such-file").c_str(), at("txt/broken").c_str()), 0);
        else
            ASSERT_TRUE(file_write(at("txt/a.txt"), "hello\r\n"));
        std::string script = boot() + key("DOWN") + key("X", 20, 100) + key("DOWN") + key(c.choose) +
                             "shot notice.png\n" + NOTICE + "shot after.png\ndump doc.txt\nwait 10\n";
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3);
        if (c.notice) {
            EXPECT_TRUE(notice_shown(shot("notice.png"), c.notice, c.colour));
        }
        EXPECT_EQ(r.log, c.notice ? "sleep 1\nexit 3\n" : "exit 3\n");
        shot_image after = shot("after.png");
        EXPECT_EQ(background_is(after, picture("menu.png")), c.menu_open);
        if (c.menu_open) {
            EXPECT_EQ(menu_selected(after), 3);
        } else {
            EXPECT_TRUE(background_is(after, picture("editor.png")));
            EXPECT_EQ(file_read(at("doc.txt")).substr(0, 7), "hello\r\n");
        }
    }
}

TEST_F(Commands, SavingUnderTheNameOfAnotherExistingFileAsksFirst)
{
    ASSERT_TRUE(file_write(at("txt/a.txt"), "alpha\n"));
    ASSERT_TRUE(file_write(at("txt/b.txt"), "bravo\n"));
    // Load a.txt (the browser lists .., a.txt, b.txt), name it b.txt, Save:
    // declined with B, then confirmed with X; a third Save writes the file
    // just saved to without asking.
    std::string save = key("DOWN") + key("DOWN") + key("DOWN") + key("DOWN") + key("X");
    std::string script = boot() + key("DOWN") + key("X", 20, 100) + key("DOWN") + key("X") + NOTICE +
                         key("MENU", 20, 100) + name_document("b.txt", 3) + save + "shot asked.png\n" +
                         key("B", 20, 200) + "shot declined.png\n" + key("X") + "shot asked2.png\n" +
                         key("X") + NOTICE + key("X") + "shot again.png\n" + NOTICE +
                         "dump doc.txt\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot("asked.png"), 150, 60, "X overwrite ? B cancel", RED, &why)) << why;
    EXPECT_EQ(colour_count(shot("declined.png"), 150, 60, 150, 20, RED), 0) << "B cancels without a notice";
    EXPECT_TRUE(text_shown(shot("asked2.png"), 150, 60, "X overwrite ? B cancel", RED, &why)) << why;
    EXPECT_TRUE(notice_shown(shot("again.png"), "File saved !", YELLOW))
        << "the file last saved to: no question";
    EXPECT_EQ(file_read(at("txt/a.txt")), "alpha\n");
    EXPECT_EQ(file_read(at("txt/b.txt")), file_read(at("doc.txt")));
    EXPECT_EQ(file_read(at("doc.txt")), "alpha\n"); // the file's own line ends
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nsleep 1\nexit 3\n");
}

TEST_F(Commands, EmptyOrDirectoryNameFailsAtOnceWithoutTheOverwriteQuestion)
{
    ASSERT_EQ(mkdir(at("txt/sub").c_str(), 0755), 0);
    for (const char* name : {"", "sub"}) {
        SCOPED_TRACE(std::string("name \"") + name + "\"");
        std::string script = boot() + modify() + name_document(name) + key("DOWN") + key("DOWN") +
                             key("DOWN") + key("DOWN") + key("X") + "shot failed.png\n" + NOTICE +
                             "shot after.png\n" + "dump doc.txt\nwait 10\n";
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(notice_shown(shot("failed.png"), "Can't save file !", RED));
        EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
        EXPECT_EQ(menu_selected(shot("after.png")), 4);
        EXPECT_EQ(colour_count(shot("after.png"), 150, 60, 150, 20, RED), 0);
        EXPECT_EQ(file_read(at("doc.txt")).substr(0, 3), " \r\n") << "the document is kept";
        struct stat st;
        EXPECT_TRUE(stat(at("txt/sub").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
}

} // namespace
