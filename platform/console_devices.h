// The console's device code that depends on nothing but the kernel's
// interfaces: finding the touch screen among the input event devices and
// reading its ranges, turning its events into pen samples, and checking the
// framebuffer's geometry. Kept apart from the console's system layer so that
// it builds and is tested on the desktop too, against real devices.
#pragma once

struct input_event;
struct fb_var_screeninfo;
struct fb_fix_screeninfo;

enum {
    CONSOLE_SCREEN_W = 320,
    CONSOLE_SCREEN_H = 240,
    CONSOLE_TOUCH_SCAN_MAX = 16 // eventN nodes looked at: event0..event15
};

// Raw ranges of a touch screen's two axes (either end may be the larger).
struct console_touch_range {
    int min_x, max_x; // raw X at the left and the right edge
    int min_y, max_y; // raw Y at the top and the bottom edge
};

// A touch screen's events folded into pen samples.
struct console_touch {
    console_touch_range range; // what raw values span the screen
    int raw_x, raw_y;          // values of the sample being read
    int key, pressure;         // BTN_TOUCH and ABS_PRESSURE of that sample
    int down, x, y;            // the last complete sample, in screen pixels
};

// Whether the event device open on fd reports absolute X and Y.
int console_has_xy(int fd);
// The first of dir/event0 .. dir/event15 with absolute X and Y, opened
// read-only and non-blocking; -1 when there is none.
int console_touch_scan(const char* dir);
// Reads the device's X and Y ranges into out. 0, or 1 when the device cannot
// report them (out untouched then).
int console_touch_ranges(int fd, console_touch_range& out);
// A fresh state (pen up) over the given ranges.
void console_touch_init(console_touch& t, const console_touch_range& range);
// A raw value on [lo, hi] (either way round) as a pixel in [0, size).
int console_touch_scale(int raw, int lo, int hi, int size);
// Applies one event; returns 1 when it completed a sample that puts the pen
// down or lifts it.
int console_touch_event(console_touch& t, const struct input_event& e);

// Null when the framebuffer is 320x240 at 16 bits in RGB565 with its visible
// screen inside its memory; else why not, as the end of a sentence.
const char* console_fb_check(const struct fb_var_screeninfo& var, const struct fb_fix_screeninfo& fix);
