// The console's device code on the desktop: the framebuffer check by a table
// of geometries, the touch events by tables of samples, and the scan for the
// touch screen against directories without one and, where /dev/uinput
// exists, against a virtual touch screen beside a device without axes.
#include "platform/card_files.h"
#include "platform/console_devices.h"
#include "tests/support/test_support.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// ---- The framebuffer check ----

// One geometry a driver may report, and what the check says of it.
struct fb_case {
    const char* name;      // what the case shows
    unsigned xres, yres;   // visible size
    unsigned bpp;          // bits per pixel
    unsigned r_off, r_len; // colour bitfields
    unsigned g_off, g_len;
    unsigned b_off, b_len;
    unsigned line_length; // bytes per row
    unsigned smem_len;    // bytes of framebuffer memory
    unsigned yoffset;     // first visible row (a panned second buffer)
    const char* why;      // the check's answer, null for accepted
};

const unsigned ROW = 640, SCREEN = 640 * 240;
const char* const SIZE = "is not 320x240 at 16 bits per pixel";
const char* const FORMAT = "is not in the RGB565 pixel format";

const fb_case fb_cases[] = {
    {"rgb565", 320, 240, 16, 11, 5, 5, 6, 0, 5, ROW, SCREEN, 0, nullptr},
    {"bitfields_left_at_zero", 320, 240, 16, 0, 0, 0, 0, 0, 0, ROW, SCREEN, 0, nullptr},
    {"padded_rows", 320, 240, 16, 11, 5, 5, 6, 0, 5, 1024, 1024 * 240, 0, nullptr},
    {"second_buffer_shown", 320, 240, 16, 11, 5, 5, 6, 0, 5, ROW, 2 * SCREEN, 240, nullptr},
    {"bgr565", 320, 240, 16, 0, 5, 5, 6, 11, 5, ROW, SCREEN, 0, FORMAT},
    {"rgb555", 320, 240, 16, 10, 5, 5, 5, 0, 5, ROW, SCREEN, 0, FORMAT},
    {"only_red_set", 320, 240, 16, 11, 5, 0, 0, 0, 0, ROW, SCREEN, 0, FORMAT},
    {"vga", 640, 480, 16, 11, 5, 5, 6, 0, 5, 1280, 1280 * 480, 0, SIZE},
    {"portrait", 240, 320, 16, 11, 5, 5, 6, 0, 5, 480, 480 * 320, 0, SIZE},
    {"zero_bitfields_at_32_bits", 320, 240, 32, 0, 0, 0, 0, 0, 0, 1280, 1280 * 240, 0, SIZE},
    {"short_rows", 320, 240, 16, 11, 5, 5, 6, 0, 5, 600, 600 * 240, 0, "has rows shorter than 320 pixels"},
    {"memory_short_of_one_screen", 320, 240, 16, 11, 5, 5, 6, 0, 5, ROW, SCREEN - 2, 0,
     "is smaller than its visible screen"},
    {"panned_past_the_memory", 320, 240, 16, 11, 5, 5, 6, 0, 5, ROW, SCREEN, 240,
     "is smaller than its visible screen"},
};

void PrintTo(const fb_case& c, std::ostream* out)
{
    *out << c.name;
}

class FbCheck : public ::testing::TestWithParam<fb_case> {};

TEST_P(FbCheck, AcceptsOnlyTheConsolesScreen)
{
    const fb_case& c = GetParam();
    struct fb_var_screeninfo var;
    struct fb_fix_screeninfo fix;
    std::memset(&var, 0, sizeof var);
    std::memset(&fix, 0, sizeof fix);
    var.xres = c.xres;
    var.yres = c.yres;
    var.bits_per_pixel = c.bpp;
    var.red = {c.r_off, c.r_len, 0};
    var.green = {c.g_off, c.g_len, 0};
    var.blue = {c.b_off, c.b_len, 0};
    var.yoffset = c.yoffset;
    fix.line_length = c.line_length;
    fix.smem_len = c.smem_len;
    const char* why = console_fb_check(var, fix);
    if (c.why)
        EXPECT_STREQ(why, c.why);
    else
        EXPECT_EQ(why, nullptr) << why;
}

INSTANTIATE_TEST_SUITE_P(Geometries, FbCheck, ::testing::ValuesIn(fb_cases),
                         [](const ::testing::TestParamInfo<fb_case>& i) {
                             return std::string(i.param.name);
                         });

// ---- Touch events ----

