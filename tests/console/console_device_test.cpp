// The console program on stand-ins for the console's devices, under the
// emulator: a FIFO as the pad, a FIFO of input events as the touch screen, a
// plain 153600-byte file as the framebuffer and a script as the launcher.
// A replay script is played into the devices in real time; the same script
// through inkquill-replay gives the expected saved file and frames. A plain
// file stands in for the console's virtual terminal: it refuses the switch
// to graphics mode (ENOTTY) as a serial line or a pseudo-terminal does, and
// the emulator's system call trace shows both switches.
#include "tests/console/stand_in_devices.h"

#include "platform/buttons.h"
#include "tests/support/screen_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <ostream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Raw touch ranges given to the program: x grows from 100, y runs upwards,
// ten raw steps a pixel, so the scaling and an inverted axis both count.
const int RAW_X0 = 100, RAW_Y0 = 2390, RAW_STEP = 10;

class ConsoleDevices : public StandInDevices {
  protected:
    void TearDown() override
    {
        stop_program();
        keep_trace();
        ShellTest::TearDown();
    }

    // Under scripts/syscall-audit every emulated process traces itself into
    // QEMU_LOG_FILENAME (%d the process); a run traced into its own file
    // hands its trace on there, so its calls are audited too.
    void keep_trace()
    {
        const char* pattern = std::getenv("QEMU_LOG_FILENAME");
        std::string name = pattern ? pattern : "";
        size_t at_pid = name.find("%d");
        if (traced_pid <= 0 || at_pid == std::string::npos || !file_exists(at("trace")))
            return;
        name.replace(at_pid, 2, std::to_string(traced_pid));
        file_write(name, file_read(at("trace")));
    }

    // In the child: the stand-ins every run shares, standard error into the
    // file stderr, no core file after a fatal signal, then the program under
    // the emulator (its system calls traced into the file trace when
    // traced). Never returns.
    [[noreturn]] void exec_program(bool traced)
    {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        point_at_stand_ins(false);
        int err = open(at("stderr").c_str(), O_WRONLY | O_TRUNC);
        dup2(err, 2);
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        std::vector<std::string> words = words_of(IQ_EMULATOR);
        if (traced) {
            words.push_back("-strace");
            words.push_back("-D");
            words.push_back(at("trace"));
        }
        words.push_back(IQ_INKQUILL_BIN);
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    // Starts the console program in the program directory on the stand-ins.
    void start(bool traced = false)
    {
        pid = fork();
        if (traced)
            traced_pid = pid;
        if (pid == 0) {
            setenv("IQ_GPIO", gpio.c_str(), 1);
            setenv("IQ_TOUCH", touch_path.c_str(), 1);
            std::string range = std::to_string(RAW_X0) + " " + std::to_string(RAW_X0 + 319 * RAW_STEP) + " " +
                                std::to_string(RAW_Y0) + " " + std::to_string(RAW_Y0 - 239 * RAW_STEP);
            setenv("IQ_TOUCH_RANGE", range.c_str(), 1);
            setenv("IQ_FB_GEOMETRY", "320x240x16", 1);
            exec_program(traced);
        }
        open_devices();
    }

    // Waits until the framebuffer shows the shot (30 s at most).
    bool wait_for_frame(const shot_image& expected, std::string& why)
    {
        for (int i = 0; i < 300; i++) {
            if (frame_is(framebuffer(), expected, why))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Whether the RGB565 framebuffer bytes show exactly the shot.
    static bool frame_is(const std::string& bytes, const shot_image& shot, std::string& why)
    {
        if (!shot.ok || bytes.size() != (size_t)FB_BYTES) {
            why = "no shot or no framebuffer";
            return false;
        }
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) {
                unsigned pixel = (unsigned char)bytes[2 * (y * 320 + x)] |
                                 (unsigned char)bytes[2 * (y * 320 + x) + 1] << 8;
                if (rgb565_to_rgb(pixel) != shot_pixel(shot, x, y)) {
                    why = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    return false;
                }
            }
        return true;
    }

    // Plays a replay script into the devices: press and release change the
    // pad's bitmap, pen and lift become touch samples, wait sleeps. Stops
    // when the program no longer reads the pad.
    void play(const std::string& script)
    {
        std::istringstream lines(script);
        std::string line;
        while (std::getline(lines, line)) {
            std::vector<std::string> w = words_of(line);
            if (w.empty())
                continue;
            if (w[0] == "wait") {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(w[1])));
            } else if (w[0] == "press" || w[0] == "release") {
                for (size_t i = 1; i < w.size(); i++) {
                    int b = button_number(w[i]);
                    ASSERT_GE(b, 0) << w[i];
                    if (w[0] == "press")
                        bitmap |= 1u << b;
                    else
                        bitmap &= ~(1u << b);
                }
                if (write(gpio_fd, &bitmap, 4) != 4)
                    return; // the program has ended (the last release comes after its exit)
            } else if (w[0] == "pen") {
                write_touch(EV_ABS, ABS_X, RAW_X0 + std::stoi(w[1]) * RAW_STEP);
                write_touch(EV_ABS, ABS_Y, RAW_Y0 - std::stoi(w[2]) * RAW_STEP);
                write_touch(EV_KEY, BTN_TOUCH, 1);
                write_touch(EV_SYN, SYN_REPORT, 0);
            } else if (w[0] == "lift") {
                write_touch(EV_KEY, BTN_TOUCH, 0);
                write_touch(EV_SYN, SYN_REPORT, 0);
            }
        }
    }

