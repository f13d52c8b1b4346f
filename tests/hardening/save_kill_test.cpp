// A save killed at any moment: a 6 MB document is saved in a child process
// that is killed (SIGKILL) at 200 moments spread over the save's duration.
// After each kill the target is byte for byte the old or the new file, the
// browser's listing shows no temporary, and start-up removes what is left.
#include "browser/dir_list.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "util/temp_clean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

// Lines of about 100 characters, seeded so that old and new differ.
std::string text_of(size_t bytes, char seed)
{
    std::string s;
    s.reserve(bytes + 128);
    unsigned v = (unsigned char)seed;
    while (s.size() < bytes) {
        for (int i = 0; i < 99; i++) {
            v = v * 1103515245u + 12345u;
            s += char('a' + (v >> 16) % 26);
        }
        s += '\n';
    }
    return s;
}

// Names in dir other than "." and "..".
std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> found;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            found.push_back(e->d_name);
    if (d)
        closedir(d);
    return found;
}

// Runs fn in a child process; kills it after delay (when given) and
// returns how long the child lived.
template <class F> clock_type::duration run_child(F fn, clock_type::duration delay, bool kill_it)
{
    clock_type::time_point start = clock_type::now();
    pid_t pid = fork();
    if (pid == 0) {
        int status = fn();
        _exit(status);
    }
    EXPECT_GT(pid, 0);
    if (kill_it) {
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!kill_it) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an unkilled save fails";
    }
    return clock_type::now() - start;
}

class SaveKill : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("save_kill");
        src = tmp_dir_make("save_kill_src");
        ASSERT_FALSE(dir.empty());
        ASSERT_FALSE(src.empty());
        settings_zero();
        settings_defaults();
        active_settings.wrap_mode = 0;
        active_settings.dos_mode = 0;
        std::snprintf(text_dir, sizeof text_dir, "%s/", dir.c_str());
        editor_init();
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
        tmp_dir_remove(src);
    }
    std::string dir, src;
};

// Runs the kills of one kind of save: save() in the child writes target,
// which holds old_bytes before each kill; new_bytes is what a finished save
// writes.
template <class F>
void kill_at_200_moments(F save, const std::string& dir, const std::string& target,
                         const std::string& old_bytes, const std::string& new_bytes, int least_inside)
{
    auto put_old = [&] {
        std::string tmp = dir + "/.restore";
        ASSERT_TRUE(file_write(tmp, old_bytes));
        ASSERT_EQ(std::rename(tmp.c_str(), target.c_str()), 0);
    };
    // How long a whole save takes: the longest of three.
    clock_type::duration whole{};
    for (int i = 0; i < 3; i++) {
        put_old();
        whole = std::max(whole, run_child(save, {}, false));
        ASSERT_EQ(file_read(target), new_bytes) << "a finished save writes the new text";
    }
    int old_seen = 0, new_seen = 0, temporaries_seen = 0;
    const int moments = 200;
    for (int i = 0; i < moments; i++) {
        SCOPED_TRACE("kill " + std::to_string(i));
        put_old();
        run_child(save, whole * i / (moments - 1), true);
        std::string now = file_read(target);
        bool is_old = now == old_bytes, is_new = now == new_bytes;
        ASSERT_TRUE(is_old || is_new) << "the target holds " << now.size() << " bytes of neither";
        std::string base = target.substr(target.rfind('/') + 1);
        old_seen += is_old;
        new_seen += is_new;
        // The browser lists only the target: a temporary is hidden.
        list_directory((dir + "/").c_str());
        std::vector<std::string> listed;
        for (int k = 0; k < entry_table.entry_count; k++)
            listed.push_back(entry_table.order[k]->name);
        EXPECT_EQ(listed, (std::vector<std::string>{"..", base}));
        temporaries_seen += names_in(dir).size() > 1;
        // Start-up removes the temporary the killed save left.
        temp_clean_dir(dir.c_str());
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{base}));
    }
    // Enough kills must have hit the save itself, or the test proved nothing.
    EXPECT_GE(temporaries_seen, least_inside) << "old " << old_seen << ", new " << new_seen;
    std::printf("kills: %d left the old file, %d the new, %d a temporary; whole save %.1f ms\n", old_seen,
                new_seen, temporaries_seen, std::chrono::duration<double, std::milli>(whole).count());
}

