// The system layer of the program on the console. SDL runs with its dummy
// video driver and only provides the software surface and the clock; the
// console's own devices do the rest:
//   pad          /dev/GPIO: one 4-byte read is a bitmap, bit n = joystick
//                button n (or the button pad.map in the program folder
//                names); each poll's bitmap is diffed against the last
//                into button-down and button-up events, in bit order;
//   touch screen the kernel's input event device with absolute X and Y,
//                scaled to 320x240 from the ranges in touch.cal in the
//                program folder, else from those the device reports;
//   screen       /dev/fb0, 320x240 RGB565, memory-mapped; each presented
//                frame is copied into it.
// Every device path can be replaced by an environment variable, so the tests
// run this build under the emulator with files and FIFOs as the devices:
//   IQ_GPIO          the pad device (default /dev/GPIO)
//   IQ_TOUCH         the touch screen's event device (default: the first
//                    /dev/input/eventN with absolute X and Y axes)
//   IQ_INPUT_DIR     the directory scanned for it (default /dev/input)
//   IQ_TOUCH_RANGE   "XMIN XMAX YMIN YMAX", raw ranges for a touch device
//                    that cannot report them (default: screen pixels)
//   IQ_FB            the framebuffer device (default /dev/fb0)
//   IQ_FB_GEOMETRY   "320x240x16" for a framebuffer stand-in (a plain file)
//                    that cannot report its geometry
//   IQ_LAUNCHER, IQ_LAUNCHER_DIR   the launcher and the directory it starts in
//   IQ_TTY           the terminal switched to graphics mode while the program
//                    runs (default /dev/tty, else /dev/tty0)
// SIGTERM and SIGHUP end the program through its normal exit path (the
// function given to sys_on_quit_request runs at the next poll); the fatal
// signals put the terminal back into text mode before they end it.
#include "platform/sys.h"

#include "platform/card_files.h"
#include "platform/console_devices.h"

#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum {
    EVENT_QUEUE = 64 // pad events waiting to be taken, at most 32 per bitmap
};

// The pad: the last bitmap read and the events its changes made.
static struct {
    console_pad dev;              // the device (fd -1 before it is opened)
    pad_map map;                  // which button each bit is
    uint32_t last;                // bitmap of the buttons down
    sys_event queue[EVENT_QUEUE]; // events not yet taken, oldest at head
    int head, count;              // where the oldest is, and how many wait
} pad = {{-1, {0, 0, 0, 0}, 0}, {}, 0, {}, 0, 0};

// Notices for the program to show once: a device file of the program folder
// that was refused.
static struct {
    const char* waiting[2]; // not yet taken, oldest first
    int count;              // how many
} notices = {{nullptr, nullptr}, 0};

// The touch screen: its device and its samples.
static struct {
    int state;                                      // 0 not looked for, 1 open, -1 none
    int fd;                                         // the event device
    console_touch pen;                              // ranges and samples
    unsigned char part[sizeof(struct input_event)]; // an event read in pieces so far
    int part_len;                                   // bytes of it
} touch = {0, -1, {}, {}, 0};

// The framebuffer mapping.
static struct {
    int state;           // 0 not opened, 1 mapped
    unsigned char* base; // first pixel of the visible screen
    long line_length;    // bytes per row
} fb = {0, nullptr, 0};

// The terminal kept in graphics mode while frames are shown, so that the
// kernel's text cursor and messages do not draw over them.
static struct {
    int fd; // the terminal, -1 when none opened
} tty = {-1};

// A request to end (SIGTERM, SIGHUP), and what the program does about it.
static struct {
    volatile sig_atomic_t requested; // set by the signal handler
    void (*quit)();                  // run once by the poll that sees it
} quit = {0, nullptr};

// The software surface is all SDL draws to: its framebuffer driver must not
// take the screen. Runs before main, so before SDL_Init.
__attribute__((constructor)) static void use_dummy_video()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

static const char* device_path(const char* variable, const char* fallback)
{
    const char* p = std::getenv(variable);
    return p && *p ? p : fallback;
}

// One clear message and status 1; the exit handler then starts the launcher.
[[noreturn]] static void device_fatal(const char* what, const char* path, const char* why)
{
    std::fprintf(stderr, "inkquill: %s %s: %s\n", what, path, why);
    std::fflush(stderr);
    std::exit(1);
}

// Ticks from the monotonic clock: setting the console's date and time must
// not make key repeat or the pauses jump.
uint32_t sys_ticks()
{
    static struct timespec start = {-1, 0};
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (start.tv_sec < 0)
        start = now;
    return (uint32_t)((uint64_t)(now.tv_sec - start.tv_sec) * 1000u + (uint64_t)now.tv_nsec / 1000000u -
                      (uint64_t)start.tv_nsec / 1000000u);
}

