// The console program's probe (and the editor's pad map and calibration
// files) on stand-ins for the console's devices, under the emulator: a FIFO
// as the pad, a FIFO of input events as the touch screen, a plain file as
// the framebuffer, a directory of stand-in nodes as /dev/input and a script
// as the launcher. probe.txt is compared with what the stand-ins were made
// to say; the guided pass is driven through the pad with a numbering unlike
// the built-in one, and the calibration through the touch screen.
#include "tests/console/stand_in_devices.h"

#include "platform/buttons.h"
#include "platform/card_files.h"
#include "tests/support/screen_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <ostream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The stand-in touch screen's raw values: ten a pixel, x from 100, y upwards.
const int RAW_X0 = 100, RAW_Y0 = 2390, RAW_STEP = 10;
const char* const RAW_RANGE = "100 3290 2390 0";

class ConsoleProbe : public StandInDevices {
  protected:
    void SetUp() override
    {
        StandInDevices::SetUp();
        // Two nodes in the input directory: an event node that is no input
        // device, and a mouse node of another kind, listed by name.
        input = at("input");
        ASSERT_EQ(mkdir(input.c_str(), 0755), 0);
        ASSERT_TRUE(file_write(input + "/event0", ""));
        ASSERT_TRUE(file_write(input + "/mice", ""));
    }

    // Starts the console program with these arguments on the stand-ins.
    void start(const std::vector<std::string>& args)
    {
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            point_at_stand_ins();
            setenv("IQ_TOUCH_RANGE", RAW_RANGE, 1);
            setenv("IQ_INPUT_DIR", input.c_str(), 1);
            setenv("IQ_FB_GEOMETRY", "320x240x16", 1);
            int err = open(at("stderr").c_str(), O_WRONLY | O_TRUNC);
            dup2(err, 2);
            std::vector<std::string> words = words_of(IQ_EMULATOR);
            words.push_back(IQ_INKQUILL_BIN);
            for (const std::string& a : args)
                words.push_back(a);
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(&w[0]);
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        open_devices();
    }

