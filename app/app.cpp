// Start-up in its fixed order, and the one way out: every exit runs the
// handler that replaces the process with the console's launcher.
#include "app/app.h"

#include "display/font.h"
#include "display/screen.h"
#include "editor/editor_screen.h"
#include "input/pad.h"
#include "keyboard/osk.h"
#include "platform/sys.h"
#include "settings/settings.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

static const char* const app_version = "1.1.0";
static const char* const launcher_dir = "/usr/gp2x";
static const char* const launcher_path = "/usr/gp2x/gp2xmenu";

void exit_to_launcher()
{
    std::fclose(stdout);
    std::fclose(stderr);
    sys_exec_launcher(launcher_dir, launcher_path);
}

void app_quit(int status)
{
    SDL_Quit();
    std::exit(status);
}

void load_backgrounds()
{
    static const struct {
        const char* path;    // file in the program directory
        SDL_Surface** image; // where it is kept
    } pictures[] = {
        {"./menu.png", &menu_image},
        {"./help.png", &help_image},
        {"./editor.png", &editor_image},
        {"./splash.png", &splash_image},
    };
    const char* bad_format = nullptr;
    int missing = 0;
    for (const auto& p : pictures) {
        const char* reason = nullptr;
        *p.image = background_load(p.path, &reason);
        if (!*p.image) {
            missing = 1;
            if (reason && std::strcmp(reason, "format") == 0 && !bad_format)
                bad_format = p.path;
        }
    }
    if (!missing)
        return;
    // A missing picture ends the program silently; one in the wrong format
    // is named, since the user can fix it.
    if (bad_format)
        std::fprintf(stderr, "inkquill: %s is not a 320x240 picture with 24 or 32 bits per pixel\n", bad_format);
    app_quit(1);
}

void show_splash()
{
    uint32_t grey = map_rgb(160, 160, 160);
    for (int i = 0; i < 2; i++) {
        show_background(splash_image);
        draw_text_plain(140, 224, app_version, grey);
        flip_screen();
    }
    pad_input in;
    for (int i = 0; i < 50; i++) {
        pad_poll(in);
        if (in.buttons & (PAD_X | PAD_SELECT))
            break;
    }
}

int video_init()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return 0;
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_JoystickOpen(0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return 0;
    select_font(0);
    char error[256];
    if (!screen_open(error, sizeof error)) {
        SDL_SetError("%s", error);
        return 0;
    }
    load_backgrounds();
    for (int i = 0; i < 2; i++) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_Flip(screen);
    }
    SDL_ShowCursor(SDL_DISABLE);
    show_splash();
    osk_load();
    osk_init(screen);
    return 1;
}

void paths_init()
{
    settings_zero();
    // The working directory must fit the path block with room for the names
    // appended to it; otherwise every later path would be cut.
    if (!getcwd(app_dir, PATH_SIZE) || std::strlen(app_dir) + sizeof "/inkquill.cfg" > (size_t)PATH_SIZE) {
        std::fprintf(stderr, "inkquill: can't use the program directory (missing, or its path is longer than %d bytes)\n",
                     PATH_SIZE - (int)sizeof "/inkquill.cfg");
        app_quit(1);
    }
    settings_defaults();
    config_read();
}

int app_main(int, char**)
{
    std::atexit(exit_to_launcher);
    if (!video_init()) {
        std::fprintf(stderr, "inkquill: can't start the screen: %s\n", SDL_GetError());
        app_quit(1);
    }
    paths_init();
    editor_loop();
    app_quit(0);
}
