// Staged program directories, inkquill-replay runs and reading their shots.
#include "tests/support/replay_support.h"

#include <cstdio>
#include <cstring>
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
    mkdir((dir + "/txt").c_str(), 0755);
    return dir;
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
        execl(IQ_REPLAY_BIN, IQ_REPLAY_BIN, "script.txt", (char*)nullptr);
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
    return r;
}
