// The recovery file end to end: typed text survives the process being killed
// once the recovery pause has passed; the start-up question, each button;
// every truncation of the file refused cleanly and kept aside; save, New and
// Exit take the file away.
#include "tests/e2e/editor_e2e.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class EditorRecovery : public EditorE2E {
  protected:
    std::string at(const std::string& name) const
    {
        return dir + "/" + name;
    }
    // A run that types text and then runs out after the recovery pause,
    // ending the program without the Exit command: the file stays.
    void leave_a_recovery_file(const std::string& text)
    {
        config(plain_config);
        osk_typist t = typist();
        std::string s = leave_menu();
        s += osk_toggle();
        s += osk_type(text, t);
        s += "wait 3000\n";
        replay_result r = replay_run(dir, s);
        ASSERT_EQ(r.status, 3) << r.err;
        ASSERT_TRUE(file_exists(at("inkquill.rec")));
    }
};

const unsigned RED = 0xFF0000;

TEST_F(EditorRecovery, TextTypedBeforeAKillComesBack)
{
    config(plain_config);
    osk_typist t = typist();
    std::string s = leave_menu();
    s += osk_toggle();
    s += osk_type("kept through a power cut", t);
    // Past the recovery pause, then on and on: the process is killed first.
    s += "wait 2000\n";
    for (int i = 0; i < 200; i++)
        s += "wait 1000000\n";
    pid_t pid = replay_spawn(dir, s);
    ASSERT_GT(pid, 0);
    bool written = false;
    for (int i = 0; i < 600 && !written; i++) {
        usleep(50000);
        written = file_exists(at("inkquill.rec"));
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed, not ended";
    ASSERT_TRUE(written) << "no recovery file within 30 s";

    std::string second = "wait 100\nshot question.png\n";
    second += tap("X");
    second += "wait 100\ndump recovered.txt\n";
    second += tap("A"); // out of the main menu: the editor
    second += "wait 100\nshot editor.png\nwait 10\n";
    replay_result r = replay_run(dir, second);
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot_read(at("question.png")), 150, 60, "Recover unsaved text ?", RED, &why))
        << why;
    EXPECT_EQ(file_read(at("recovered.txt")), "kept through a power cut\n");
    EXPECT_TRUE(file_exists(at("inkquill.rec"))) << "still unsaved: the file stays";
}

TEST_F(EditorRecovery, OnlyBDiscardsTheText)
{
    // No change, no file.
    config(plain_config);
    replay_result quiet = replay_run(dir, leave_menu() + "wait 3000\n");
    EXPECT_EQ(quiet.status, 3);
    EXPECT_FALSE(file_exists(at("inkquill.rec")));

    // B discards, keeping the file as inkquill.rec.old; any other button
    // leaves the question, which X then answers.
    for (const char* answer : {"B", "A", "Y", "MENU", "UP", "VOLDOWN"}) {
        SCOPED_TRACE(answer);
        bool discards = std::string(answer) == "B";
        leave_a_recovery_file("dropped");
        const std::string journal = file_read(at("inkquill.rec"));
        std::string s = "wait 100\n";
        s += tap(answer);
        if (!discards)
            s += "wait 100\n" + tap("X");
        s += "wait 100\ndump d.txt\nwait 10\n";
        replay_result r = replay_run(dir, s);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(file_read(at("d.txt")), discards ? "\n" : "dropped\n");
        EXPECT_EQ(file_exists(at("inkquill.rec")), !discards);
        EXPECT_EQ(file_exists(at("inkquill.rec.old")) ? file_read(at("inkquill.rec.old")) : "",
                  discards ? journal : "");
        EXPECT_FALSE(file_exists(at("inkquill.rec.bad")));
        std::remove(at("inkquill.rec").c_str());
        std::remove(at("inkquill.rec.old").c_str());
    }
}

TEST_F(EditorRecovery, EveryTruncatedFileIsRefusedAndKeptAside)
{
    leave_a_recovery_file("a few words");
    const std::string whole = file_read(at("inkquill.rec"));
    ASSERT_GT(whole.size(), 60u);
    for (size_t n = 0; n < whole.size(); n++) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        std::remove(at("inkquill.rec.bad").c_str());
        ASSERT_TRUE(file_write(at("inkquill.rec"), whole.substr(0, n)));
        replay_result r = replay_run(dir, "wait 100\nshot refused.png\nwait 1100\ndump d.txt\nwait 10\n");
        ASSERT_EQ(r.status, 3) << r.err;
        std::string why;
        EXPECT_TRUE(text_shown(shot_read(at("refused.png")), 150, 60, "Recovery file damaged !", RED, &why))
            << why;
        EXPECT_EQ(file_read(at("d.txt")), "\n") << "nothing loaded";
        EXPECT_FALSE(file_exists(at("inkquill.rec")));
        EXPECT_EQ(file_read(at("inkquill.rec.bad")), whole.substr(0, n));
    }
}

TEST_F(EditorRecovery, SaveNewAndExitTakeTheFileAway)
{
    // Recovered, then saved from the main menu (New, Load, Save: two down).
    leave_a_recovery_file("to be saved");
    std::string s = "wait 100\n";
    s += tap("X");
    s += "wait 100\n";
    s += tap("DOWN", 20, 20);
    s += tap("DOWN", 20, 20);
    s += tap("X", 20, 1200);
    replay_result saved = replay_run(dir, s);
    EXPECT_EQ(saved.status, 3);
    EXPECT_EQ(file_read(at("txt/newfile.txt")), "to be saved\n");
    EXPECT_FALSE(file_exists(at("inkquill.rec")));

    // Recovered, then New with the changes dropped (B).
    leave_a_recovery_file("to be dropped by New");
    s = "wait 100\n";
    s += tap("X");
    s += "wait 100\n";
    s += tap("X", 20, 100); // New is the item selected at start
    s += tap("B", 20, 100);
    s += "dump new.txt\nwait 10\n";
    replay_result renewed = replay_run(dir, s);
    EXPECT_EQ(renewed.status, 3);
    EXPECT_EQ(file_read(at("new.txt")), "\n");
    EXPECT_FALSE(file_exists(at("inkquill.rec")));

    // Recovered, then Exit with the changes dropped (B), confirmed with X.
    std::remove(at("txt/newfile.txt").c_str());
    leave_a_recovery_file("to be dropped");
    s = "wait 100\n";
    s += tap("X");
    s += "wait 100\n";
    for (int i = 0; i < 5; i++)
        s += tap("DOWN", 20, 20);
    s += tap("X", 20, 100);
    s += tap("B", 20, 100);
    s += tap("X", 20, 100);
    replay_result ended = replay_run(dir, s);
    EXPECT_EQ(ended.status, 0);
    EXPECT_FALSE(file_exists(at("inkquill.rec")));
    EXPECT_FALSE(file_exists(at("txt/newfile.txt")));
}

} // namespace
