// Start-up in its fixed order. A failure on the way (SDL, the screen, a
// picture, the keyboard skin, the program directory) is reported here and
// ends the program with status 1 through the one exit path.
#include "app/app.h"

#include "app/probe.h"
#include "platform/app_exit.h"
#include "display/font.h"
#include "display/screen.h"
#include "editor/recovery.h"
#include "input/pad.h"
#include "platform/sys.h"
#include "settings/settings.h"
#include "ui/commands.h"
#include "ui/editor_screen.h"
#include "ui/osk_draw.h"
#include "ui/widgets.h"
#include "util/temp_clean.h"
#include "version.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

static const int SPLASH_TEXT_X = 140; // where the version is written on the splash
static const int SPLASH_TEXT_Y = 224;
static const int SPLASH_GREY = 160;                  // its grey level
static const int SPLASH_POLLS = 50;                  // polls the splash stays for, unless X or SELECT
static const int FLIPS = 2;                          // frames drawn twice, for double-buffered screens
static const char CONFIG_SUFFIX[] = "/inkquill.cfg"; // the longest name joined to app_dir
static const int MESSAGE_SIZE = 256;                 // a start-up failure message

// Loads the four pictures. 0, or 1 with the message to show (empty for a
// missing picture, which ends the program silently) in message.
static int load_backgrounds(char* message, int size)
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
    const char* broken = nullptr;
    int missing = 0;
    for (const auto& p : pictures) {
        const char* reason = nullptr;
        *p.image = background_load(p.path, &reason);
        if (!*p.image) {
            missing = 1;
            if (reason && std::strcmp(reason, "format") == 0 && !bad_format)
                bad_format = p.path;
            if (reason && std::strcmp(reason, "broken") == 0 && !broken)
                broken = p.path;
        }
    }
    message[0] = 0;
    if (!missing)
        return 0;
    // One in the wrong format, or that cannot be decoded, is named, since
    // the user can fix it.
    if (bad_format)
        std::snprintf(message, (size_t)size,
                      "inkquill: %s is not a 320x240 picture with 24 or 32 bits per pixel", bad_format);
    else if (broken)
        std::snprintf(message, (size_t)size, "inkquill: %s can't be decoded as a picture", broken);
    return 1;
}

static void show_splash()
{
    uint32_t grey = map_rgb(SPLASH_GREY, SPLASH_GREY, SPLASH_GREY);
    for (int i = 0; i < FLIPS; i++) {
        show_background(splash_image);
        draw_text_plain(SPLASH_TEXT_X, SPLASH_TEXT_Y, IQ_VERSION, grey);
        flip_screen();
    }
    pad_input in;
    for (int i = 0; i < SPLASH_POLLS; i++) {
        pad_poll(in);
        if (in.buttons & (PAD_X | PAD_SELECT))
            break;
    }
}

// SDL, the screen, the pictures and the splash. 0, or 1 after SDL or the
// video mode failed (SDL_GetError tells why).
static int video_init()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return 1;
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_JoystickOpen(0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return 1;
    select_font(0);
    char error[256];
    if (!screen_open(error, sizeof error)) {
        SDL_SetError("%s", error);
        return 1;
    }
    return 0;
}

// Ends start-up: message on standard error (or, for the keyboard skin, on
// standard output as the launcher's log expects), then status 1.
[[noreturn]] static void startup_fail(const char* message, FILE* stream)
{
    if (message[0])
        std::fprintf(stream, "%s\n", message);
    app_quit(1);
}

static void pictures_and_keyboard()
{
    char message[MESSAGE_SIZE];
    if (load_backgrounds(message, sizeof message) != 0)
        startup_fail(message, stderr);
    for (int i = 0; i < FLIPS; i++) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        flip_screen();
    }
    SDL_ShowCursor(SDL_DISABLE);
    show_splash();
    if (osk_load(message, sizeof message) != 0)
        startup_fail(message, stdout);
    osk_init(screen);
}

static void paths_init()
{
    settings_zero();
    // The working directory must fit the path block with room for the names
    // appended to it; otherwise every later path would be cut.
    if (!getcwd(app_dir, PATH_SIZE) || std::strlen(app_dir) + sizeof CONFIG_SUFFIX > (size_t)PATH_SIZE) {
        std::fprintf(
            stderr,
            "inkquill: can't use the program directory (missing, or its path is longer than %d bytes)\n",
            PATH_SIZE - (int)sizeof CONFIG_SUFFIX);
        app_quit(1);
    }
    settings_defaults();
    config_read();
    // Saves write a temporary beside their target and rename it over it; one
    // killed before the rename leaves its temporary behind.
    temp_clean_dir(app_dir);
    temp_clean_dir(text_dir);
}

// Asked to end (SIGTERM, SIGHUP): the recovery file is brought fully up to
// date, then the program leaves by the one exit path. Only unsaved text is
// written: with none (at the start-up question, say) the file stays as it is.
static void quit_on_request()
{
    if (doc_modified)
        recovery_flush();
    app_quit(0);
}

int app_main(int argc, char** argv)
{
    std::atexit(app_exit_to_launcher);
    if (argc > 1 && std::strcmp(argv[1], PROBE_ARGUMENT) == 0)
        probe_main();
    if (video_init() != 0) {
        std::fprintf(stderr, "inkquill: can't start the screen: %s\n", SDL_GetError());
        app_quit(1);
    }
    sys_on_quit_request(quit_on_request);
    pictures_and_keyboard();
    paths_init();
    // A device file of the program folder that was refused (pad.map,
    // touch.cal) is told once, over the splash.
    while (const char* notice = sys_take_notice())
        msg_box(MSG_X, MSG_Y, notice, nullptr, notice_red(), nullptr);
    editor_loop();
    app_quit(0);
}