// One raw sample ended by SYN_REPORT, and the state it leaves.
struct touch_step {
    int x, y;         // ABS_X and ABS_Y sent (-1: not sent)
    int key;          // BTN_TOUCH sent (-1: not sent)
    int pressure;     // ABS_PRESSURE sent (-1: not sent)
    int changed;      // the report put the pen down or lifted it
    int down, px, py; // the pen afterwards, in screen pixels
};

// A run of samples on a device with the given raw ranges.
struct touch_case {
    const char* name;                // what the case shows
    console_touch_range range;       // the device's ranges
    std::vector<touch_step> samples; // in order
};

const console_touch_range PIXELS = {0, 319, 0, 239};
// Ten raw steps a pixel, x from 100, y running upwards from 2490.
const console_touch_range TEN = {100, 3290, 2490, 100};

const touch_case touch_cases[] = {
    {"tap_with_btn_touch", PIXELS, {{10, 20, 1, -1, 1, 1, 10, 20}, {-1, -1, 0, -1, 1, 0, 0, 0}}},
    {"drag_reports_no_change",
     PIXELS,
     {{10, 20, 1, -1, 1, 1, 10, 20}, {30, 40, -1, -1, 0, 1, 30, 40}, {-1, -1, 0, -1, 1, 0, 0, 0}}},
    {"pressure_without_btn_touch",
     PIXELS,
     {{5, 6, -1, 50, 1, 1, 5, 6}, {7, 8, -1, 30, 0, 1, 7, 8}, {-1, -1, -1, 0, 1, 0, 0, 0}}},
    {"scaled_and_inverted_axis", TEN, {{100, 2490, 1, -1, 1, 1, 0, 0}, {3290, 100, -1, -1, 0, 1, 319, 239}}},
    {"outside_the_range_clamps", TEN, {{50, 2600, 1, -1, 1, 1, 0, 0}, {4000, 0, -1, -1, 0, 1, 319, 239}}},
    {"a_range_of_one_value", {500, 500, 500, 500}, {{500, 500, 1, -1, 1, 1, 0, 0}}},
};

void PrintTo(const touch_case& c, std::ostream* out)
{
    *out << c.name;
}

class TouchEvents : public ::testing::TestWithParam<touch_case> {};

int feed(console_touch& t, int type, int code, int value)
{
    struct input_event e;
    std::memset(&e, 0, sizeof e);
    e.type = (uint16_t)type;
    e.code = (uint16_t)code;
    e.value = value;
    return console_touch_event(t, e);
}

TEST_P(TouchEvents, FoldIntoSamples)
{
    const touch_case& c = GetParam();
    console_touch t;
    console_touch_init(t, c.range);
    for (size_t i = 0; i < c.samples.size(); i++) {
        const touch_step& s = c.samples[i];
        int early = 0;
        if (s.x >= 0)
            early |= feed(t, EV_ABS, ABS_X, s.x);
        if (s.y >= 0)
            early |= feed(t, EV_ABS, ABS_Y, s.y);
        if (s.pressure >= 0)
            early |= feed(t, EV_ABS, ABS_PRESSURE, s.pressure);
        if (s.key >= 0)
            early |= feed(t, EV_KEY, BTN_TOUCH, s.key);
        early |= feed(t, EV_MSC, MSC_SCAN, 1);
        EXPECT_EQ(early, 0) << "sample " << i << ": only the report completes it";
        EXPECT_EQ(t.down, i == 0 ? 0 : c.samples[i - 1].down) << "sample " << i << " before its report";
        EXPECT_EQ(feed(t, EV_SYN, SYN_REPORT, 0), s.changed) << "sample " << i;
        EXPECT_EQ(t.down, s.down) << "sample " << i;
        if (s.down) {
            EXPECT_EQ(t.x, s.px) << "sample " << i;
            EXPECT_EQ(t.y, s.py) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, TouchEvents, ::testing::ValuesIn(touch_cases),
                         [](const ::testing::TestParamInfo<touch_case>& i) {
                             return std::string(i.param.name);
                         });

// ---- The scan ----

class TouchScan : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("touch-scan");
    }
    void TearDown() override
    {
        for (int fd : fds)
            close(fd);
        tmp_dir_remove(dir);
    }
    std::string dir;
    std::vector<int> fds; // descriptors closed at the end
};

