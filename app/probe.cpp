// The probe reads the devices with the program's own device code (the same
// touch screen scan and range choice, the same framebuffer check, the same
// pad map) so that what it reports is what the editor would do. Every line
// of probe.txt is synced as it is written: a report survives a crash or a
// power cut.
#include "app/probe.h"

#include "display/font.h"
#include "display/screen.h"
#include "platform/app_exit.h"
#include "platform/buttons.h"
#include "platform/card_files.h"
#include "platform/console_devices.h"
#include "platform/sys.h"
#include "version.h"

#include <SDL.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

enum {
    LINE_SIZE = 512,     // one line of probe.txt
    QUIT_MS = 2000,      // MENU and SELECT held this long end the probe
    START_MS = 3000,     // one button or the pen held this long starts a pass
    POLL_MS = 20,        // sleep between two polls that found nothing
    CAL_INSET = 16,      // calibration targets: this far in from each edge
    GRID_Y = 14,         // the button names' grid: first row
    GRID_W = 80,         // width of a cell
    GRID_H = 12,         // height of a cell
    GRID_COLUMNS = 4,    // cells a row
    INFO_Y = 80,         // the raw values and the findings below the grid
    INFO_LINES = 8,      // rows of findings kept for the screen
    INFO_SIZE = 54,      // characters of one (the screen's width)
    MAP_TEXT_SIZE = 1024 // a written pad.map
};

// What the probe is doing.
enum probe_mode {
    MODE_LIVE, // the live button and touch test
    MODE_PASS, // the guided pass that writes pad.map
    MODE_CAL   // the four-corner calibration that writes touch.cal
};

// The order of the guided pass: X and B first, since they confirm and skip
// every later step, then the directions, so that a diagonal that also sets
// its two directions' bits leaves only its own bit new.
static const int pass_order[JOY_COUNT] = {
    JOY_X,       JOY_B,        JOY_UP,        JOY_DOWN,    JOY_LEFT,  JOY_RIGHT, JOY_UPLEFT,
    JOY_UPRIGHT, JOY_DOWNLEFT, JOY_DOWNRIGHT, JOY_A,       JOY_Y,     JOY_L,     JOY_R,
    JOY_MENU,    JOY_SELECT,   JOY_VOLUP,     JOY_VOLDOWN, JOY_CLICK,
};

// The calibration's four targets, in the order they are touched.
static const int cal_points[4][2] = {
    {CAL_INSET, CAL_INSET},
    {CONSOLE_SCREEN_W - 1 - CAL_INSET, CAL_INSET},
    {CONSOLE_SCREEN_W - 1 - CAL_INSET, CONSOLE_SCREEN_H - 1 - CAL_INSET},
    {CAL_INSET, CONSOLE_SCREEN_H - 1 - CAL_INSET},
};

// The probe's state for the run.
static struct {
    int report;                                     // probe.txt, -1 when it cannot be written
    int fb_ok;                                      // the screen may be drawn to
    console_pad pad;                                // the pad device (fd -1: none)
    pad_map map;                                    // the bit numbering in force
    uint32_t bitmap;                                // the last bitmap read
    int touch_fd;                                   // the touch screen, -1 when none
    console_touch pen;                              // its ranges and samples
    unsigned char part[sizeof(struct input_event)]; // an event read in pieces
    int part_len;                                   // bytes of it
    int mode;                                       // a probe_mode
    uint32_t quit_since;                            // when MENU and SELECT went down together (0: not held)
    uint32_t held_bitmap, held_since;               // the lone bitmap held and since when
    uint32_t pen_since;                             // when the pen went down (0: up)
    int step;                             // the pass's step in pass_order, or the calibration's target
    pad_map built;                        // the pass's map so far
    uint32_t assigned;                    // bits the pass has given a button
    uint32_t seen;                        // bits pressed since the pad was last all up
    int candidate;                        // the bit offered for the step, -1 none yet
    int cal_raw[4][2];                    // raw values at each target
    int cal_skip_lift;                    // the lift of the touch that started the calibration is yet to come
    char status[INFO_SIZE + 1];           // the line of what is asked or was done
    char info[INFO_LINES][INFO_SIZE + 1]; // the findings shown on screen
    int info_count;                       // how many
} probe;

