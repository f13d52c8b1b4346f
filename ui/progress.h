// The progress box of long loads and saves: what is under way, the file's
// name and a bar, drawn over the screen the caller has just drawn.
#pragma once
#include <cstdint>

// Draws the box at (x, y) in colour and flips: title, the last part of
// path, and a bar done / total full.
void progress_draw(int x, int y, const char* title, const char* path, long done, long total, uint32_t colour);
