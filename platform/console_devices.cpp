// The console's touch screen discovery, touch events and framebuffer check,
// on the kernel's input and framebuffer interfaces only.
#include "platform/console_devices.h"

#include "platform/card_files.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Finds the touch screen, settles the raw ranges of its axes, turns its events into pen samples,
// joins pad bitmaps and checks the framebuffer's layout. The scan probes event nodes for absolute
// X and Y and hands back an open descriptor, which the range functions then query.
// console_touch_init must set up the state with the chosen range before console_touch_event is
// fed, as each completed sample is scaled by it. All state between calls lives in the caller's
// structs.
static int test_bit(const unsigned long* bits, int n)
{
    const int per = (int)(8 * sizeof(unsigned long));
    return (bits[n / per] >> (n % per)) & 1;
}

int console_has_xy(int fd)
{
    // Rounded up to whole longs, since the kernel fills the bits in units of long and test_bit
    // reads them that way.
    unsigned long abs_bits[(ABS_MAX + 1 + 8 * sizeof(unsigned long) - 1) / (8 * sizeof(unsigned long))] = {};
    if (ioctl(fd, EVIOCGBIT(EV_ABS, sizeof abs_bits), abs_bits) < 0)
        return 0;
    return test_bit(abs_bits, ABS_X) && test_bit(abs_bits, ABS_Y);
}

int console_pad_read(console_pad& p, uint32_t& bitmap)
{
    // part_len is 0 to 3 between calls, so at least one byte is asked for. If 3 bytes arrive and
    // then 1, the first call returns 0 and the second completes the bitmap.
    ssize_t n = read(p.fd, p.part + p.part_len, (size_t)(4 - p.part_len));
    if (n <= 0)
        return 0; // nothing new (a FIFO with no writer, or no data yet)
    p.part_len += (int)n;
    if (p.part_len < 4)
        return 0;
    p.part_len = 0;
    std::memcpy(&bitmap, p.part, 4);
    return 1;
}

int console_touch_scan(const char* dir)
{
    char path[256];
    return console_touch_find(dir, path, sizeof path);
}

int console_touch_find(const char* dir, char* path, int size)
{
    for (int i = 0; i < CONSOLE_TOUCH_SCAN_MAX; i++) {
        if (std::snprintf(path, (size_t)size, "%s/event%d", dir, i) >= size)
            return -1;
        int fd = open(path, O_RDONLY | O_NONBLOCK);
        // Gaps in the numbering, or nodes that can't be opened, don't end the scan.
        if (fd < 0)
            continue;
        // The descriptor stays open and passes to the caller, who must close it.
        if (console_has_xy(fd))
            return fd;
        close(fd);
    }
    return -1;
}

int console_touch_ranges(int fd, console_touch_range& out)
{
    // Kernels before 2.6.31 fill only the first 20 bytes of the structure
    // (no resolution): the rest must not be left undefined.
    struct input_absinfo ax, ay;
    std::memset(&ax, 0, sizeof ax);
    std::memset(&ay, 0, sizeof ay);
    // Both axes must answer before out is written, so a half-read range never reaches the caller.
    if (ioctl(fd, EVIOCGABS(ABS_X), &ax) != 0 || ioctl(fd, EVIOCGABS(ABS_Y), &ay) != 0)
        return 1;
    out.min_x = ax.minimum;
    out.max_x = ax.maximum;
    out.min_y = ay.minimum;
    out.max_y = ay.maximum;
    return 0;
}

