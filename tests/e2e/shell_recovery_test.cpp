// The recovery journal through the whole program: a recovered document is
// its file's own only while that file is still the one it came from; only B
// discards at the recovery question (kept as inkquill.rec.old); a big
// document typed into without a pause is protected all the same; a program
// directory that cannot be written says so once.
#include "tests/e2e/shell_support.h"

#include "keyboard/layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";
const char* const CONFIG = "dos_mode=0\nwrap_mode=0\n";
const char* const RECOVERY_OLD = "inkquill.rec.old";

// The runs go through replay_run itself: each one must find the journal
// the run before it left.
class ShellRecovery : public ShellTest {
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        config(CONFIG);
    }
    void TearDown() override
    {
        if (!mounted.empty())
            std::system(("umount '" + mounted + "' >/dev/null 2>&1").c_str());
        chmod(dir.c_str(), 0755);
        ShellTest::TearDown();
    }
    // The program directory read-only: a read-only bind mount as root
    // (whom permissions do not stop), its permission bits otherwise.
    bool make_read_only()
    {
        if (geteuid() != 0)
            return chmod(dir.c_str(), 0555) == 0;
        std::string quiet = " >/dev/null 2>&1";
        if (std::system(("mount --bind '" + dir + "' '" + dir + "'" + quiet).c_str()) != 0)
            return false;
        mounted = dir;
        return std::system(("mount -o remount,bind,ro '" + dir + "'" + quiet).c_str()) == 0;
    }
    bool shows(const std::string& shot_name, int y, const char* text, unsigned colour)
    {
        std::string why;
        bool ok = text_shown(shot_read(shot_name[0] == '/' ? shot_name : at(shot_name)), 150, y, text, colour,
                             &why);
        if (!ok)
            ADD_FAILURE() << shot_name << ": " << text << ": " << why;
        return ok;
    }
    std::string mounted; // the read-only bind mount to undo
};

// The replay tool run in dir with a script kept elsewhere (replay_run writes
// its script and output into dir). Its status.
int replay_outside(const std::string& dir, const std::string& script_path, const std::string& out)
{
    std::string cmd = std::string(IQ_EMULATOR) + " '" + IQ_REPLAY_BIN + "' '" + script_path + "' >'" + out +
                      "/stdout' 2>'" + out + "/stderr'";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        alarm(60);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Script: Load the first file of txt/ (the menu starts on New); the editor
// follows.
std::string load_first()
{
    return boot() + key("DOWN") + key("X", 20, 100) + key("DOWN") + key("X") + NOTICE;
}

// Script: from the editor, the file name set to name (the menu comes back
// on Load after a load), and back to the editor.
std::string rename_to(const std::string& name, osk_typist& t)
{
    std::string s = key("MENU", 20, 100);
    for (int i = 0; i < 3; i++)
        s += key("UP");
    s += key("SELECT");
    s += osk_key(KEY_CLEAR, t);
    s += osk_type(name, t);
    return s + key("MENU", 20, 100) + key("A", 20, 100);
}

// Script: the recovery question answered with X, then Save from the menu
// (on New), with a shot of what it shows.
std::string recover_and_save()
{
    return boot() + "shot question.png\n" + key("X", 20, 100) + key("DOWN") + key("DOWN") +
           key("X", 20, 100) + "shot save.png\n";
}

TEST_F(ShellRecovery, ARecoveredDocumentIsItsFilesOwnOnlyWhileThatFileIsUnchanged)
{
    struct own_case {
        const char* name;
        const char* rename;  // typed as the file name before the power cut ("" none)
        bool rename_after;   // the rename comes after the last typing's sync
        bool change_on_disk; // a.txt is changed after the power cut
        const char* target;  // the file Save writes
        bool asks;           // Save asks before replacing it
    };
    const own_case cases[] = {
        {"unchanged, not renamed: its own", "", false, false, "a.txt", false},
        {"renamed to another existing file", "b.txt", false, false, "b.txt", true},
        {"its file changed after the power cut", "", false, true, "a.txt", true},
        {"renamed after the last sync", "c.txt", true, false, "c.txt", false},
    };
    for (const own_case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp()); // never go on without the program directory
        const std::string a = "first file\n", b = "someone else's file\n", newer = "a newer copy\n";
        ASSERT_TRUE(file_write(at("txt/a.txt"), a));
        ASSERT_TRUE(file_write(at("txt/b.txt"), b));
        osk_typist t = typist(osk_held_pace);
        std::string s = load_first();
        if (c.rename[0] && !c.rename_after)
            s += rename_to(c.rename, t);
        s += key("B") + "wait 3000\n"; // a space typed, then a pause: synced
        if (c.rename[0] && c.rename_after)
            s += rename_to(c.rename, t) + "wait 500\n";
        // The script runs out: the program ends as at a power cut.
        replay_result r = replay_run(dir, s);
        ASSERT_EQ(r.status, 3) << r.err;
        ASSERT_TRUE(file_exists(at("inkquill.rec")));
        if (c.change_on_disk) {
            ASSERT_TRUE(file_write(at("txt/a.txt"), newer));
            struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, at("txt/a.txt").c_str(), later, 0), 0);
        }
        const std::string target = at(std::string("txt/") + c.target);
        const std::string before = file_exists(target) ? file_read(target) : "";
        r = replay_run(dir, recover_and_save() + key("B", 20, 100) + NOTICE + "wait 10\n");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(shows("question.png", 60, "Recover unsaved text ?", RED));
        if (c.asks) {
            EXPECT_TRUE(shows("save.png", 60, "X overwrite ? B cancel", RED));
            EXPECT_EQ(file_read(target), before) << "B cancelled: the file is as it was";
        } else {
            EXPECT_TRUE(shows("save.png", 60, "File saved !", YELLOW));
            EXPECT_EQ(file_read(target), " first file\n");
        }
        if (std::string(c.target) != "a.txt") {
            EXPECT_EQ(file_read(at("txt/a.txt")), a) << "the file it came from is untouched";
        }
        EXPECT_EQ(file_read(at("txt/b.txt")), b);
    }
}