// Writes one line to probe.txt and syncs it.
static void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void report(const char* format, ...)
{
    char line[LINE_SIZE];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0 || probe.report < 0)
        return;
    if (n > (int)sizeof line - 2)
        n = (int)sizeof line - 2;
    line[n++] = '\n';
    if (write(probe.report, line, (size_t)n) == n)
        fsync(probe.report);
}

// Keeps a finding for the screen (cut to its width).
static void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void info(const char* format, ...)
{
    if (probe.info_count == INFO_LINES)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(probe.info[probe.info_count++], INFO_SIZE + 1, format, args);
    va_end(args);
}

static void status(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void status(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(probe.status, sizeof probe.status, format, args);
    va_end(args);
}

static const char* env_path(const char* variable, const char* fallback)
{
    const char* p = std::getenv(variable);
    return p && *p ? p : fallback;
}

// ---- What the system says ----

static void report_system()
{
    struct utsname u;
    if (uname(&u) == 0) {
        report("kernel: %s %s %s %s", u.sysname, u.release, u.version, u.machine);
        info("kernel %s %s", u.release, u.machine);
    } else {
        report("kernel: uname failed (%s)", std::strerror(errno));
    }
    struct stat st;
    if (fstat(probe.report, &st) == 0)
        report("fstat probe.txt: %s, %lld bytes", S_ISREG(st.st_mode) ? "regular file" : "not a regular file",
               (long long)st.st_size);
    else
        report("fstat probe.txt: failed (%s)", std::strerror(errno));
    DIR* d = opendir(".");
    if (d) {
        int entries = 0;
        while (readdir(d))
            entries++;
        closedir(d);
        report("opendir .: %d entries", entries);
    } else {
        report("opendir .: failed (%s)", std::strerror(errno));
    }
    struct timespec a, b;
    if (clock_gettime(CLOCK_MONOTONIC, &a) == 0 && clock_gettime(CLOCK_MONOTONIC, &b) == 0)
        report("clock_gettime CLOCK_MONOTONIC: %lld.%03ld s, %s", (long long)a.tv_sec, a.tv_nsec / 1000000L,
               (b.tv_sec > a.tv_sec || (b.tv_sec == a.tv_sec && b.tv_nsec >= a.tv_nsec)) ? "runs forward"
                                                                                         : "ran backwards");
    else
        report("clock_gettime CLOCK_MONOTONIC: failed (%s)", std::strerror(errno));
}

static void report_bitfield(const char* name, const struct fb_bitfield& f, char* out, size_t size)
{
    size_t len = std::strlen(out);
    std::snprintf(out + len, size - len, " %s %u/%u", name, f.offset, f.length);
}

// The framebuffer's screen information and whether the program takes it.
// 0 when it does.
static int report_framebuffer()
{
    const char* path = env_path("IQ_FB", "/dev/fb0");
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        report("framebuffer %s: can't open (%s)", path, std::strerror(errno));
        info("framebuffer: can't open");
        return 1;
    }
    struct fb_var_screeninfo var;
    struct fb_fix_screeninfo fix;
    std::memset(&var, 0, sizeof var);
    std::memset(&fix, 0, sizeof fix);
    const char* why = nullptr;
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0 && ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0) {
        report("framebuffer %s: var %ux%u virtual %ux%u offset %u,%u bits_per_pixel %u", path, var.xres,
               var.yres, var.xres_virtual, var.yres_virtual, var.xoffset, var.yoffset, var.bits_per_pixel);
        char fields[128] = "";
        report_bitfield("red", var.red, fields, sizeof fields);
        report_bitfield("green", var.green, fields, sizeof fields);
        report_bitfield("blue", var.blue, fields, sizeof fields);
        report_bitfield("transp", var.transp, fields, sizeof fields);
        report("framebuffer %s: bitfields%s", path, fields);
        char id[sizeof fix.id + 1];
        std::memcpy(id, fix.id, sizeof fix.id);
        id[sizeof fix.id] = 0;
        report("framebuffer %s: fix id \"%s\" smem_len %u line_length %u type %u visual %u", path, id,
               fix.smem_len, fix.line_length, fix.type, fix.visual);
        info("fb %ux%u %ubpp line %u mem %u", var.xres, var.yres, var.bits_per_pixel, fix.line_length,
             fix.smem_len);
        why = console_fb_check(var, fix);
    } else {
        // A stand-in file: the program takes the geometry from the variable.
        report("framebuffer %s: no screen information (%s)", path, std::strerror(errno));
        const char* geometry = std::getenv("IQ_FB_GEOMETRY");
        report("framebuffer %s: IQ_FB_GEOMETRY %s", path, geometry ? geometry : "not set");
        struct stat st;
        if (!geometry)
            why = "does not report its geometry";
        else if (std::strcmp(geometry, "320x240x16") != 0)
            why = "is not 320x240 at 16 bits per pixel (IQ_FB_GEOMETRY)";
        else if (fstat(fd, &st) != 0 || st.st_size < 2 * CONSOLE_SCREEN_W * CONSOLE_SCREEN_H)
            why = "is smaller than 153600 bytes";
        info("fb: a stand-in, IQ_FB_GEOMETRY %s", geometry ? geometry : "not set");
    }
    close(fd);
    if (why) {
        report("framebuffer %s: refused: %s", path, why);
        info("fb refused: %s", why);
        return 1;
    }
    report("framebuffer %s: accepted", path);
    return 0;
}

