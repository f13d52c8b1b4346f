// The system layer of the program, on SDL: the console's pad arrives as
// joystick 0; on a desktop without a joystick the PC keys stand in for it
// and the mouse for the touch screen.
#include "platform/buttons.h"
#include "platform/sys.h"

#include <SDL.h>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>
#ifdef IQ_X11_WAIT
#include <SDL_syswm.h>
#endif

// The window is drawn by SDL's own software renderer into shared memory: a
// 16-bit frame copied and scaled with nearest pixels looks the same as
// through OpenGL, and an idle blink then costs a copy instead of waking a
// rendering thread per core (as a software OpenGL does). Set before SDL
// starts; a value the user set wins.
__attribute__((constructor)) static void use_software_renderer()
{
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

// The desktop key table (also shown in the README and the help text).
static const struct {
    SDLKey key; // PC key
    int button; // console button it stands for
} desktop_keys[] = {
    {SDLK_UP, JOY_UP},        {SDLK_DOWN, JOY_DOWN},     {SDLK_LEFT, JOY_LEFT},
    {SDLK_RIGHT, JOY_RIGHT},  {SDLK_a, JOY_A},           {SDLK_b, JOY_B},
    {SDLK_x, JOY_X},          {SDLK_y, JOY_Y},           {SDLK_l, JOY_L},
    {SDLK_r, JOY_R},          {SDLK_RETURN, JOY_MENU},   {SDLK_KP_ENTER, JOY_MENU},
    {SDLK_TAB, JOY_SELECT},   {SDLK_PLUS, JOY_VOLUP},    {SDLK_KP_PLUS, JOY_VOLUP},
    {SDLK_EQUALS, JOY_VOLUP}, {SDLK_MINUS, JOY_VOLDOWN}, {SDLK_KP_MINUS, JOY_VOLDOWN},
    {SDLK_c, JOY_CLICK},
};

static int key_button(SDLKey key)
{
    for (const auto& k : desktop_keys)
        if (k.key == key)
            return k.button;
    return -1;
}

uint32_t sys_ticks()
{
    return SDL_GetTicks();
}

int sys_poll_event(sys_event& ev)
{
    static int keys_stand_in = -1; // PC keys act as the pad: no joystick found
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return 0;
    if (keys_stand_in < 0)
        keys_stand_in = SDL_NumJoysticks() == 0;
    ev.type = SYS_EVENT_OTHER;
    ev.button = -1;
    switch (e.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        ev.type = e.type == SDL_JOYBUTTONDOWN ? SYS_EVENT_BUTTON_DOWN : SYS_EVENT_BUTTON_UP;
        ev.button = e.jbutton.button;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (keys_stand_in) {
            int button = key_button(e.key.keysym.sym);
            if (button >= 0) {
                ev.type = e.type == SDL_KEYDOWN ? SYS_EVENT_BUTTON_DOWN : SYS_EVENT_BUTTON_UP;
                ev.button = button;
            }
        }
        break;
    case SDL_QUIT:
        // Closing the window is the power switch: the program ends at once.
        SDL_Quit();
        _exit(0);
    default:
        break;
    }
    return 1;
}

int sys_touch(int& x, int& y)
{
    Uint8 buttons = SDL_GetMouseState(&x, &y);
    return buttons != 0;
}

void sys_sleep(unsigned seconds)
{
    sleep(seconds);
}

// The X connection's descriptor, which turns readable when an event for the
// window arrives; -1 when SDL runs on another window system or a joystick
// is open (its events come from elsewhere), and the wait then samples.
static int input_fd()
{
    static int fd = -2;
    if (fd != -2)
        return fd;
    fd = -1;
#ifdef IQ_X11_WAIT
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_NumJoysticks() == 0 && SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        fd = XConnectionNumber(info.info.x11.display);
#endif
    return fd;
}

void sys_idle(unsigned ms)
{
    SDL_Event waiting;
    SDL_PumpEvents(); // reads the connection dry and flushes what was drawn
    if (ms == 0 || SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0)
        return;
    int fd = input_fd();
    if (fd < 0) {
        SDL_Delay(ms < SYS_SAMPLE_MS ? ms : SYS_SAMPLE_MS);
        return;
    }
    // Until the next thing is due or the window has an event (a signal, such
    // as the one SDL turns into the window's close, ends it early too).
    struct pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, ms > (unsigned)INT32_MAX ? INT32_MAX : (int)ms);
}

void sys_present(SDL_Surface* frame)
{
    SDL_Flip(frame);
}

void sys_present_rows(SDL_Surface* frame, int top, int bottom)
{
    if (top < 0)
        top = 0;
    if (bottom > frame->h)
        bottom = frame->h;
    if (bottom > top)
        SDL_UpdateRect(frame, 0, top, (Uint32)frame->w, (Uint32)(bottom - top));
}

void sys_exec_launcher(const char* dir, const char* path)
{
    if (chdir(dir) != 0) {
        // The launcher is started all the same; it does not depend on it.
    }
    execl(path, path, (char*)nullptr);
}

void sys_on_quit_request(void (*)())
{
    // SDL turns SIGTERM into SDL_QUIT, which is the window's close: the
    // program ends at once, as the console's power switch would.
}

const char* sys_take_notice()
{
    return nullptr; // no device files on this layer
}
