// The exit path: every exit runs the handler that replaces the process with
// the console's launcher.
#include "platform/app_exit.h"

#include "platform/sys.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

static const char* const LAUNCHER_DIR = "/usr/gp2x";
static const char* const LAUNCHER_PATH = "/usr/gp2x/gp2xmenu";

void app_exit_to_launcher()
{
    std::fclose(stdout);
    std::fclose(stderr);
    sys_exec_launcher(LAUNCHER_DIR, LAUNCHER_PATH);
}

void app_quit(int status)
{
    SDL_Quit();
    std::exit(status);
}