static int test_bit(const unsigned long* bits, int n)
{
    const int per = (int)(8 * sizeof(unsigned long));
    return (int)((bits[n / per] >> (n % per)) & 1);
}

// One input event device: its name, event types and absolute axes.
static void report_event_device(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        report("input %s: can't open (%s)", path, std::strerror(errno));
        return;
    }
    char name[128] = "";
    unsigned long types[1] = {};
    if (ioctl(fd, EVIOCGBIT(0, sizeof types), types) < 0) {
        report("input %s: not an input event device (%s)", path, std::strerror(errno));
        close(fd);
        return;
    }
    if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0)
        std::snprintf(name, sizeof name, "?");
    static const struct {
        int type;         // an EV_ type
        const char* name; // its name
    } type_names[] = {{EV_SYN, "SYN"}, {EV_KEY, "KEY"}, {EV_REL, "REL"}, {EV_ABS, "ABS"},
                      {EV_MSC, "MSC"}, {EV_SW, "SW"},   {EV_LED, "LED"}, {EV_REP, "REP"}};
    char line[LINE_SIZE];
    int len = std::snprintf(line, sizeof line, "input %s: \"%s\" types", path, name);
    for (const auto& t : type_names)
        if (test_bit(types, t.type) && len < (int)sizeof line)
            len += std::snprintf(line + len, sizeof line - (size_t)len, " %s", t.name);
    unsigned long abs_bits[(ABS_MAX + 1 + 8 * sizeof(unsigned long) - 1) / (8 * sizeof(unsigned long))] = {};
    if (test_bit(types, EV_ABS) && ioctl(fd, EVIOCGBIT(EV_ABS, sizeof abs_bits), abs_bits) >= 0) {
        static const struct {
            int code;         // an ABS_ axis
            const char* name; // its name
        } axes[] = {{ABS_X, "X"}, {ABS_Y, "Y"}, {ABS_Z, "Z"}, {ABS_PRESSURE, "PRESSURE"}};
        for (const auto& a : axes) {
            struct input_absinfo ai;
            std::memset(&ai, 0, sizeof ai);
            if (test_bit(abs_bits, a.code) && ioctl(fd, EVIOCGABS(a.code), &ai) == 0 &&
                len < (int)sizeof line)
                len += std::snprintf(line + len, sizeof line - (size_t)len, " %s %d..%d", a.name, ai.minimum,
                                     ai.maximum);
        }
    }
    report("%s", line);
    close(fd);
}

// Whether name is eventN.
static int is_event_node(const char* name, int& n)
{
    if (std::strncmp(name, "event", 5) != 0 || name[5] < '0' || name[5] > '9')
        return 0;
    char* end = nullptr;
    long v = std::strtol(name + 5, &end, 10);
    if (*end != 0 || v > 999)
        return 0;
    n = (int)v;
    return 1;
}

