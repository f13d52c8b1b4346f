// What only the application shell scenarios use.
#include "tests/e2e/shell_support.h"

#include <cstdio>

std::string boot()
{
    return "wait 200\n";
}

std::string key(const std::string& names, int hold, int after)
{
    return tap(names, hold, after);
}

std::string touch(int x, int y, int after)
{
    return pen_tap(x, y, 40, after);
}

std::string swipe(int x0, int y0, int x1, int y1)
{
    return pen_stroke(x0, y0, x1, y1, 30, 60);
}

std::string menu_choose(int from, int index)
{
    std::string s;
    for (int i = from; i < index; i++)
        s += key("DOWN");
    return s + key("X");
}

std::string padded(const std::string& text, size_t n)
{
    std::string s = text.substr(0, n);
    s.resize(n, ' ');
    return s;
}

// The one row (of count rows at ys[i], x0..x0+w) with cyan pixels.
static int cyan_row(const shot_image& shot, int x0, int w, const int* ys, int count)
{
    int found = -1;
    for (int i = 0; i < count; i++)
        if (colour_count(shot, x0, ys[i], w, 10, CYAN) > 0) {
            if (found >= 0)
                return -1;
            found = i;
        }
    return found;
}

int menu_selected(const shot_image& shot)
{
    static const int ys[] = {10, 30, 50, 60, 70, 90, 100, 120};
    return cyan_row(shot, 10, 48, ys, 8);
}

int browser_selected_row(const shot_image& shot)
{
    int ys[20];
    for (int i = 0; i < 20; i++)
        ys[i] = 15 + 10 * i;
    return cyan_row(shot, 0, 180, ys, 20);
}

int settings_selected(const shot_image& shot)
{
    static const int ys[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 190};
    return cyan_row(shot, 10, 84, ys, 18);
}

bool background_is(const shot_image& shot, const shot_image& picture)
{
    if (!shot.ok || !picture.ok)
        return false;
    int same = 0, total = 0;
    // The bottom band and the right edge, where no list text is drawn.
    for (int y = 222; y < 240; y += 3)
        for (int x = 0; x < 320; x += 3) {
            same += same_565(shot_pixel(shot, x, y), shot_pixel(picture, x, y));
            total++;
        }
    return same * 10 >= total * 9;
}

replay_result ShellTest::run(const std::string& script)
{
    // Each run starts as after a clean exit. A script that runs out ends
    // the program without the Exit command, as a power cut would, and may
    // leave a recovery file that would bring up its question.
    std::remove((dir + "/inkquill.rec").c_str());
    return replay_run(dir, script);
}

shot_image ShellTest::shot(const std::string& name)
{
    return shot_read(dir + "/" + name);
}

shot_image ShellTest::picture(const std::string& name)
{
    return shot_read(dir + "/" + name);
}
