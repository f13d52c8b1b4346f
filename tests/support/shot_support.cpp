// Reading the PNG shots the replays and the build tools write.
#include "tests/support/replay_support.h"

#include <png.h>

#include <cstring>

// Decodes a PNG with libpng's simplified API into packed RGB bytes that shot_pixel then indexes. A
// failed read leaves ok false and the size 0 by 0.
shot_image shot_read(const std::string& path)
{
    shot_image img{false, 0, 0, {}};
    png_image raw;
    std::memset(&raw, 0, sizeof raw);
    raw.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&raw, path.c_str()))
        return img;
    raw.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(raw));
    // Row stride 0 means tightly packed rows, which shot_pixel's arithmetic relies on.
    if (!png_image_finish_read(&raw, nullptr, img.rgb.data(), 0, nullptr)) {
        png_image_free(&raw);
        img.rgb.clear();
        return img;
    }
    img.ok = true;
    img.w = (int)raw.width;
    img.h = (int)raw.height;
    return img;
}

unsigned shot_pixel(const shot_image& image, int x, int y)
{
    // The result has its top byte set, so it equals no 0xRRGGBB colour.
    if (!image.ok || x < 0 || y < 0 || x >= image.w || y >= image.h)
        return 0xFFFFFFFFu;
    const unsigned char* p = &image.rgb[((size_t)y * (size_t)image.w + (size_t)x) * 3];
    return ((unsigned)p[0] << 16) | ((unsigned)p[1] << 8) | p[2];
}