// Every eventN of the input directory in number order, the touch screen the
// program takes, its ranges, and the other touch-like nodes by name.
static void report_input()
{
    const char* dir = env_path("IQ_INPUT_DIR", "/dev/input");
    int found = 0;
    for (int want = 0; want < 1000; want++) {
        DIR* d = opendir(dir);
        if (!d)
            break;
        int present = 0;
        while (struct dirent* e = readdir(d)) {
            int n = -1;
            if (is_event_node(e->d_name, n) && n == want)
                present = 1;
        }
        closedir(d);
        if (!present) {
            if (want >= 32)
                break; // the kernel numbers them from 0 without long gaps
            continue;
        }
        char path[LINE_SIZE];
        std::snprintf(path, sizeof path, "%s/event%d", dir, want);
        report_event_device(path);
        found++;
    }
    if (!found)
        report("input: no event devices in %s", dir);

    char path[LINE_SIZE] = "";
    const char* named = std::getenv("IQ_TOUCH");
    if (named && *named) {
        probe.touch_fd = open(named, O_RDONLY | O_NONBLOCK);
        std::snprintf(path, sizeof path, "%s", named);
        report("touch screen: %s (IQ_TOUCH)%s", named, probe.touch_fd < 0 ? ", can't open" : "");
    } else {
        probe.touch_fd = console_touch_find(dir, path, sizeof path);
        if (probe.touch_fd >= 0)
            report("touch screen: %s (the first with absolute X and Y)", path);
        else
            report("touch screen: none with absolute X and Y: the pen stays up");
    }
    if (probe.touch_fd >= 0) {
        console_touch_range r;
        int cal = CARD_FILE_MISSING;
        int source = console_touch_choose_range(probe.touch_fd, CONSOLE_TOUCH_CAL,
                                                std::getenv("IQ_TOUCH_RANGE"), r, cal);
        static const char* const sources[] = {"touch.cal", "the device", "IQ_TOUCH_RANGE", "screen pixels"};
        if (cal == CARD_FILE_BAD)
            report("touch.cal: bad, not used");
        report("touch ranges: x %d..%d y %d..%d from %s", r.min_x, r.max_x, r.min_y, r.max_y,
               sources[source]);
        info("touch x %d..%d y %d..%d (%s)", r.min_x, r.max_x, r.min_y, r.max_y, sources[source]);
        console_touch_init(probe.pen, r);
    } else {
        info("touch: none");
    }

    // Touch screens of other kinds, which the program does not read.
    char others[LINE_SIZE] = "";
    const char* const candidates[] = {"mice", "mouse0", "mouse1", "ts0", "ts1", "touchscreen0"};
    for (const char* c : candidates) {
        char p[LINE_SIZE];
        std::snprintf(p, sizeof p, "%s/%s", dir, c);
        if (access(p, F_OK) == 0 && std::strlen(others) + std::strlen(p) + 2 < sizeof others)
            std::snprintf(others + std::strlen(others), sizeof others - std::strlen(others), " %s", p);
    }
    const char* const absolute[] = {"/dev/ts", "/dev/ts0", "/dev/touchscreen", "/dev/h3600_ts"};
    for (const char* p : absolute)
        if (access(p, F_OK) == 0 && std::strlen(others) + std::strlen(p) + 2 < sizeof others)
            std::snprintf(others + std::strlen(others), sizeof others - std::strlen(others), " %s", p);
    report("other touch-like nodes:%s", others[0] ? others : " none");
}

// The names of the map's buttons set in bitmap, or the bits without one.
static void bitmap_names(uint32_t bitmap, char* out, size_t size)
{
    size_t len = 0;
    out[0] = 0;
    for (int b = 0; b < PAD_MAP_BITS; b++) {
        if (!(bitmap & (1u << b)) || len + 1 >= size)
            continue;
        int button = probe.map.button[b];
        int n = button >= 0 ? std::snprintf(out + len, size - len, " %s", joy_buttons[button].name)
                            : std::snprintf(out + len, size - len, " bit%d", b);
        len = n < 0 ? len : std::strlen(out);
    }
}

static void report_pad()
{
    const char* path = env_path("IQ_GPIO", "/dev/GPIO");
    probe.pad.fd = open(path, O_RDONLY | O_NONBLOCK);
    probe.pad.part_len = 0;
    if (probe.pad.fd < 0) {
        report("pad %s: can't open (%s)", path, std::strerror(errno));
        info("pad: can't open %s", path);
    } else {
        report("pad %s: open", path);
    }
    int bad_line = 0;
    int r = pad_map_load(CONSOLE_PAD_MAP, probe.map, bad_line);
    if (r == CARD_FILE_OK)
        report("pad map: pad.map");
    else if (r == CARD_FILE_BAD)
        report("pad map: pad.map bad at line %d, the built-in table is used", bad_line);
    else
        report("pad map: built-in");
    info("pad map: %s", r == CARD_FILE_OK    ? "pad.map"
                        : r == CARD_FILE_BAD ? "pad.map BAD, built-in"
                                             : "built-in");
    char line[LINE_SIZE];
    int len = std::snprintf(line, sizeof line, "pad bits:");
    for (int b = 0; b < PAD_MAP_BITS; b++)
        if (probe.map.button[b] >= 0 && len < (int)sizeof line)
            len += std::snprintf(line + len, sizeof line - (size_t)len, " %s=%d",
                                 joy_buttons[probe.map.button[b]].name, b);
    report("%s", line);
}

