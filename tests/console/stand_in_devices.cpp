/*
 * Puts a console program in front of files and FIFOs instead of real devices, feeds it input and
 * reads back what it drew. SetUp must run first, since it fills in the paths; the child calls
 * point_at_stand_ins before the program starts, and the parent needs pid set before open_devices.
 * The process id and the two writing ends are the shared state: finish clears pid once the child
 * is reaped, and stop_program kills and closes what is left.
 */
#include "tests/console/stand_in_devices.h"

#include "tests/support/screen_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

void StandInDevices::SetUp()
{
    ShellTest::SetUp();
    gpio = at("gpio");
    touch_path = at("touch");
    fb = at("fb");
    launcher = at("launcher.sh");
    tty = at("tty");
    ASSERT_EQ(mkfifo(gpio.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(touch_path.c_str(), 0600), 0);
    ASSERT_TRUE(file_write(fb, std::string(FB_BYTES, '\0')));
    // The launcher says how it was started and where.
    ASSERT_TRUE(file_write(launcher, "#!/bin/sh\necho \"$0 $# $(pwd)\" > \"" + dir + "/launched\"\n"));
    chmod(launcher.c_str(), 0755);
    // Never this machine's own terminal, whose mode the program would change.
    ASSERT_TRUE(file_write(tty, ""));
    ASSERT_TRUE(file_write(at("stderr"), ""));
}

void StandInDevices::TearDown()
{
    stop_program();
    ShellTest::TearDown();
}

void StandInDevices::stop_program()
{
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    if (gpio_fd >= 0)
        close(gpio_fd);
    if (touch_fd >= 0)
        close(touch_fd);
    // Reset so that a second call, such as TearDown's, cannot close descriptor numbers that were
    // reused meanwhile.
    gpio_fd = touch_fd = -1;
}

void StandInDevices::point_at_stand_ins(bool pad_and_touch)
{
    if (pad_and_touch) {
        setenv("IQ_GPIO", gpio.c_str(), 1);
        setenv("IQ_TOUCH", touch_path.c_str(), 1);
    }
    setenv("IQ_FB", fb.c_str(), 1);
    setenv("IQ_LAUNCHER", launcher.c_str(), 1);
    setenv("IQ_LAUNCHER_DIR", dir.c_str(), 1);
    setenv("IQ_TTY", tty.c_str(), 1);
}

void StandInDevices::open_devices()
{
    ASSERT_GT(pid, 0);
    signal(SIGPIPE, SIG_IGN); // a program that ended early fails the writes, not the test run
    gpio_fd = open_writer(gpio);
    ASSERT_GE(gpio_fd, 0) << "the program never opened the pad";
    touch_fd = open_writer(touch_path);
    ASSERT_GE(touch_fd, 0) << "the program never opened the touch screen";
}

int StandInDevices::finish()
{
    int status = 0;
    for (int i = 0; i < 600; i++) {
        // WNOHANG keeps a hung program from hanging the test. On a timeout pid stays set, so
        // stop_program can still kill it.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

void StandInDevices::write_touch(int type, int code, int value)
{
    struct input_event e;
    std::memset(&e, 0, sizeof e);
    e.type = (uint16_t)type;
    e.code = (uint16_t)code;
    e.value = value;
    // One write per whole event, so the reader does not meet half of one.
    ASSERT_EQ(write(touch_fd, &e, sizeof e), (ssize_t)sizeof e);
}

std::string StandInDevices::framebuffer()
{
    return file_read(fb);
}

shot_image StandInDevices::screen_now()
{
    std::string bytes = framebuffer();
    // With any other size `ok` is false and the loop is skipped, so a short file is not read past
    // its end.
    shot_image s{bytes.size() == (size_t)FB_BYTES, 320, 240, {}};
    for (int i = 0; s.ok && i < 320 * 240; i++) {
        // Low byte first: 00 F8 gives 0xF800, pure red. The casts stop bytes from 0x80 up from
        // being sign-extended.
        unsigned rgb = rgb565_to_rgb((unsigned char)bytes[2 * i] | (unsigned char)bytes[2 * i + 1] << 8);
        s.rgb.push_back((unsigned char)(rgb >> 16));
        s.rgb.push_back((unsigned char)(rgb >> 8));
        s.rgb.push_back((unsigned char)rgb);
    }
    return s;
}

std::vector<std::string> StandInDevices::words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

int StandInDevices::open_writer(const std::string& path)
{
    for (int i = 0; i < 3000; i++) {
        // Without a reader this open fails at once instead of blocking, which makes the time limit
        // possible.
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            // Back to blocking mode, so that later writes wait on a full FIFO instead of failing.
            fcntl(fd, F_SETFL, 0);
            return fd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}
