// Loading a picture file safely: only a regular file of sane size is read,
// and a PNG's width and height are checked from its header before the
// picture is decoded, so that a tiny or a gigantic picture is refused
// without decoding it.
#pragma once
#include <cstddef>

struct SDL_Surface;

// Largest picture file read, in bytes.
const long long PICTURE_FILE_MAX = 8 << 20;

// Width and height from a PNG's signature and IHDR chunk. 1 when buf (len
// bytes) starts with them, 0 otherwise.
int picture_png_size(const unsigned char* buf, size_t len, int* w, int* h);
// Decodes the picture at path when its size lies within min_w x min_h ..
// max_w x max_h. Null with *reason (when reason is given) "missing" (no
// readable regular file), "size" (the size is out of bounds) or "broken"
// (not a picture SDL_image can decode); null reason on success.
SDL_Surface* picture_load(const char* path, int min_w, int min_h, int max_w, int max_h, const char** reason);