// ---- The screen ----

// Whether the map in force has button down in bitmap.
static int map_has(uint32_t bitmap, int button)
{
    for (int b = 0; b < PAD_MAP_BITS; b++)
        if ((bitmap & (1u << b)) && probe.map.button[b] == button)
            return 1;
    return 0;
}

static int map_bit(const pad_map& m, int button)
{
    for (int b = 0; b < PAD_MAP_BITS; b++)
        if (m.button[b] == button)
            return b;
    return -1;
}

static void draw()
{
    if (!probe.fb_ok)
        return;
    uint32_t white = map_rgb(255, 255, 255), grey = map_rgb(120, 120, 120), yellow = map_rgb(255, 255, 0);
    uint32_t lit = map_rgb(0, 160, 0), red = map_rgb(255, 0, 0);
    fill_screen(map_rgb(0, 0, 0));
    char line[LINE_SIZE];
    if (probe.mode == MODE_CAL) {
        const int* p = cal_points[probe.step];
        fill_box(p[0] - 6, p[1], 12, 0, red);
        fill_box(p[0], p[1] - 6, 0, 12, red);
        draw_text(40, 110, probe.status, yellow);
    } else {
        draw_text(2, 2, probe.mode == MODE_PASS ? "Pad map pass" : "Press each button", white);
        for (int i = 0; i < JOY_COUNT; i++) {
            int x = (i % GRID_COLUMNS) * GRID_W, y = GRID_Y + (i / GRID_COLUMNS) * GRID_H;
            int on = map_has(probe.bitmap, i);
            if (on)
                fill_box(x, y, GRID_W - 2, GRID_H - 2, lit);
            draw_text(x + 2, y + 1, joy_buttons[i].name, on ? white : grey);
        }
        std::snprintf(line, sizeof line, "raw 0x%08X", (unsigned)probe.bitmap);
        draw_text(2, INFO_Y, line, white);
        if (probe.touch_fd >= 0) {
            std::snprintf(line, sizeof line, "pen %s raw %d %d at %d %d", probe.pen.down ? "down" : "up",
                          probe.pen.raw_x, probe.pen.raw_y, probe.pen.x, probe.pen.y);
            draw_text(2, INFO_Y + 10, line, white);
        }
        for (int i = 0; i < probe.info_count; i++)
            draw_text(2, INFO_Y + 24 + 10 * i, probe.info[i], grey);
        draw_text(2, 206, probe.status, yellow);
        draw_text(2, 218, "Hold a button 3 s: map the pad, the pen: calibrate", grey);
        draw_text(2, 228, "MENU+SELECT 2 s: quit", grey);
    }
    if (probe.touch_fd >= 0 && probe.pen.down)
        fill_box(probe.pen.x - 1, probe.pen.y - 1, 2, 2, red);
    flip_screen();
}

// ---- The guided pass ----

static void pass_ask()
{
    status("Press %s (B skips)", joy_buttons[pass_order[probe.step]].name);
    probe.candidate = -1;
}

static void pass_start()
{
    probe.mode = MODE_PASS;
    probe.step = 0;
    probe.assigned = 0;
    probe.seen = 0;
    for (signed char& b : probe.built.button)
        b = -1;
    report("pad map pass: started");
    pass_ask();
}

static void pass_next()
{
    if (++probe.step < JOY_COUNT) {
        pass_ask();
        return;
    }
    char text[MAP_TEXT_SIZE];
    int len = pad_map_format(probe.built, text, sizeof text);
    if (len < 0 || card_file_write(CONSOLE_PAD_MAP, text, (size_t)len) != 0) {
        report("pad map pass: can't write pad.map (%s)", std::strerror(errno));
        status("Can't write pad.map !");
    } else {
        report("pad map pass: pad.map written");
        probe.map = probe.built;
        status("pad.map written: the editor uses it");
    }
    probe.mode = MODE_LIVE;
}