int console_touch_choose_range(int fd, const char* cal_path, const char* given, console_touch_range& out,
                               int& cal_result)
{
    touch_cal cal;
    int bad_line = 0;
    cal_result = touch_cal_load(cal_path, cal, bad_line);
    if (cal_result == CARD_FILE_OK) {
        out = {cal.left, cal.right, cal.top, cal.bottom};
        return CONSOLE_RANGE_CALIBRATION;
    }
    if (console_touch_ranges(fd, out) == 0)
        return CONSOLE_RANGE_DEVICE;
    int v[4];
    // Parsed into v first, so a string with fewer than four numbers leaves out alone and falls
    // through to screen pixels.
    if (given && std::sscanf(given, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4) {
        out = {v[0], v[1], v[2], v[3]};
        return CONSOLE_RANGE_GIVEN;
    }
    out = {0, CONSOLE_SCREEN_W - 1, 0, CONSOLE_SCREEN_H - 1};
    return CONSOLE_RANGE_SCREEN;
}

void console_touch_init(console_touch& t, const console_touch_range& range)
{
    std::memset(&t, 0, sizeof t);
    t.range = range;
}

int console_touch_scale(int raw, int lo, int hi, int size)
{
    if (hi == lo)
        return 0;
    // lo lands on pixel 0 and hi on size - 1. A reversed axis works because both differences
    // change sign: raw 900 on 1000..0 with size 320 gives -100 * 319 / -1000 = 31. Values beyond
    // the edges are clamped.
    long v = (long)(raw - lo) * (size - 1) / (hi - lo);
    return v < 0 ? 0 : v > size - 1 ? size - 1 : (int)v;
}

int console_touch_event(console_touch& t, const struct input_event& e)
{
    if (e.type == EV_ABS && e.code == ABS_X)
        t.raw_x = e.value;
    else if (e.type == EV_ABS && e.code == ABS_Y)
        t.raw_y = e.value;
    else if (e.type == EV_ABS && e.code == ABS_PRESSURE)
        t.pressure = e.value;
    else if (e.type == EV_KEY && e.code == BTN_TOUCH)
        t.key = e.value;
    else if (e.type == EV_SYN && e.code == SYN_REPORT) {
        // Earlier events only gather values; the report makes them one sample. Either the touch
        // key or pressure counts as pen down. On a lift x and y keep the last position touched,
        // and movement with the pen down updates them but returns 0.
        int was_down = t.down;
        t.down = t.key != 0 || t.pressure > 0;
        if (t.down) {
            t.x = console_touch_scale(t.raw_x, t.range.min_x, t.range.max_x, CONSOLE_SCREEN_W);
            t.y = console_touch_scale(t.raw_y, t.range.min_y, t.range.max_y, CONSOLE_SCREEN_H);
        }
        return t.down != was_down;
    }
    return 0;
}

// Whether a colour channel sits at the given bit offset and length.
static bool channel_is(const struct fb_bitfield& f, unsigned offset, unsigned length)
{
    return f.offset == offset && f.length == length;
}

const char* console_fb_check(const struct fb_var_screeninfo& var, const struct fb_fix_screeninfo& fix)
{
    if (var.xres != CONSOLE_SCREEN_W || var.yres != CONSOLE_SCREEN_H || var.bits_per_pixel != 16)
        return "is not 320x240 at 16 bits per pixel";
    // Some drivers leave every colour field at zero; at 16 bits that is the
    // usual RGB565.
    bool unset = channel_is(var.red, 0, 0) && channel_is(var.green, 0, 0) && channel_is(var.blue, 0, 0);
    bool rgb565 = channel_is(var.red, 11, 5) && channel_is(var.green, 5, 6) && channel_is(var.blue, 0, 5);
    if (!unset && !rgb565)
        return "is not in the RGB565 pixel format";
    // Longer rows are accepted, as padding; the size test below therefore counts in line_length.
    if (fix.line_length < 2 * CONSOLE_SCREEN_W)
        return "has rows shorter than 320 pixels";
    // Start of the visible screen in bytes, computed in 64 bits so that large offsets can't wrap.
    // With 640-byte rows and yoffset 240 it is 153600, and the memory must hold 307200.
    unsigned long long offset = (unsigned long long)var.yoffset * fix.line_length + var.xoffset * 2ull;
    if (offset + (unsigned long long)fix.line_length * CONSOLE_SCREEN_H > fix.smem_len)
        return "is smaller than its visible screen";
    return nullptr;
}