TEST_F(TouchScan, FindsNothingAmongFilesThatAreNoDevices)
{
    // A plain file, a FIFO and a directory under event names, and a gap
    // before the last: none answers the input ioctls.
    ASSERT_TRUE(file_write(dir + "/event0", std::string(64, 'x')));
    ASSERT_EQ(mkfifo((dir + "/event1").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir + "/event2").c_str(), 0700), 0);
    ASSERT_TRUE(file_write(dir + "/event9", ""));
    EXPECT_EQ(console_touch_scan(dir.c_str()), -1);
    EXPECT_EQ(console_touch_scan((dir + "/missing").c_str()), -1);

    int fd = open((dir + "/event0").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    EXPECT_EQ(console_has_xy(fd), 0);
    console_touch_range r = {1, 2, 3, 4};
    EXPECT_EQ(console_touch_ranges(fd, r), 1);
    EXPECT_EQ(r.min_x, 1) << "a device that cannot answer leaves the ranges as they were";
    EXPECT_EQ(r.max_y, 4);
}

// A device made through /dev/uinput; its node is found by name.
struct uinput_device {
    int fd;           // the uinput handle, -1 when not made
    std::string node; // its /dev/input/eventN
};

// Makes a device with the given name: with absolute X and Y on the ranges
// and BTN_TOUCH when touch is set, else with one key only. Empty why when
// made.
uinput_device uinput_make(const char* name, bool touch, const console_touch_range& r, std::string& why)
{
    uinput_device d = {-1, ""};
    int fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("no /dev/uinput on this machine (") + std::strerror(errno) +
              "): the scan is tested against a virtual touch screen only where one can be made";
        return d;
    }
    struct uinput_user_dev setup;
    std::memset(&setup, 0, sizeof setup);
    std::snprintf(setup.name, sizeof setup.name, "%s", name);
    setup.id.bustype = BUS_VIRTUAL;
    bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0;
    if (touch) {
        ok = ok && ioctl(fd, UI_SET_KEYBIT, BTN_TOUCH) == 0 && ioctl(fd, UI_SET_EVBIT, EV_ABS) == 0 &&
             ioctl(fd, UI_SET_ABSBIT, ABS_X) == 0 && ioctl(fd, UI_SET_ABSBIT, ABS_Y) == 0;
        setup.absmin[ABS_X] = r.min_x;
        setup.absmax[ABS_X] = r.max_x;
        setup.absmin[ABS_Y] = r.min_y;
        setup.absmax[ABS_Y] = r.max_y;
    } else {
        ok = ok && ioctl(fd, UI_SET_KEYBIT, KEY_A) == 0;
    }
    ok = ok && write(fd, &setup, sizeof setup) == (ssize_t)sizeof setup && ioctl(fd, UI_DEV_CREATE) == 0;
    if (!ok) {
        why = std::string("/dev/uinput cannot make a device here (") + std::strerror(errno) + ")";
        close(fd);
        return d;
    }
    d.fd = fd;
    // The node appears once the kernel (or udev) made it.
    for (int tries = 0; tries < 200 && d.node.empty(); tries++) {
        for (int i = 0; i < 64 && d.node.empty(); i++) {
            std::string path = "/dev/input/event" + std::to_string(i);
            int e = open(path.c_str(), O_RDONLY | O_NONBLOCK);
            if (e < 0)
                continue;
            char got[UINPUT_MAX_NAME_SIZE] = {};
            if (ioctl(e, EVIOCGNAME(sizeof got - 1), got) >= 0 && std::strcmp(got, name) == 0)
                d.node = path;
            close(e);
        }
        if (d.node.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (d.node.empty())
        why = std::string("the node of the virtual device ") + name + " never appeared in /dev/input";
    return d;
}

void uinput_send(int fd, int type, int code, int value)
{
    struct input_event e;
    std::memset(&e, 0, sizeof e);
    e.type = (uint16_t)type;
    e.code = (uint16_t)code;
    e.value = value;
    ASSERT_EQ(write(fd, &e, sizeof e), (ssize_t)sizeof e);
}

TEST_F(TouchScan, FindsTheVirtualTouchScreenPastADeviceWithoutAxes)
{
    const console_touch_range range = {200, 3839, 100, 2489};
    std::string why;
    uinput_device keys = uinput_make("inkquill test keys", false, range, why);
    if (keys.fd >= 0)
        fds.push_back(keys.fd);
    if (!why.empty())
        GTEST_SKIP() << why;
    uinput_device pen = uinput_make("inkquill test touch", true, range, why);
    if (pen.fd >= 0)
        fds.push_back(pen.fd);
    if (!why.empty())
        GTEST_SKIP() << why;

    // The keys come first in the scanned directory, the touch screen after a gap.
    ASSERT_EQ(symlink(keys.node.c_str(), (dir + "/event0").c_str()), 0);
    ASSERT_EQ(symlink(pen.node.c_str(), (dir + "/event3").c_str()), 0);
    int fd = console_touch_scan(dir.c_str());
    ASSERT_GE(fd, 0) << "the touch screen was not found";
    fds.push_back(fd);
    EXPECT_EQ(console_has_xy(fd), 1);
    console_touch_range got = {0, 0, 0, 0};
    if (console_touch_ranges(fd, got) != 0)
        GTEST_SKIP() << "the device's ranges cannot be read here (" << std::strerror(errno)
                     << "): an emulator that does not pass EVIOCGABS on";
    EXPECT_EQ(got.min_x, range.min_x);
    EXPECT_EQ(got.max_x, range.max_x);
    EXPECT_EQ(got.min_y, range.min_y);
    EXPECT_EQ(got.max_y, range.max_y);

    // A touch at the middle of the raw ranges arrives as the middle pixel.
    uinput_send(pen.fd, EV_ABS, ABS_X, 2019);
    uinput_send(pen.fd, EV_ABS, ABS_Y, 1294);
    uinput_send(pen.fd, EV_KEY, BTN_TOUCH, 1);
    uinput_send(pen.fd, EV_SYN, SYN_REPORT, 0);
    console_touch t;
    console_touch_init(t, got);
    int changed = 0;
    for (int i = 0; i < 100 && !changed; i++) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        struct input_event e;
        while (!changed && read(fd, &e, sizeof e) == (ssize_t)sizeof e)
            changed = console_touch_event(t, e);
    }
    ASSERT_EQ(changed, 1) << "the pen never went down";
    EXPECT_EQ(t.down, 1);
    EXPECT_EQ(t.x, 159);
    EXPECT_EQ(t.y, 119);
}

