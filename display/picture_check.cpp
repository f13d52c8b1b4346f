// Picture loading with the size checked before decoding. A PNG's IHDR gives
// the size at a fixed place; other formats SDL_image reads are decoded and
// then checked, as they have no such header.
#include "display/picture_check.h"

#include "util/file_read.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <cstring>

static const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

static unsigned long be32(const unsigned char* p)
{
    return ((unsigned long)p[0] << 24) | ((unsigned long)p[1] << 16) | ((unsigned long)p[2] << 8) | p[3];
}

int picture_png_size(const unsigned char* buf, size_t len, int* w, int* h)
{
    // Signature, chunk length 13, "IHDR", width, height.
    if (!buf || len < 24 || std::memcmp(buf, png_signature, 8) != 0 || be32(buf + 8) != 13 ||
        std::memcmp(buf + 12, "IHDR", 4) != 0)
        return 0;
    unsigned long pw = be32(buf + 16);
    unsigned long ph = be32(buf + 20);
    // PNG allows up to 2^31 - 1; anything larger is no PNG.
    if (pw > 0x7FFFFFFFul || ph > 0x7FFFFFFFul)
        return 0;
    *w = (int)pw;
    *h = (int)ph;
    return 1;
}

static bool size_within(int w, int h, int min_w, int min_h, int max_w, int max_h)
{
    return w >= min_w && h >= min_h && w <= max_w && h <= max_h;
}

static SDL_Surface* refuse(const char** reason, const char* why)
{
    if (reason)
        *reason = why;
    return nullptr;
}

SDL_Surface* picture_load(const char* path, int min_w, int min_h, int max_w, int max_h, const char** reason)
{
    size_t len = 0;
    char* bytes = file_read_whole(path, PICTURE_FILE_MAX, &len);
    if (!bytes)
        return refuse(reason, "missing");
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    int w = 0, h = 0;
    if (picture_png_size(b, len, &w, &h) && !size_within(w, h, min_w, min_h, max_w, max_h)) {
        std::free(bytes);
        return refuse(reason, "size");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, (int)len);
    SDL_Surface* image = rw ? IMG_Load_RW(rw, 1) : nullptr;
    std::free(bytes);
    if (!image)
        return refuse(reason, "broken");
    if (!size_within(image->w, image->h, min_w, min_h, max_w, max_h)) {
        SDL_FreeSurface(image);
        return refuse(reason, "size");
    }
    if (reason)
        *reason = nullptr;
    return image;
}
