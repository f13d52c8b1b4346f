// inkquill-replay SCRIPT: runs the whole program in the current directory on
// the scripted system layer, with SDL's dummy video driver (IQ_FULL_FRAMES=1:
// every editor frame drawn whole). The program runs in a child process so
// that its exit status, whichever way it ends, can be recorded in replay.log
// and returned.
#include "app/app.h"
#include "platform/sys_script.h"
#include "tools/replay/replay_actions.h"
#include "ui/editor_screen.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: inkquill-replay SCRIPT\n");
        return 2;
    }
    char error[512];
    sys_script_reset(0);
    if (sys_script_load(argv[1], error, sizeof error) != 0) {
        std::fprintf(stderr, "inkquill-replay: %s\n", error);
        return 2;
    }
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
        std::fprintf(stderr, "inkquill-replay: can't read the current directory\n");
        return 2;
    }
    std::string log = std::string(cwd) + "/replay.log";
    sys_script_set_log(log.c_str());
    sys_script_set_actions(replay_shot, replay_dump);
    // IQ_FULL_FRAMES=1: the editor draws and presents every frame whole, so
    // that a test can compare its shots with those of the partial redraw.
    const char* full = getenv("IQ_FULL_FRAMES");
    editor_full_frames(full && full[0] == '1');
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::fflush(stdout);
    std::fflush(stderr);

    pid_t pid = fork();
    if (pid < 0) {
        std::perror("inkquill-replay: fork");
        return 2;
    }
    if (pid == 0)
        return app_main(argc, argv);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("inkquill-replay: waitpid");
            return 2;
        }
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    char line[32];
    std::snprintf(line, sizeof line, "exit %d", code);
    sys_script_log(line);
    return code;
}