// ---- Which touch ranges are in force ----

// A touch.cal, a stand-in's given ranges, and the ranges that win over a
// device that cannot report its own.
struct range_case {
    const char* name;  // what the case shows
    const char* cal;   // touch.cal, null for none
    const char* given; // IQ_TOUCH_RANGE, null for unset
    int source;        // a console_range_source
    int cal_result;    // the touch.cal's card_file_result
    int min_x, max_x, min_y, max_y;
};

const range_case range_cases[] = {
    {"calibration_wins", "LEFT = 5\nRIGHT = 6\nTOP = 7\nBOTTOM = 8\n", "1 2 3 4", CONSOLE_RANGE_CALIBRATION,
     CARD_FILE_OK, 5, 6, 7, 8},
    {"bad_calibration_gives_way", "LEFT = 5\n", "1 2 3 4", CONSOLE_RANGE_GIVEN, CARD_FILE_BAD, 1, 2, 3, 4},
    {"no_calibration", nullptr, "1 2 3 4", CONSOLE_RANGE_GIVEN, CARD_FILE_MISSING, 1, 2, 3, 4},
    {"nothing_given", nullptr, nullptr, CONSOLE_RANGE_SCREEN, CARD_FILE_MISSING, 0, 319, 0, 239},
    {"given_too_short", nullptr, "1 2 3", CONSOLE_RANGE_SCREEN, CARD_FILE_MISSING, 0, 319, 0, 239},
};

void PrintTo(const range_case& c, std::ostream* out)
{
    *out << c.name;
}

class TouchRangeChoice : public ::testing::TestWithParam<range_case> {};

TEST_P(TouchRangeChoice, CalibrationThenDeviceThenGivenThenScreen)
{
    const range_case& c = GetParam();
    std::string dir = tmp_dir_make("touch-range");
    std::string cal = dir + "/touch.cal";
    if (c.cal) {
        ASSERT_TRUE(file_write(cal, c.cal));
    }
    // A plain file: a device that cannot report its ranges.
    ASSERT_TRUE(file_write(dir + "/event0", ""));
    int fd = open((dir + "/event0").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    console_touch_range r = {-1, -1, -1, -1};
    int cal_result = -1;
    EXPECT_EQ(console_touch_choose_range(fd, cal.c_str(), c.given, r, cal_result), c.source);
    close(fd);
    tmp_dir_remove(dir);
    EXPECT_EQ(cal_result, c.cal_result);
    EXPECT_EQ(r.min_x, c.min_x);
    EXPECT_EQ(r.max_x, c.max_x);
    EXPECT_EQ(r.min_y, c.min_y);
    EXPECT_EQ(r.max_y, c.max_y);
}

INSTANTIATE_TEST_SUITE_P(Files, TouchRangeChoice, ::testing::ValuesIn(range_cases));

} // namespace
