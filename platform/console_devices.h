// The console's device code that depends on nothing but the kernel's
// interfaces: finding the touch screen among the input event devices and
// reading its ranges, turning its events into pen samples, and checking the
// framebuffer's geometry. Kept apart from the console's system layer so that
// it builds and is tested on the desktop too, against real devices.
#pragma once
#include <cstdint>

struct input_event;
struct fb_var_screeninfo;
struct fb_fix_screeninfo;

enum {
    CONSOLE_SCREEN_W = 320,
    CONSOLE_SCREEN_H = 240,
    CONSOLE_TOUCH_SCAN_MAX = 16 // eventN nodes looked at: event0..event15
};

// The program folder's device files (the working directory is that folder).
const char CONSOLE_PAD_MAP[] = "pad.map";
const char CONSOLE_TOUCH_CAL[] = "touch.cal";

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

// The pad device: 4-byte bitmaps, which a read may deliver in pieces.
struct console_pad {
    int fd;                // the device, -1 when not open
    unsigned char part[4]; // a bitmap read in pieces so far
    int part_len;          // bytes of it
};

// Where the touch ranges in force come from, best first.
enum console_range_source {
    CONSOLE_RANGE_CALIBRATION, // touch.cal in the program folder
    CONSOLE_RANGE_DEVICE,      // what the device reports
    CONSOLE_RANGE_GIVEN,       // the ranges a stand-in was given (IQ_TOUCH_RANGE)
    CONSOLE_RANGE_SCREEN       // none: raw values taken as screen pixels
};

// One read of what the pad has; 1 when it completed a bitmap (in bitmap).
int console_pad_read(console_pad& p, uint32_t& bitmap);

// Whether the event device open on fd reports absolute X and Y.
int console_has_xy(int fd);
// The first of dir/event0 .. dir/event15 with absolute X and Y, opened
// read-only and non-blocking; -1 when there is none.
int console_touch_scan(const char* dir);
// Like console_touch_scan, and the node's path into path (size bytes).
int console_touch_find(const char* dir, char* path, int size);
// Reads the device's X and Y ranges into out. 0, or 1 when the device cannot
// report them (out untouched then).
int console_touch_ranges(int fd, console_touch_range& out);
// The ranges the program uses for the touch screen open on fd: those of the
// touch.cal at cal_path when it is good, else the device's, else given
// ("XMIN XMAX YMIN YMAX", null for none), else screen pixels. Returns a
// console_range_source; cal_result gets the touch.cal's card_file_result.
int console_touch_choose_range(int fd, const char* cal_path, const char* given, console_touch_range& out,
                               int& cal_result);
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
