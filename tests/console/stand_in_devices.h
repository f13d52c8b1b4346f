// The stand-ins for the console's devices that the tests of the console
// program share: a FIFO as the pad, a FIFO of input events as the touch
// screen, a plain 153600-byte file as the framebuffer, a plain file as the
// virtual terminal (it refuses the switch to graphics mode, as a serial line
// does) and a script as the launcher, all in the test's program directory.
#pragma once
#include "tests/e2e/shell_support.h"

#include <string>
#include <sys/types.h>
#include <vector>

const int FB_BYTES = 320 * 240 * 2;

class StandInDevices : public ShellTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Kills the program if it still runs and closes the device ends.
    void stop_program();
    // In the child, before the program starts: the variables that point the
    // program at the stand-ins (the pad and touch screen too unless told).
    void point_at_stand_ins(bool pad_and_touch = true);
    // After the fork: opens the pad's and the touch screen's writing ends
    // once the program reads them; a failed assertion when it never does.
    void open_devices();
    // Waits for the program (and the launcher it becomes) to end; its exit
    // status, 128 + the signal when killed, -1 after 60 s.
    int finish();

    // One input event into the touch screen.
    void write_touch(int type, int code, int value);
    // The framebuffer's bytes, and as a shot.
    std::string framebuffer();
    shot_image screen_now();

    // The blank-separated words of a command line.
    static std::vector<std::string> words_of(const std::string& line);
    // Opens a FIFO for writing once the program reads it (30 s at most).
    static int open_writer(const std::string& path);

    std::string gpio, touch_path, fb, launcher, tty; // the stand-ins' paths
    pid_t pid = -1;                                  // the program, while it runs
    int gpio_fd = -1, touch_fd = -1;                 // writing ends of the pad and touch screen
};