    static int button_number(const std::string& name)
    {
        for (int i = 0; i < JOY_COUNT; i++)
            if (name == joy_buttons[i].name)
                return i;
        return -1;
    }

    // The positions of the trace's switches of the terminal to graphics and
    // back to text mode (npos when missing), and of the launcher's start.
    struct tty_switches {
        size_t graphics, text, launcher;
    };
    tty_switches switches()
    {
        std::string trace = file_read(at("trace"));
        return {trace.find(",KDSETMODE,1)"), trace.find(",KDSETMODE,0)"),
                trace.find("execve(\"" + launcher + "\"")};
    }

    pid_t traced_pid = -1; // the program when its calls are traced
    uint32_t bitmap = 0;   // the pad's bitmap as last written
};

TEST_F(ConsoleDevices, TypesSavesAndExitsToTheLauncher)
{
    // Main menu: A (to the editor), SELECT (keyboard), "hello"; MENU twice
    // (the keyboard hides, the menu opens); a tap on "Save" (drawn at y 70);
    // then down to "Exit" and X twice.
    osk_typist t = typist(osk_held_pace);
    std::string typing = key("A", 20, 100) + key("SELECT") + osk_type("hello", t) + key("MENU", 20, 100) +
                         key("MENU", 20, 100);
    std::string saving = touch(20, 74) + "wait " + std::to_string(NOTICE_MS) + "\n";
    std::string leaving = key("DOWN") + key("DOWN") + key("DOWN") + key("X");
    std::string last = key("X", 20, 100);

    // The expected run, through the replay tool of this build.
    replay_result r = run(boot() + "shot menu.png\n" + typing + saving + leaving + "shot last.png\n" + last);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected_file = file_read(at("txt/newfile.txt"));
    ASSERT_EQ(expected_file, "hello\r\n");
    std::remove(at("txt/newfile.txt").c_str());
    shot_image menu = shot("menu.png"), last_frame = shot("last.png");

    start();
    std::string why;
    ASSERT_TRUE(wait_for_frame(menu, why)) << "the main menu never reached the framebuffer: " << why;
    play(typing + saving + leaving + last);
    EXPECT_EQ(finish(), 0) << "the launcher stand-in ends with status 0; the program said: "
                           << file_read(at("stderr"));

    EXPECT_EQ(file_read(at("stderr")), "") << "nothing on standard error";
    EXPECT_EQ(file_read(at("txt/newfile.txt")), expected_file);
    EXPECT_EQ(file_read(at("launched")), launcher + " 0 " + dir + "\n")
        << "the launcher replaced the program, started in its directory with no arguments";
    EXPECT_TRUE(frame_is(framebuffer(), last_frame, why)) << "the last frame: " << why;
}

TEST_F(ConsoleDevices, AFramebufferOfTheWrongGeometryEndsWithAMessage)
{
    // Status 1 and a message naming the device; the launcher still runs.
    pid = fork();
    if (pid == 0) {
        setenv("IQ_GPIO", "/dev/null", 1);
        setenv("IQ_TOUCH", "/dev/null", 1);
        setenv("IQ_FB_GEOMETRY", "640x480x16", 1);
        exec_program(false);
    }
    EXPECT_EQ(finish(), 0) << "the launcher stand-in ran and ended with status 0";
    EXPECT_EQ(file_read(at("launched")), launcher + " 0 " + dir + "\n");
    EXPECT_EQ(file_read(at("stderr")),
              "inkquill: the framebuffer " + fb + ": is not 320x240 at 16 bits per pixel (IQ_FB_GEOMETRY)\n");
    EXPECT_EQ(framebuffer(), std::string(FB_BYTES, '\0')) << "nothing was drawn into it";
}

// A signal sent to the program while it runs on the stand-ins.
struct signal_case {
    int sig;          // the signal
    const char* name; // its name, for the test's
};

void PrintTo(const signal_case& c, std::ostream* out)
{
    *out << c.name;
}

std::string signal_name(const ::testing::TestParamInfo<signal_case>& i)
{
    return i.param.name;
}