TEST_F(ShellRecovery, OnlyBDiscardsAndTheDiscardedFileIsKeptAsOld)
{
    ASSERT_TRUE(file_write(at("txt/a.txt"), "text\n"));
    ASSERT_TRUE(file_write(at(RECOVERY_OLD), "an older discarded one"));
    ASSERT_EQ(replay_run(dir, load_first() + key("B") + "wait 3000\n").status, 3);
    const std::string journal = file_read(at("inkquill.rec"));
    ASSERT_FALSE(journal.empty());
    // Every stray button leaves the question up and the file where it is.
    std::string s = boot() + "shot asked.png\n";
    const char* const strays[] = {"UP", "DOWN", "LEFT", "RIGHT",  "A",     "Y",
                                  "L",  "R",    "MENU", "SELECT", "VOLUP", "VOLDOWN"};
    for (const char* stray : strays)
        s += key(stray, 20, 100);
    s += "shot still.png\n" + key("B", 20, 100) + "dump discarded.txt\nwait 10\n";
    replay_result r = replay_run(dir, s);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(shows("asked.png", 60, "Recover unsaved text ?", RED));
    EXPECT_TRUE(shows("asked.png", 60 + 10, "X recover ? B discard", RED));
    EXPECT_TRUE(shows("still.png", 60, "Recover unsaved text ?", RED)) << "no stray button answers";
    EXPECT_EQ(file_read(at("discarded.txt")), "\n") << "B: an empty new document";
    EXPECT_FALSE(file_exists(at("inkquill.rec")));
    EXPECT_EQ(file_read(at(RECOVERY_OLD)), journal) << "kept, replacing the older one";
}

// A document of 5.9 MB with a key every 250 ms for a minute: the journal
// holds the text of at most 30 s before the end.
TEST_F(ShellRecovery, TypingWithoutPauseOnABigDocumentIsProtected)
{
    std::string text;
    while (text.size() < 5900000)
        text += "a line of sixty characters in a big document, over and over\n";
    ASSERT_TRUE(file_write(at("txt/big.txt"), text));
    std::string s = load_first();
    const int keys = 240;
    for (int i = 0; i < keys; i++)
        s += key("B", 20, 230);
    replay_result r = replay_run(dir, s);
    ASSERT_EQ(r.status, 3) << r.err;
    ASSERT_TRUE(file_exists(at("inkquill.rec"))) << "protected while typing went on";
    EXPECT_LT(file_read(at("inkquill.rec")).size(), 100000u) << "the edits, not the text";
    r = replay_run(dir, boot() + key("X", 20, 100) + "dump recovered.txt\nwait 10\n");
    ASSERT_EQ(r.status, 3) << r.err;
    std::string got = file_read(at("recovered.txt"));
    size_t spaces = got.find_first_not_of(' ');
    EXPECT_GE(spaces, size_t(keys / 2)) << "at most 30 s of typing missing";
    EXPECT_EQ(got.substr(spaces), text);
}

TEST_F(ShellRecovery, AProgramDirectoryThatCannotBeWrittenSaysSoOnce)
{
    ASSERT_TRUE(file_write(at("txt/a.txt"), "text\n"));
    ASSERT_EQ(replay_run(dir, load_first() + key("B") + "wait 3000\n").status, 3);
    ASSERT_TRUE(file_exists(at("inkquill.rec")));
    const std::string journal = file_read(at("inkquill.rec"));
    // Shots and the dump go where they can be written.
    const std::string out = tmp_dir_make("recovery-ro");
    ASSERT_FALSE(out.empty());
    if (!make_read_only()) {
        tmp_dir_remove(out);
        GTEST_SKIP() << "the program directory could not be made read-only";
    }
    // The question still comes; the recovered text is typed into; one notice.
    std::string s = boot() + "shot " + out + "/asked.png\n" + key("X", 20, 100) + key("A", 20, 100) +
                    key("B") + "wait 1500\nshot " + out + "/told.png\n" + NOTICE + key("B") +
                    "wait 1500\nshot " + out + "/again.png\ndump " + out + "/typed.txt\nwait 10\n";
    ASSERT_TRUE(file_write(out + "/script.txt", s));
    EXPECT_EQ(replay_outside(dir, out + "/script.txt", out), 3) << file_read(out + "/stderr");
    EXPECT_TRUE(shows(out + "/asked.png", 60, "Recover unsaved text ?", RED));
    EXPECT_TRUE(shows(out + "/told.png", 60, "Can't write recovery file !", RED));
    std::string why;
    EXPECT_FALSE(text_shown(shot_read(out + "/again.png"), 150, 60, "Can't write recovery file !", RED, &why))
        << "once";
    EXPECT_EQ(file_read(out + "/typed.txt"), "   text\n") << "the editor goes on";
    EXPECT_EQ(file_read(at("inkquill.rec")), journal) << "the journal is where it was";
    tmp_dir_remove(out);
}

} // namespace
