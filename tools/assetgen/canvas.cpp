// In-memory RGBA drawing for the build-time pictures.
#include "tools/assetgen/canvas.h"

#include "display/font.h"
#include "tools/common/png_write.h"

#include <cstring>

// Keeps a picture as packed RGBA bytes, four to a pixel, and draws on it one pixel at a time.
// Rectangles and text come down to blending single pixels, so the clipping sits in the pixel
// functions and shapes may hang over the edges. Saving passes the bytes to the PNG writer, with or
// without alpha.
canvas canvas_make(int w, int h, rgba fill)
{
    canvas c{w, h, std::vector<unsigned char>((size_t)w * (size_t)h * 4)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            canvas_set(c, x, y, fill);
    return c;
}

void canvas_set(canvas& c, int x, int y, rgba colour)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h)
        return;
    unsigned char* p = &c.pixels[((size_t)y * (size_t)c.w + (size_t)x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

rgba canvas_get(const canvas& c, int x, int y)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h)
        return {0, 0, 0, 0};
    const unsigned char* p = &c.pixels[((size_t)y * (size_t)c.w + (size_t)x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void canvas_blend(canvas& c, int x, int y, rgba colour)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h)
        return;
    rgba under = canvas_get(c, x, y);
    int a = colour.a;
    int out_a = a + under.a * (255 - a) / 255;
    // Both layers are fully clear here, and the division by out_a below would be by zero.
    if (out_a == 0) {
        canvas_set(c, x, y, {0, 0, 0, 0});
        return;
    }
    // Colours are stored unmultiplied, so each layer is weighted by its alpha and the sum divided
    // by the joint one. Level 200 at alpha 128 over an opaque 100 gives out_a 255 and (25600 +
    // 12700) / 255 = 150.
    auto mix = [&](int top, int bottom) {
        return (unsigned char)((top * a + bottom * under.a * (255 - a) / 255) / out_a);
    };
    canvas_set(
        c, x, y,
        {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b), (unsigned char)out_a});
}

void canvas_fill(canvas& c, int x, int y, int w, int h, rgba colour)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            canvas_blend(c, i, j, colour);
}

int canvas_text_width(const char* text, int font, int scale)
{
    return (int)std::strlen(text) * font_table[font].width * scale;
}

int canvas_text(canvas& c, int x, int y, const char* text, int font, int scale, rgba colour)
{
    const font_desc& f = font_table[font];
    int cx = x;
    // Bytes are read as unsigned so that characters above 127 don't become negative glyph numbers.
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; s++) {
        for (int row = 0; row < f.height; row++)
            for (int col = 0; col < f.width; col++)
                if (font_pixel(f, *s, col, row))
                    canvas_fill(c, cx + col * scale, y + row * scale, scale, scale, colour);
        cx += f.width * scale;
    }
    return cx - x;
}

int canvas_save(const canvas& c, const char* path, int with_alpha)
{
    if (with_alpha)
        return png_write_shipped(path, c.w, c.h, 4, c.pixels.data());
    // Alpha is dropped, not blended in: a half-clear pixel is saved with its full stored colour.
    std::vector<unsigned char> rgb((size_t)c.w * (size_t)c.h * 3);
    for (size_t i = 0, n = (size_t)c.w * (size_t)c.h; i < n; i++)
        std::memcpy(&rgb[i * 3], &c.pixels[i * 4], 3);
    return png_write_shipped(path, c.w, c.h, 3, rgb.data());
}