// The bit that confirms a step, and the one that skips it (-1: none).
static int pass_confirm_bit(int button)
{
    if (button == JOY_X)
        return probe.candidate;
    int learned = map_bit(probe.built, JOY_X);
    return learned >= 0 ? learned : map_bit(probe.map, JOY_X);
}

static int pass_skip_bit(int button)
{
    if (button == JOY_X || button == JOY_B)
        return -1; // the pass's own keys are never skipped
    int learned = map_bit(probe.built, JOY_B);
    return learned >= 0 ? learned : map_bit(probe.map, JOY_B);
}

static int single_bit(uint32_t v)
{
    if (v == 0 || (v & (v - 1)) != 0)
        return -1;
    int b = 0;
    while (!(v & 1u)) {
        v >>= 1;
        b++;
    }
    return b;
}

// A press of the pad ended (every button up again) after the bits in seen.
static void pass_pressed(uint32_t seen)
{
    int button = pass_order[probe.step];
    int confirm = pass_confirm_bit(button), skip = pass_skip_bit(button);
    int one = single_bit(seen);
    if (probe.candidate >= 0 && one >= 0 && one == confirm) {
        probe.built.button[probe.candidate] = (signed char)button;
        probe.assigned |= 1u << probe.candidate;
        report("pad map pass: %s = %d", joy_buttons[button].name, probe.candidate);
        pass_next();
        return;
    }
    if (one >= 0 && one == skip) {
        report("pad map pass: %s skipped", joy_buttons[button].name);
        pass_next();
        return;
    }
    int fresh = single_bit(seen & ~probe.assigned);
    if (fresh < 0) {
        status("%s: press one new button alone", joy_buttons[button].name);
        return;
    }
    probe.candidate = fresh;
    status("%s is bit %d ? X yes%s, other: again", joy_buttons[button].name, fresh,
           skip >= 0 ? ", B skip" : "");
}

// ---- The calibration ----

static void cal_start()
{
    probe.mode = MODE_CAL;
    probe.step = 0;
    probe.cal_skip_lift = 1;
    report("calibration: started");
    status("Touch the cross and lift");
}

static long rounded(double v)
{
    return (long)(v < 0 ? v - 0.5 : v + 0.5);
}

// The edges' raw values from the four targets (each axis from the mean of
// the two targets on each side), written to touch.cal.
static void cal_finish()
{
    double left = (probe.cal_raw[0][0] + probe.cal_raw[3][0]) / 2.0;
    double right = (probe.cal_raw[1][0] + probe.cal_raw[2][0]) / 2.0;
    double top = (probe.cal_raw[0][1] + probe.cal_raw[1][1]) / 2.0;
    double bottom = (probe.cal_raw[2][1] + probe.cal_raw[3][1]) / 2.0;
    double span_x = CONSOLE_SCREEN_W - 1 - 2 * CAL_INSET, span_y = CONSOLE_SCREEN_H - 1 - 2 * CAL_INSET;
    double per_x = (right - left) / span_x, per_y = (bottom - top) / span_y;
    touch_cal c = {(int)rounded(left - CAL_INSET * per_x), (int)rounded(right + CAL_INSET * per_x),
                   (int)rounded(top - CAL_INSET * per_y), (int)rounded(bottom + CAL_INSET * per_y)};
    probe.mode = MODE_LIVE;
    char text[256];
    int len = touch_cal_format(c, text, sizeof text);
    if (c.left == c.right || c.top == c.bottom) {
        report("calibration: the targets gave no width or height, nothing written");
        status("Calibration failed: touch the crosses");
        return;
    }
    if (len < 0 || card_file_write(CONSOLE_TOUCH_CAL, text, (size_t)len) != 0) {
        report("calibration: can't write touch.cal (%s)", std::strerror(errno));
        status("Can't write touch.cal !");
        return;
    }
    report("calibration: touch.cal written: left %d right %d top %d bottom %d", c.left, c.right, c.top,
           c.bottom);
    probe.pen.range = {c.left, c.right, c.top, c.bottom};
    status("touch.cal written: the editor uses it");
}

// ---- The loop ----

// Reads the touch screen up to a pen-down or a lift; 1 when one came.
static int touch_read()
{
    while (probe.touch_fd >= 0) {
        ssize_t n =
            read(probe.touch_fd, probe.part + probe.part_len, sizeof probe.part - (size_t)probe.part_len);
        if (n <= 0)
            return 0;
        probe.part_len += (int)n;
        if (probe.part_len < (int)sizeof probe.part)
            continue;
        probe.part_len = 0;
        struct input_event e;
        std::memcpy(&e, probe.part, sizeof e);
        if (console_touch_event(probe.pen, e))
            return 1;
    }
    return 0;
}