class ConsoleAskedToEnd : public ConsoleDevices, public ::testing::WithParamInterface<signal_case> {};

TEST_P(ConsoleAskedToEnd, KeepsTheUnsavedTextAndStartsTheLauncher)
{
    // "hi" typed in the editor and the main menu opened well within the
    // recovery pause; the menu itself never brings the recovery file up to
    // date, so the text reaches it only on the way out.
    osk_typist t = typist(osk_held_pace);
    std::string typing = key("A", 20, 100) + key("SELECT") + osk_type("hi", t);
    std::string to_menu = key("MENU", 20, 100) + key("MENU", 20, 100);
    replay_result r =
        run(boot() + "shot menu.png\n" + typing + "dump typed.txt\n" + to_menu + "shot menu2.png\n");
    ASSERT_EQ(r.status, 3) << r.err;
    std::string text = file_read(at("typed.txt"));
    ASSERT_EQ(text.substr(0, 2), "hi");
    shot_image menu = shot("menu.png"), menu2 = shot("menu2.png");
    std::remove(at("inkquill.rec").c_str());

    start(true);
    std::string why;
    ASSERT_TRUE(wait_for_frame(menu, why)) << "the main menu never reached the framebuffer: " << why;
    play(typing);
    // The menu comes back after the editor (whose first frame may still be
    // on its way): then every key before MENU was taken.
    for (int i = 0; i < 300 && frame_is(framebuffer(), menu, why); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(frame_is(framebuffer(), menu, why)) << "the editor never reached the framebuffer";
    play(to_menu);
    ASSERT_TRUE(wait_for_frame(menu2, why)) << "the main menu never came back: " << why;
    ASSERT_EQ(kill(pid, GetParam().sig), 0);
    EXPECT_EQ(finish(), 0) << "the launcher stand-in ends with status 0; the program said: "
                           << file_read(at("stderr"));
    EXPECT_EQ(file_read(at("stderr")), "") << "nothing on standard error";
    EXPECT_EQ(file_read(at("launched")), launcher + " 0 " + dir + "\n");

    tty_switches s = switches();
    ASSERT_NE(s.graphics, std::string::npos) << "the terminal was never switched to graphics mode";
    ASSERT_NE(s.text, std::string::npos) << "the terminal was never switched back to text mode";
    ASSERT_NE(s.launcher, std::string::npos) << "the trace shows no start of the launcher";
    EXPECT_LT(s.graphics, s.text);
    EXPECT_LT(s.text, s.launcher) << "text mode comes back before the launcher starts";

    // The timers read the monotonic clock only: setting the date moves none.
    std::string trace = file_read(at("trace"));
    EXPECT_NE(trace.find("(CLOCK_MONOTONIC,"), std::string::npos);
    EXPECT_EQ(trace.find("(CLOCK_REALTIME,"), std::string::npos);
    EXPECT_EQ(trace.find("gettimeofday("), std::string::npos);

    // The next start offers the text back.
    replay_result again = replay_run(dir, boot() + tap("X") + "wait 100\ndump recovered.txt\n");
    EXPECT_EQ(again.status, 3) << again.err;
    EXPECT_EQ(file_read(at("recovered.txt")), text);
}

const signal_case quit_signals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
INSTANTIATE_TEST_SUITE_P(Signals, ConsoleAskedToEnd, ::testing::ValuesIn(quit_signals), signal_name);

class ConsoleFatalSignal : public ConsoleDevices, public ::testing::WithParamInterface<signal_case> {};

TEST_P(ConsoleFatalSignal, PutsTheTerminalBackAndDies)
{
    replay_result r = run(boot() + "shot menu.png\n");
    ASSERT_EQ(r.status, 3) << r.err;
    shot_image menu = shot("menu.png");

    start(true);
    std::string why;
    ASSERT_TRUE(wait_for_frame(menu, why)) << "the main menu never reached the framebuffer: " << why;
    ASSERT_EQ(kill(pid, GetParam().sig), 0);
    EXPECT_EQ(finish(), 128 + GetParam().sig)
        << "the program dies of the signal; it said: " << file_read(at("stderr"));
    EXPECT_FALSE(file_exists(at("launched")))
        << "inkquill.gpe starts the launcher after a crash, not the program";
    tty_switches s = switches();
    ASSERT_NE(s.graphics, std::string::npos) << "the terminal was never switched to graphics mode";
    ASSERT_NE(s.text, std::string::npos) << "the terminal was not put back into text mode";
    EXPECT_LT(s.graphics, s.text);
}

const signal_case fatal_signals[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"},
                                     {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}, {SIGQUIT, "SIGQUIT"}};
INSTANTIATE_TEST_SUITE_P(Signals, ConsoleFatalSignal, ::testing::ValuesIn(fatal_signals), signal_name);

} // namespace
