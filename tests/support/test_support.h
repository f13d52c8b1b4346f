// Shared test fixtures: temporary directories, files, staged program
// directories, running inkquill-replay, reading PNG shots, a real SDL screen.
#pragma once
#include <string>
#include <vector>

// A fresh directory under /tmp (mkdtemp); tag makes it recognisable.
std::string tmp_dir_make(const char* tag);
// Removes a directory tree (files, links, subdirectories).
void tmp_dir_remove(const std::string& path);
// Whole-file read; "" when the file cannot be read (see file_exists).
std::string file_read(const std::string& path);
bool file_exists(const std::string& path);
// Writes the bytes exactly; returns false on failure.
bool file_write(const std::string& path, const std::string& bytes);

// A new temporary program directory holding copies of the staged pictures,
// graphics/ (all skins), help.txt and an empty txt/: what inkquill-replay
// needs to start. The caller removes it with tmp_dir_remove.
std::string stage_program_dir(const char* tag);

// What one replay run left behind.
struct replay_result {
    int status;      // exit status of inkquill-replay (-1: it did not run)
    std::string out; // its standard output
    std::string err; // its standard error
    std::string log; // replay.log of the directory ("" when missing)
};
// Writes script into dir/script.txt, removes an old replay.log, and runs
// inkquill-replay script.txt in dir with a time limit of 60 s.
replay_result replay_run(const std::string& dir, const std::string& script);

// A PNG file read back as 8-bit RGB.
struct shot_image {
    bool ok;                        // the file was read
    int w, h;                       // size in pixels
    std::vector<unsigned char> rgb; // w * h * 3 bytes
};
shot_image shot_read(const std::string& path);
// The pixel at (x, y) as 0xRRGGBB.
unsigned shot_pixel(const shot_image& image, int x, int y);

// Opens SDL's dummy video driver and the 320x240 screen once per process.
void test_screen_open();
// An RGB565 value as 0xRRGGBB with each component widened to 8 bits the
// way the shots do (bits repeated into the low bits).
unsigned rgb565_to_rgb(unsigned pixel);
