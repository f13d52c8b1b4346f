// Test fixtures for whole-program runs: staged program directories, running
// inkquill-replay, reading the PNG shots it writes.
#pragma once
#include "tests/support/test_support.h"

#include <string>
#include <vector>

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
// Writes script into dir/script.txt and starts inkquill-replay on it in dir
// (its output discarded, a time limit of 120 s) without waiting: for tests
// that kill it. Returns the process id, or -1.
int replay_spawn(const std::string& dir, const std::string& script);

// A PNG file read back as 8-bit RGB.
struct shot_image {
    bool ok;                        // the file was read
    int w, h;                       // size in pixels
    std::vector<unsigned char> rgb; // w * h * 3 bytes
};
shot_image shot_read(const std::string& path);
// The pixel at (x, y) as 0xRRGGBB.
unsigned shot_pixel(const shot_image& image, int x, int y);
