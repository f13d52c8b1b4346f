// Writes 8-bit RGB or RGBA pictures as PNG files (build tools and replay shots).
#pragma once

// pixels: h rows of w pixels, `channels` bytes each (3 = RGB, 4 = RGBA),
// rows packed. Returns 0 when written, 1 on any failure (no file is left).
int png_write(const char* path, int w, int h, int channels, const unsigned char* pixels);

// The same, encoded for the pictures the program loads at every start-up:
// the same pixels in a smaller file that is cheaper to decode.
int png_write_shipped(const char* path, int w, int h, int channels, const unsigned char* pixels);