// Puts the terminal back into text mode; async-signal-safe.
static void tty_text()
{
    if (tty.fd >= 0)
        ioctl(tty.fd, KDSETMODE, KD_TEXT);
}

// A fatal signal: text mode back, then the signal's default action (the
// handler was reset on entry; the re-raised signal is taken on return).
static void on_fatal_signal(int sig)
{
    int saved = errno;
    tty_text();
    raise(sig);
    errno = saved;
}

static void on_quit_signal(int)
{
    quit.requested = 1;
}

static void handle(int sig, void (*handler)(int), int flags)
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Switches the first terminal that takes it to graphics mode: the variable's,
// else the controlling terminal, else the foreground virtual terminal. When
// none takes it (not a virtual terminal: ENOTTY or EINVAL) the program goes
// on all the same, and the first that opened gets the text mode call at the
// end, which it refuses as harmlessly. Replaces SDL's fatal-signal handlers,
// which SDL_Init installed before, with ones that restore text mode.
static void tty_graphics()
{
    const char* named = std::getenv("IQ_TTY");
    const char* const fallback[] = {"/dev/tty", "/dev/tty0"};
    const char* const only[] = {named};
    const char* const* paths = named && *named ? only : fallback;
    int count = named && *named ? 1 : 2;
    for (int i = 0; i < count; i++) {
        int fd = open(paths[i], O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (ioctl(fd, KDSETMODE, KD_GRAPHICS) == 0) {
            if (tty.fd >= 0)
                close(tty.fd);
            tty.fd = fd;
            break;
        }
        if (tty.fd < 0)
            tty.fd = fd;
        else
            close(fd);
    }
    static const int fatal[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGFPE, SIGQUIT};
    for (int sig : fatal)
        handle(sig, on_fatal_signal, SA_RESETHAND);
}

void sys_on_quit_request(void (*handler)())
{
    quit.quit = handler;
    handle(SIGTERM, on_quit_signal, SA_RESTART);
    handle(SIGHUP, on_quit_signal, SA_RESTART);
}

static void notice_add(const char* text)
{
    if (notices.count < (int)(sizeof notices.waiting / sizeof notices.waiting[0]))
        notices.waiting[notices.count++] = text;
}

const char* sys_take_notice()
{
    if (notices.count == 0)
        return nullptr;
    const char* text = notices.waiting[0];
    notices.waiting[0] = notices.waiting[1];
    notices.count--;
    return text;
}

// Opens the pad, with the program folder's pad.map as its bit numbering when
// there is a good one.
static void pad_open()
{
    const char* path = device_path("IQ_GPIO", "/dev/GPIO");
    pad.dev.fd = open(path, O_RDONLY | O_NONBLOCK);
    if (pad.dev.fd < 0)
        device_fatal("can't open the pad device", path, std::strerror(errno));
    int bad_line = 0;
    if (pad_map_load(CONSOLE_PAD_MAP, pad.map, bad_line) == CARD_FILE_BAD)
        notice_add("Bad pad map !");
}

// Reads one bitmap when one is there and queues its changes; a bit the map
// gives no button makes none.
static void pad_read()
{
    uint32_t now;
    if (!console_pad_read(pad.dev, now))
        return;
    uint32_t changed = now ^ pad.last;
    pad.last = now;
    for (int b = 0; b < 32 && pad.count < EVENT_QUEUE; b++) {
        if (!(changed & (1u << b)) || pad.map.button[b] < 0)
            continue;
        sys_event& ev = pad.queue[(pad.head + pad.count++) % EVENT_QUEUE];
        ev.type = (now & (1u << b)) ? SYS_EVENT_BUTTON_DOWN : SYS_EVENT_BUTTON_UP;
        ev.button = pad.map.button[b];
    }
}

int sys_poll_event(sys_event& ev)
{
    if (quit.requested && quit.quit) {
        void (*handler)() = quit.quit;
        quit.quit = nullptr; // once, even should it return
        handler();
    }
    if (pad.dev.fd < 0)
        pad_open();
    if (pad.count == 0)
        pad_read();
    if (pad.count == 0)
        return 0;
    ev = pad.queue[pad.head];
    pad.head = (pad.head + 1) % EVENT_QUEUE;
    pad.count--;
    return 1;
}

static void touch_open()
{
    touch.state = -1;
    const char* named = std::getenv("IQ_TOUCH");
    if (named && *named)
        touch.fd = open(named, O_RDONLY | O_NONBLOCK);
    else
        touch.fd = console_touch_scan(device_path("IQ_INPUT_DIR", "/dev/input"));
    if (touch.fd < 0)
        return; // no touch screen: the pen stays up
    // A stand-in (a file or FIFO of events) cannot report its ranges: the
    // variable gives them.
    console_touch_range range;
    int cal = CARD_FILE_MISSING;
    console_touch_choose_range(touch.fd, CONSOLE_TOUCH_CAL, std::getenv("IQ_TOUCH_RANGE"), range, cal);
    if (cal == CARD_FILE_BAD)
        notice_add("Bad touch calibration !");
    console_touch_init(touch.pen, range);
    touch.state = 1;
}

// Moves are drained up to the newest sample, but a poll sees at most one
// pen-down or lift, so a tap whose two samples arrive together is still a
// tap (the gesture needs a poll with the pen down and one with it up).
int sys_touch(int& x, int& y)
{
    if (touch.state == 0)
        touch_open();
    while (touch.state == 1) {
        ssize_t n =
            read(touch.fd, touch.part + touch.part_len, sizeof(struct input_event) - (size_t)touch.part_len);
        if (n <= 0)
            break;
        touch.part_len += (int)n;
        if (touch.part_len < (int)sizeof(struct input_event))
            continue;
        touch.part_len = 0;
        struct input_event e;
        std::memcpy(&e, touch.part, sizeof e);
        if (console_touch_event(touch.pen, e))
            break;
    }
    x = touch.pen.down ? touch.pen.x : 0;
    y = touch.pen.down ? touch.pen.y : 0;
    return touch.pen.down;
}

// Sleeps on the monotonic clock, as the ticks run; a signal cuts it short.
static void sleep_ms(unsigned ms)
{
    struct timespec t = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
}

void sys_sleep(unsigned seconds)
{
    if (!quit.requested)
        sleep_ms(seconds * 1000u);
}

void sys_idle(unsigned ms)
{
    if (ms == 0 || pad.count > 0 || quit.requested)
        return;
    sleep_ms(ms < SYS_SAMPLE_MS ? ms : SYS_SAMPLE_MS); // the pad is sampled
}

// Maps the framebuffer after checking it is 320x240 at 16 bits in RGB565.
static void fb_open()
{
    const char* path = device_path("IQ_FB", "/dev/fb0");
    int fd = open(path, O_RDWR);
    if (fd < 0)
        device_fatal("can't open the framebuffer", path, std::strerror(errno));
    struct fb_var_screeninfo var;
    struct fb_fix_screeninfo fix;
    long offset = 0, length;
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0 && ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0) {
        if (const char* why = console_fb_check(var, fix))
            device_fatal("the framebuffer", path, why);
        fb.line_length = fix.line_length;
        offset = (long)var.yoffset * fb.line_length + (long)var.xoffset * 2;
        length = offset + fb.line_length * CONSOLE_SCREEN_H;
    } else {
        // A stand-in file cannot answer the ioctls: the variable gives the
        // geometry, which must still be the console's.
        const char* geometry = std::getenv("IQ_FB_GEOMETRY");
        if (!geometry)
            device_fatal("the framebuffer", path,
                         "does not report its geometry (set IQ_FB_GEOMETRY for a stand-in)");
        if (std::strcmp(geometry, "320x240x16") != 0)
            device_fatal("the framebuffer", path, "is not 320x240 at 16 bits per pixel (IQ_FB_GEOMETRY)");
        fb.line_length = 2 * CONSOLE_SCREEN_W;
        length = fb.line_length * CONSOLE_SCREEN_H;
        struct stat st;
        if (fstat(fd, &st) != 0 || st.st_size < length)
            device_fatal("the framebuffer", path, "is smaller than 153600 bytes");
    }
    void* map = mmap(nullptr, (size_t)length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        device_fatal("can't map the framebuffer", path, std::strerror(errno));
    close(fd);
    fb.base = (unsigned char*)map + offset;
    fb.state = 1;
    tty_graphics();
}

void sys_present_rows(SDL_Surface* frame, int top, int bottom)
{
    if (fb.state == 0)
        fb_open();
    if (top < 0)
        top = 0;
    if (bottom > CONSOLE_SCREEN_H)
        bottom = CONSOLE_SCREEN_H;
    const unsigned char* src = (const unsigned char*)frame->pixels;
    for (int row = top; row < bottom; row++)
        std::memcpy(fb.base + row * fb.line_length, src + row * frame->pitch, 2 * CONSOLE_SCREEN_W);
}

void sys_present(SDL_Surface* frame)
{
    sys_present_rows(frame, 0, CONSOLE_SCREEN_H);
}

void sys_exec_launcher(const char* dir, const char* path)
{
    tty_text();
    dir = device_path("IQ_LAUNCHER_DIR", dir);
    path = device_path("IQ_LAUNCHER", path);
    if (chdir(dir) != 0) {
        // The launcher is started all the same; it does not depend on it.
    }
    execl(path, path, (char*)nullptr);
}