static void on_pen(int changed, uint32_t now)
{
    if (!changed)
        return;
    report("pen %s raw %d %d at %d %d", probe.pen.down ? "down" : "up", probe.pen.raw_x, probe.pen.raw_y,
           probe.pen.x, probe.pen.y);
    probe.pen_since = probe.pen.down ? (now ? now : 1) : 0;
    if (probe.mode == MODE_CAL && !probe.pen.down && probe.cal_skip_lift) {
        probe.cal_skip_lift = 0;
        return;
    }
    if (probe.mode == MODE_CAL && !probe.pen.down) {
        probe.cal_raw[probe.step][0] = probe.pen.raw_x;
        probe.cal_raw[probe.step][1] = probe.pen.raw_y;
        report("calibration: target %d at %d %d: raw %d %d", probe.step + 1, cal_points[probe.step][0],
               cal_points[probe.step][1], probe.pen.raw_x, probe.pen.raw_y);
        if (++probe.step == 4)
            cal_finish();
    }
}

static void on_bitmap(uint32_t bitmap, uint32_t now)
{
    probe.bitmap = bitmap;
    char names[LINE_SIZE];
    bitmap_names(bitmap, names, sizeof names);
    report("pad 0x%08X:%s", (unsigned)bitmap, names[0] ? names : " none");
    probe.held_bitmap = single_bit(bitmap) >= 0 ? bitmap : 0;
    probe.held_since = now;
    probe.seen |= bitmap;
    if (bitmap == 0 && probe.seen) {
        uint32_t seen = probe.seen;
        probe.seen = 0;
        if (probe.mode == MODE_PASS)
            pass_pressed(seen);
    }
}

[[noreturn]] static void probe_quit()
{
    report("quit");
    if (probe.report >= 0)
        close(probe.report);
    app_quit(0);
}

void probe_main()
{
    probe.report = open("probe.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    probe.touch_fd = -1;
    report("InkQuill probe %s", IQ_VERSION);
    report_system();
    probe.fb_ok = report_framebuffer() == 0;
    report_input();
    report_pad();
    if (probe.fb_ok && (SDL_Init(SDL_INIT_VIDEO) < 0 || !screen_open(nullptr, 0))) {
        report("screen: can't start (%s)", SDL_GetError());
        probe.fb_ok = 0;
    }
    if (!probe.fb_ok && probe.pad.fd < 0) {
        report("nothing to test: no screen and no pad");
        app_quit(1);
    }
    select_font(0);
    report("live test: press each button; hold MENU and SELECT 2 s to quit");
    status("Press each button");
    draw();
    for (;;) {
        uint32_t now = sys_ticks();
        int dirty = 0;
        uint32_t bitmap;
        if (probe.pad.fd >= 0 && console_pad_read(probe.pad, bitmap)) {
            if (bitmap != probe.bitmap)
                on_bitmap(bitmap, now);
            dirty = 1;
        }
        int x = probe.pen.x, y = probe.pen.y, raw_x = probe.pen.raw_x, raw_y = probe.pen.raw_y;
        on_pen(touch_read(), now);
        if (probe.pen.x != x || probe.pen.y != y || probe.pen.raw_x != raw_x || probe.pen.raw_y != raw_y)
            dirty = 1;

        int both = map_has(probe.bitmap, JOY_MENU) && map_has(probe.bitmap, JOY_SELECT);
        if (!both)
            probe.quit_since = 0;
        else if (probe.quit_since == 0)
            probe.quit_since = now ? now : 1;
        else if (now - probe.quit_since >= QUIT_MS)
            probe_quit();
        if (probe.mode == MODE_LIVE && probe.held_bitmap && probe.bitmap == probe.held_bitmap &&
            now - probe.held_since >= START_MS) {
            probe.held_bitmap = 0;
            pass_start();
            dirty = 1;
        }
        if (probe.mode == MODE_LIVE && probe.pen_since && now - probe.pen_since >= START_MS) {
            probe.pen_since = 0;
            cal_start();
            dirty = 1;
        }
        if (dirty)
            draw();
        else
            sys_idle(POLL_MS);
    }
}