    // The pad's bitmap from now on.
    void pad(uint32_t bitmap)
    {
        ASSERT_EQ(write(gpio_fd, &bitmap, 4), 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Down and up again.
    void press(uint32_t bitmap)
    {
        pad(bitmap);
        pad(0);
    }

    void pen(int x, int y)
    {
        write_touch(EV_ABS, ABS_X, RAW_X0 + x * RAW_STEP);
        write_touch(EV_ABS, ABS_Y, RAW_Y0 - y * RAW_STEP);
        write_touch(EV_KEY, BTN_TOUCH, 1);
        write_touch(EV_SYN, SYN_REPORT, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    void lift()
    {
        write_touch(EV_KEY, BTN_TOUCH, 0);
        write_touch(EV_SYN, SYN_REPORT, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    // Waits until probe.txt holds the line (30 s at most).
    bool wait_for_line(const std::string& line)
    {
        for (int i = 0; i < 300; i++) {
            if (("\n" + file_read(at("probe.txt"))).find("\n" + line + "\n") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until the screen shows the text in the colour at (x, y).
    bool wait_for_text(int x, int y, const std::string& text, unsigned rgb)
    {
        for (int i = 0; i < 300; i++) {
            if (text_shown(screen_now(), x, y, text, rgb))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // MENU and SELECT (at these bits) held long enough to end the program.
    void quit_with(uint32_t menu_select)
    {
        pad(menu_select);
        std::this_thread::sleep_for(std::chrono::milliseconds(2600));
        if (write(gpio_fd, "\0\0\0\0", 4) != 4) {
            // The program has ended already.
        }
    }

    int dir_entries()
    {
        DIR* d = opendir(dir.c_str());
        int n = 0;
        while (d && readdir(d))
            n++;
        if (d)
            closedir(d);
        return n;
    }

    static std::string quoted(const std::string& s)
    {
        return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    }

    std::string input; // the stand-in /dev/input
};

// The bits of the buttons in bitmap, as a pad.map names them.
uint32_t bit(int b)
{
    return 1u << b;
}

TEST_F(ConsoleProbe, ReportsWhatTheDevicesSayAndWhatThePressesAre)
{
    // A map that swaps A and B and names only MENU and SELECT besides: bit 20
    // is no button, and the built-in A's bit is B.
    ASSERT_TRUE(file_write(at("pad.map"), "A = 13\nB = 12\nMENU = 8\nSELECT = 9\n"));
    int entries = dir_entries() + 1; // and probe.txt
    start({"--probe"});
    ASSERT_TRUE(wait_for_line("live test: press each button; hold MENU and SELECT 2 s to quit"))
        << file_read(at("probe.txt")) << file_read(at("stderr"));
    pad(bit(12));
    ASSERT_TRUE(wait_for_line("pad 0x00001000: B"));
    EXPECT_TRUE(wait_for_text(2, 80, "raw 0x00001000", WHITE)) << "the raw bitmap on screen";
    pad(bit(12) | bit(20));
    pad(0);
    pen(100, 50);
    ASSERT_TRUE(wait_for_line("pen down raw 1100 1890 at 100 50"));
    EXPECT_TRUE(wait_for_text(2, 90, "pen down raw 1100 1890 at 100 50", WHITE));
    EXPECT_EQ(shot_pixel(screen_now(), 100, 50), RED) << "the pen's dot where the program thinks the pen is";
    lift();
    quit_with(bit(8) | bit(9));
    EXPECT_EQ(finish(), 0) << file_read(at("stderr"));
    EXPECT_EQ(file_read(at("launched")), launcher + " 0 " + dir + "\n")
        << "the probe leaves through the launcher";

    std::string report = file_read(at("probe.txt"));
    // The fstat line gives the file's size when it was written: the bytes
    // of the two lines before it.
    size_t fstat_at = report.find("\nfstat");
    ASSERT_NE(fstat_at, std::string::npos) << report;
    const std::vector<std::string> want = {
        "InkQuill probe 1\\.1\\.0",
        "kernel: Linux 2\\.6\\.24 .* armv5te?l",
        "fstat probe\\.txt: regular file, " + std::to_string(fstat_at + 1) + " bytes",
        "opendir \\.: " + std::to_string(entries) + " entries",
        "clock_gettime CLOCK_MONOTONIC: [0-9]+\\.[0-9]{3} s, runs forward",
        "framebuffer " + quoted(fb) + ": no screen information \\(.+\\)",
        "framebuffer " + quoted(fb) + ": IQ_FB_GEOMETRY 320x240x16",
        "framebuffer " + quoted(fb) + ": accepted",
        "input " + quoted(input) + "/event0: not an input event device \\(.+\\)",
        "touch screen: " + quoted(touch_path) + " \\(IQ_TOUCH\\)",
        "touch ranges: x 100\\.\\.3290 y 2390\\.\\.0 from IQ_TOUCH_RANGE",
        "other touch-like nodes: " + quoted(input) + "/mice( /dev/.*)?",
        "pad " + quoted(gpio) + ": open",
        "pad map: pad\\.map",
        "pad bits: MENU=8 SELECT=9 B=12 A=13",
        "live test: press each button; hold MENU and SELECT 2 s to quit",
        "pad 0x00001000: B",
        "pad 0x00101000: B bit20",
        "pad 0x00000000: none",
        "pen down raw 1100 1890 at 100 50",
        "pen up raw 1100 1890 at 100 50",
        "pad 0x00000300: MENU SELECT",
        "quit",
    };
    std::istringstream lines(report);
    std::string line;
    for (size_t i = 0; i < want.size(); i++) {
        ASSERT_TRUE(std::getline(lines, line)) << "probe.txt ends before: " << want[i] << "\n" << report;
        EXPECT_TRUE(std::regex_match(line, std::regex(want[i])))
            << "line " << i + 1 << ": " << line << "\nexpected: " << want[i];
    }
    EXPECT_FALSE(std::getline(lines, line)) << "more lines: " << line;
}

TEST_F(ConsoleProbe, GuidedPassWritesTheBitsPressed)
{
    // A console whose numbering is nothing like the built-in one.
    auto console_bit = [](int button) { return (button * 7 + 3) % 32; };
    start({"--probe"});
    ASSERT_TRUE(
        wait_for_line("pad bits: UP=0 UPLEFT=1 LEFT=2 DOWNLEFT=3 DOWN=4 DOWNRIGHT=5 RIGHT=6 UPRIGHT=7 MENU=8 "
                      "SELECT=9 L=10 R=11 A=12 B=13 X=14 Y=15 VOLUP=16 VOLDOWN=17 CLICK=18"));
    // Any one button held three seconds starts the pass.
    pad(bit(30));
    ASSERT_TRUE(wait_for_line("pad map pass: started"));
    pad(0);
    const int order[] = {JOY_X,      JOY_B,      JOY_UP,      JOY_DOWN,     JOY_LEFT,
                         JOY_RIGHT,  JOY_UPLEFT, JOY_UPRIGHT, JOY_DOWNLEFT, JOY_DOWNRIGHT,
                         JOY_A,      JOY_Y,      JOY_L,       JOY_R,        JOY_MENU,
                         JOY_SELECT, JOY_VOLUP,  JOY_VOLDOWN, JOY_CLICK};
    // What each diagonal sets besides its own bit: its two directions.
    auto directions = [&](int button) -> uint32_t {
        switch (button) {
        case JOY_UPLEFT:
            return bit(console_bit(JOY_UP)) | bit(console_bit(JOY_LEFT));
        case JOY_UPRIGHT:
            return bit(console_bit(JOY_UP)) | bit(console_bit(JOY_RIGHT));
        case JOY_DOWNLEFT:
            return bit(console_bit(JOY_DOWN)) | bit(console_bit(JOY_LEFT));
        case JOY_DOWNRIGHT:
            return bit(console_bit(JOY_DOWN)) | bit(console_bit(JOY_RIGHT));
        default:
            return 0;
        }
    };
    uint32_t x = bit(console_bit(JOY_X)), b = bit(console_bit(JOY_B));
    for (int button : order) {
        std::string name = joy_buttons[button].name;
        if (button == JOY_CLICK) {
            // This console has no CLICK: B skips it.
            press(b);
            ASSERT_TRUE(wait_for_line("pad map pass: CLICK skipped")) << file_read(at("probe.txt"));
            continue;
        }
        if (button == JOY_UP)
            press(x); // a button already given: asked again
        press(bit(console_bit(button)) | directions(button));
        press(x);
        ASSERT_TRUE(wait_for_line("pad map pass: " + name + " = " + std::to_string(console_bit(button))))
            << file_read(at("probe.txt"));
    }
    ASSERT_TRUE(wait_for_line("pad map pass: pad.map written"));
    // The map is in force at once: MENU and SELECT at their new bits end it.
    quit_with(bit(console_bit(JOY_MENU)) | bit(console_bit(JOY_SELECT)));
    EXPECT_EQ(finish(), 0) << file_read(at("stderr"));

    pad_map written;
    int bad = 0;
    ASSERT_EQ(pad_map_load(at("pad.map").c_str(), written, bad), CARD_FILE_OK) << file_read(at("pad.map"));
    for (int n = 0; n < PAD_MAP_BITS; n++) {
        int want = -1;
        for (int button = 0; button < JOY_COUNT; button++)
            if (button != JOY_CLICK && console_bit(button) == n)
                want = button;
        EXPECT_EQ(written.button[n], want) << "bit " << n;
    }
}

TEST_F(ConsoleProbe, CalibrationFromFourCornersGivesTheTrueRanges)
{
    start({"--probe"});
    ASSERT_TRUE(wait_for_line("touch ranges: x 100..3290 y 2390..0 from IQ_TOUCH_RANGE"));
    // The pen held three seconds starts the calibration; its lift is no target.
    pen(160, 120);
    ASSERT_TRUE(wait_for_line("calibration: started"));
    lift();
    const int targets[4][2] = {{16, 16}, {303, 16}, {303, 223}, {16, 223}};
    for (const auto& t : targets) {
        pen(t[0], t[1]);
        lift();
    }
    ASSERT_TRUE(wait_for_line("calibration: touch.cal written: left 100 right 3290 top 2390 bottom 0"))
        << file_read(at("probe.txt"));
    quit_with(bit(JOY_MENU) | bit(JOY_SELECT));
    EXPECT_EQ(finish(), 0) << file_read(at("stderr"));
    touch_cal c = {};
    int bad = 0;
    ASSERT_EQ(touch_cal_load(at("touch.cal").c_str(), c, bad), CARD_FILE_OK) << file_read(at("touch.cal"));
    EXPECT_EQ(c.left, 100);
    EXPECT_EQ(c.right, 3290);
    EXPECT_EQ(c.top, 2390);
    EXPECT_EQ(c.bottom, 0);

    // The probe started again takes the ranges from the file.
    ASSERT_TRUE(file_write(at("touch.cal"), "LEFT = 3290\nRIGHT = 100\nTOP = 2390\nBOTTOM = 0\n"));
    close(gpio_fd);
    close(touch_fd);
    gpio_fd = touch_fd = -1;
    start({"--probe"});
    ASSERT_TRUE(wait_for_line("touch ranges: x 3290..100 y 2390..0 from touch.cal"));
    pen(100, 50);
    ASSERT_TRUE(wait_for_line("pen down raw 1100 1890 at 219 50")) << "x mirrored by the calibration";
    lift();
    quit_with(bit(JOY_MENU) | bit(JOY_SELECT));
    EXPECT_EQ(finish(), 0);
}

// A device file of the program folder the editor refuses, and its notice.
struct refused_case {
    const char* name;   // what the case shows
    const char* file;   // the file
    const char* text;   // its bad content
    const char* notice; // what the editor says once
};

void PrintTo(const refused_case& c, std::ostream* out)
{
    *out << c.name;
}

class EditorDeviceFile : public ConsoleProbe, public ::testing::WithParamInterface<refused_case> {};

TEST_P(EditorDeviceFile, RefusedIsToldOnceAndTheBuiltInValuesServe)
{
    const refused_case& c = GetParam();
    ASSERT_TRUE(file_write(at(c.file), c.text));
    start({});
    EXPECT_TRUE(wait_for_text(150, 60, c.notice, RED)) << "the notice over the splash";
    // Then the main menu, worked with the built-in numbering: DOWN (bit 4)
    // moves the selection from New.
    for (int i = 0; i < 300 && menu_selected(screen_now()) < 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int first = menu_selected(screen_now());
    ASSERT_GE(first, 0) << "the main menu never came";
    press(bit(JOY_DOWN));
    bool moved = false;
    for (int i = 0; i < 100 && !moved; i++) {
        moved = menu_selected(screen_now()) == first + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(text_shown(screen_now(), 150, 60, c.notice, RED)) << "told once";
}

const refused_case refused_cases[] = {
    {"pad_map", "pad.map", "A = 12\nA = 13\n", "Bad pad map !"},
    {"touch_cal", "touch.cal", "LEFT = 1\n", "Bad touch calibration !"},
};
INSTANTIATE_TEST_SUITE_P(Files, EditorDeviceFile, ::testing::ValuesIn(refused_cases));

TEST_F(ConsoleProbe, EditorTakesThePadMap)
{
    // DOWN moved to bit 25; the built-in DOWN's bit is no button.
    std::string map;
    for (int button = 0; button < JOY_COUNT; button++)
        if (button != JOY_DOWN)
            map += std::string(joy_buttons[button].name) + " = " + std::to_string(button) + "\n";
    ASSERT_TRUE(file_write(at("pad.map"), map + "DOWN = 25\n"));
    start({});
    for (int i = 0; i < 300 && menu_selected(screen_now()) < 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int first = menu_selected(screen_now());
    ASSERT_GE(first, 0) << "the main menu never came";
    press(bit(JOY_DOWN));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(menu_selected(screen_now()), first) << "bit 4 is no button now";
    press(bit(25));
    bool moved = false;
    for (int i = 0; i < 100 && !moved; i++) {
        moved = menu_selected(screen_now()) == first + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(moved) << "bit 25 is DOWN";
}

} // namespace