TEST_F(SaveKill, DocumentIsOldOrNewAfterAKillAtAnyMoment)
{
    const std::string old_bytes = text_of(5 << 20, 'o');
    const std::string new_bytes = text_of(6 << 20, 'n');
    ASSERT_TRUE(file_write(src + "/new.txt", new_bytes));
    ASSERT_EQ(text_load((src + "/new.txt").c_str()), 0);
    std::string target = dir + "/doc.txt";
    std::snprintf(file_path, sizeof file_path, "%s", target.c_str());
    kill_at_200_moments([] { return text_save(); }, dir, target, old_bytes, new_bytes, 20);
}

TEST_F(SaveKill, ConfigFileIsOldOrNewAfterAKillAtAnyMoment)
{
    // The config file lives in the program directory, here dir.
    std::snprintf(app_dir, sizeof app_dir, "%s", dir.c_str());
    std::string target = dir + "/inkquill.cfg";
    settings_defaults();
    std::snprintf(text_dir, sizeof text_dir, "%s/", src.c_str());
    ASSERT_EQ(config_write(), 0);
    const std::string old_bytes = file_read(target);
    active_settings.wrap_w = 77;
    active_settings.fg_color = 3;
    ASSERT_EQ(config_write(), 0);
    const std::string new_bytes = file_read(target);
    ASSERT_NE(old_bytes, new_bytes);
    // The write is small and quick: fewer kills land inside it.
    kill_at_200_moments([] { return config_write(); }, dir, target, old_bytes, new_bytes, 5);
}

TEST(TempClean, NamesAndOwners)
{
    struct {
        const char* name;
        long owner;
    } cases[] = {
        {".inkquill-123-0.tmp", 123}, {".inkquill-1-42.tmp", 1},
        {".inkquill--1.tmp", 0},      {".inkquill-12-.tmp", 0},
        {".inkquill-x-1.tmp", 0},     {".inkquill-1-1.tmpx", 0},
        {"inkquill-1-1.tmp", 0},      {".inkquill-.tmp", 0},
        {".inkquill-0-1.tmp", 0},     {".inkquill-1234567890123-1.tmp", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(temp_save_owner(c.name), c.owner) << c.name;
}

TEST(TempClean, RemovesOnlyTemporariesOfGoneProcesses)
{
    std::string dir = tmp_dir_make("temp_clean");
    // A process that has ended, one that runs (the parent of this test), and
    // this one (nothing is saved at start-up).
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    std::string dead = ".inkquill-" + std::to_string(gone) + "-0.tmp";
    std::string alive = ".inkquill-" + std::to_string(getppid()) + "-0.tmp";
    std::string mine = ".inkquill-" + std::to_string(getpid()) + "-3.tmp";
    for (const std::string& n : {dead, alive, mine, std::string("doc.txt"), std::string(".inkquill-1-x.tmp")})
        ASSERT_TRUE(file_write(dir + "/" + n, "x"));
    ASSERT_EQ(mkdir((dir + "/.inkquill-" + std::to_string(gone) + "-1.tmp").c_str(), 0755), 0);
    EXPECT_EQ(temp_clean_dir((dir + "/").c_str()), 2);
    std::vector<std::string> left = names_in(dir);
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = {".inkquill-" + std::to_string(gone) + "-1.tmp", ".inkquill-1-x.tmp",
                                     alive, "doc.txt"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
    EXPECT_EQ(temp_clean_dir((dir + "/nowhere").c_str()), 0);
    tmp_dir_remove(dir);
}

} // namespace
