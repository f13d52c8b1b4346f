// PNG writer on libpng, with every error path leaving no partial file.
#include "tools/common/png_write.h"

#include <png.h>
#include <zlib.h>
#include <csetjmp>
#include <cstdio>

// filters: the row filters libpng may choose from; level: zlib's, 0 to 9.
static int write_png(const char* path, int w, int h, int channels, const unsigned char* pixels, int filters,
                     int level)
{
    if (w <= 0 || h <= 0 || (channels != 3 && channels != 4) || !pixels)
        return 1;
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return 1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path);
        return 1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, pixels + (size_t)y * (size_t)w * (size_t)channels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        std::remove(path);
        return 1;
    }
    return 0;
}

int png_write(const char* path, int w, int h, int channels, const unsigned char* pixels)
{
    // Only the filters that cost one addition a byte to undo: the heavier
    // ones (average, Paeth) cost more to decode than their smaller files save.
    return write_png(path, w, h, channels, pixels, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP,
                     Z_DEFAULT_COMPRESSION);
}

int png_write_shipped(const char* path, int w, int h, int channels, const unsigned char* pixels)
{
    // Drawn pictures (flat areas, lines, text) repeat whole runs of pixels,
    // which zlib finds best in the unfiltered rows: no filter and its
    // strongest compression give both the smallest files and the fewest
    // instructions to decode, as the console pays for every one at start-up.
    return write_png(path, w, h, channels, pixels, PNG_FILTER_NONE, Z_BEST_COMPRESSION);
}
