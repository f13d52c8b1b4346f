// Staged program directories, inkquill-replay runs and reading their shots.
#include "tests/support/replay_support.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Copies a tree with cp -R: the test machine has coreutils, and the paths are
// our own temporary and build directories.
static bool copy_tree(const std::string& from, const std::string& to)
{
    pid_t pid = fork();
    if (pid == 0) {
        execlp("cp", "cp", "-R", from.c_str(), to.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string stage_program_dir(const char* tag)
{
    std::string dir = tmp_dir_make(tag);
    std::string stage = IQ_STAGE_DIR;
    const char* files[] = {"splash.png", "menu.png", "help.png", "editor.png", "help.txt"};
    for (const char* f : files)
        copy_tree(stage + "/" + f, dir + "/" + f);
    copy_tree(stage + "/graphics", dir + "/graphics");
    // The English dictionary, as the program folder holds it: word completion
    // is on by default.
    mkdir((dir + "/dict").c_str(), 0755);
    copy_tree(stage + "/dict/en.dic", dir + "/dict/en.dic");
    mkdir((dir + "/txt").c_str(), 0755);
    return dir;
}

// The command line that starts the replay tool: the emulator's words first
// in the console build.
static std::vector<std::string> replay_command()
{
    std::vector<std::string> words;
    std::string line = IQ_EMULATOR, word;
    for (char c : line + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    words.push_back(IQ_REPLAY_BIN);
    words.push_back("script.txt");
    return words;
}

// rm -rf of a directory the kept runs own.
static void run_rm(const std::string& path)
{
    pid_t pid = fork();
    if (pid == 0) {
        execlp("rm", "rm", "-rf", path.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
}

// Keeps what a replay left in its directory (all but the staged program
// files) under IQ_REPLAY_KEEP/TEST/RUN, with its output and status.
static void keep_run(const std::string& dir, const replay_result& r)
{
    static std::string last_test;
    static int run;
    std::string name = current_test_name();
    if (name != last_test) {
        last_test = name;
        run = 0;
    }
    std::string test_dir = std::string(replay_keep_dir()) + "/" + name;
    std::string to = test_dir + "/" + std::to_string(run++);
    mkdir(replay_keep_dir(), 0755);
    mkdir(test_dir.c_str(), 0755);
    run_rm(to);
    copy_tree(dir, to);
    std::string stage = IQ_STAGE_DIR;
    const char* staged[] = {"splash.png", "menu.png", "help.png", "editor.png", "help.txt"};
    for (const char* f : staged)
        if (file_read(to + "/" + f) == file_read(stage + "/" + f))
            std::remove((to + "/" + f).c_str());
    run_rm(to + "/graphics"); // skins are the test's input, not the replay's output
    if (file_read(to + "/dict/en.dic") == file_read(stage + "/dict/en.dic"))
        std::remove((to + "/dict/en.dic").c_str());
    file_write(to + "/.stdout", r.out);
    file_write(to + "/.stderr", r.err);
    file_write(to + "/.status", std::to_string(r.status) + "\n");
}

int replay_spawn(const std::string& dir, const std::string& script)
{
    if (!file_write(dir + "/script.txt", script))
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        alarm(120);
        std::vector<std::string> words = replay_command();
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

replay_result replay_run(const std::string& dir, const std::string& script)
{
    replay_result r{-1, "", "", ""};
    if (!file_write(dir + "/script.txt", script))
        return r;
    std::remove((dir + "/replay.log").c_str());
    std::string out_path = dir + "/.replay-stdout", err_path = dir + "/.replay-stderr";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0)
            _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        alarm(60);
        std::vector<std::string> words = replay_command();
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = file_read(out_path);
    r.err = file_read(err_path);
    r.log = file_read(dir + "/replay.log");
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    if (replay_keep_dir())
        keep_run(dir, r);
    return r;
}
