// Framebuffer primitives: pixels are written straight into the 16-bit surface
// with a fixed 640-byte row pitch, and background pictures are read byte-wise
// so text can be printed "on" them.
#include "display/screen.h"

#include "display/picture_check.h"
#include "platform/sys.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SDL_Surface* screen = nullptr;
SDL_Surface* splash_image = nullptr;
SDL_Surface* menu_image = nullptr;
SDL_Surface* help_image = nullptr;
SDL_Surface* editor_image = nullptr;

static SDL_Surface* shown_background = nullptr; // last image put on screen

// A loaded picture's pixels as screen values, made once at load so that a
// frame's background is a plain copy and text cells read their background
// without a colour conversion per pixel.
struct background_copy {
    SDL_Surface* image; // the picture as loaded
    uint16_t* pixels;   // 320 x 240 screen values: map_rgb of its bytes
};
static background_copy background_copies[8];

static const uint16_t* background_copy_of(const SDL_Surface* image)
{
    for (const auto& c : background_copies)
        if (c.image && c.image == image)
            return c.pixels;
    return nullptr;
}

// Converts a 320x240 truecolour picture to screen values. A truecolour
// screen value is the OR of each channel's own bits, so three 256-entry
// tables replace the shifts and format reads per pixel; this runs over every
// picture at start-up.
static void convert_rows(const SDL_Surface* image, uint16_t* out)
{
    int bpp = image->format->BytesPerPixel;
    const Uint8* rows = static_cast<const Uint8*>(image->pixels);
    if (screen->format->palette) {
        for (int y = 0; y < SCREEN_H; y++) {
            const Uint8* p = rows + y * image->pitch;
            for (int x = 0; x < SCREEN_W; x++, p += bpp)
                out[y * SCREEN_W + x] = (uint16_t)map_rgb(p[0], p[1], p[2]);
        }
        return;
    }
    uint16_t red[256], green[256], blue[256];
    for (int v = 0; v < 256; v++) {
        red[v] = (uint16_t)map_rgb(v, 0, 0);
        green[v] = (uint16_t)map_rgb(0, v, 0);
        blue[v] = (uint16_t)map_rgb(0, 0, v);
    }
    for (int y = 0; y < SCREEN_H; y++) {
        const Uint8* p = rows + y * image->pitch;
        uint16_t* row = out + y * SCREEN_W;
        for (int x = 0; x < SCREEN_W; x++, p += bpp)
            row[x] = (uint16_t)(red[p[0]] | green[p[1]] | blue[p[2]]);
    }
}

// Keeps a converted copy of a 320x240 truecolour picture; without room for
// one the picture is still used, only converted on the fly.
static void background_remember(SDL_Surface* image)
{
    for (auto& c : background_copies) {
        if (c.image)
            continue;
        c.pixels = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * SCREEN_W * SCREEN_H));
        if (!c.pixels)
            return;
        convert_rows(image, c.pixels);
        c.image = image;
        return;
    }
}

int screen_open(char* error, int error_size)
{
    SDL_Surface* s = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, 0);
    if (!s) {
        if (error && error_size > 0)
            std::snprintf(error, (size_t)error_size, "can't set the video mode: %s", SDL_GetError());
        return 0;
    }
    if (s->pitch != SCREEN_PITCH || s->format->BytesPerPixel != 2) {
        if (error && error_size > 0)
            std::snprintf(error, (size_t)error_size,
                          "the screen has %d bytes per row and %d bytes per pixel, not %d and 2",
                          (int)s->pitch, (int)s->format->BytesPerPixel, SCREEN_PITCH);
        return 0;
    }
    screen = s;
    return 1;
}

SDL_Surface* background_load(const char* path, const char** reason)
{
    const char* why = nullptr;
    SDL_Surface* image = picture_load(path, SCREEN_W, SCREEN_H, SCREEN_W, SCREEN_H, &why);
    if (!image) {
        if (reason)
            *reason = std::strcmp(why, "size") == 0 ? "format" : why;
        return nullptr;
    }
    int bpp = image->format->BytesPerPixel;
    if (bpp != 3 && bpp != 4) {
        SDL_FreeSurface(image);
        if (reason)
            *reason = "format";
        return nullptr;
    }
    if (reason)
        *reason = nullptr;
    if (screen)
        background_remember(image);
    return image;
}

void background_free(SDL_Surface* image)
{
    if (!image)
        return;
    for (auto& c : background_copies)
        if (c.image == image) {
            std::free(c.pixels);
            c.image = nullptr;
            c.pixels = nullptr;
        }
    if (shown_background == image)
        shown_background = nullptr;
    SDL_FreeSurface(image);
}

screen_band screen_clip = {0, SCREEN_H};

void screen_clip_rows(int top, int bottom)
{
    if (top < 0)
        top = 0;
    if (top > SCREEN_H)
        top = SCREEN_H;
    if (bottom > SCREEN_H)
        bottom = SCREEN_H;
    if (bottom < top)
        bottom = top;
    screen_clip.top = top;
    screen_clip.bottom = bottom;
    if (screen) { // the blits (the keyboard's) keep to it through SDL's clip
        SDL_Rect r = {0, (Sint16)top, (Uint16)SCREEN_W, (Uint16)(bottom - top)};
        SDL_SetClipRect(screen, &r);
    }
}

void screen_clip_all()
{
    screen_clip_rows(0, SCREEN_H);
}

// Rows first .. last (inclusive) cut to the band; false when none is left.
static bool band_rows(int& first, int& last)
{
    if (first < screen_clip.top)
        first = screen_clip.top;
    if (last >= screen_clip.bottom)
        last = screen_clip.bottom - 1;
    return first <= last;
}

uint16_t* pixel_at(int x, int y)
{
    return static_cast<uint16_t*>(screen->pixels) + y * SCREEN_W + x;
}

void fill_screen(uint32_t colour)
{
    uint16_t value = (uint16_t)colour;
    uint16_t* p = pixel_at(0, screen_clip.top);
    for (int i = 0; i < SCREEN_W * (screen_clip.bottom - screen_clip.top); i++)
        p[i] = value;
}

void fill_box(int x, int y, int w, int h, uint32_t colour)
{
    if (w < 0 || h < 0)
        return;
    uint16_t value = (uint16_t)colour;
    int first = y, last = y + h;
    if (!band_rows(first, last))
        return;
    for (int row = first; row <= last; row++) {
        uint16_t* p = pixel_at(x, row);
        for (int i = 0; i <= w; i++)
            p[i] = value;
    }
}

void restore_box(int x, int y, int w, int h)
{
    if (!shown_background) {
        fill_box(x, y, w, h, 0);
        return;
    }
    int first = y, last = y + h;
    if (w < 0 || h < 0 || !band_rows(first, last))
        return;
    const uint16_t* copy = background_copy_of(shown_background);
    for (int row = first; row <= last; row++) {
        uint16_t* p = pixel_at(x, row);
        if (copy) {
            std::memcpy(p, copy + row * SCREEN_W + x, sizeof(uint16_t) * (size_t)(w + 1));
            continue;
        }
        for (int i = 0; i <= w; i++)
            p[i] = (uint16_t)background_pixel(x + i, row);
    }
}

uint32_t map_rgb(int r, int g, int b)
{
    Uint8 r8 = (Uint8)(r & 0xFF), g8 = (Uint8)(g & 0xFF), b8 = (Uint8)(b & 0xFF);
    if (!screen) // no window (model tests): the console's RGB565 layout
        return ((uint32_t)(r8 >> 3) << 11) | ((uint32_t)(g8 >> 2) << 5) | (uint32_t)(b8 >> 3);
    const SDL_PixelFormat* f = screen->format;
    if (f->palette)
        return SDL_MapRGB(f, r8, g8, b8);
    // What SDL_MapRGB computes for a truecolour format, without a library
    // call per pixel (pictures are converted through here at load).
    return ((uint32_t)(r8 >> f->Rloss) << f->Rshift) | ((uint32_t)(g8 >> f->Gloss) << f->Gshift) |
           ((uint32_t)(b8 >> f->Bloss) << f->Bshift) | f->Amask;
}

uint32_t background_pixel(int x, int y)
{
    const SDL_Surface* image = shown_background;
    if (const uint16_t* copy = background_copy_of(image))
        return copy[y * SCREEN_W + x];
    const Uint8* p =
        static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * image->format->BytesPerPixel;
    return map_rgb(p[0], p[1], p[2]);
}

const uint16_t* background_row(int y)
{
    const uint16_t* copy = background_copy_of(shown_background);
    return copy ? copy + y * SCREEN_W : nullptr;
}

void show_background(SDL_Surface* image)
{
    const int top = screen_clip.top, rows = screen_clip.bottom - screen_clip.top;
    if (const uint16_t* copy = background_copy_of(image)) {
        std::memcpy(pixel_at(0, top), copy + top * SCREEN_W, sizeof(uint16_t) * SCREEN_W * (size_t)rows);
    } else {
        SDL_Rect band = {0, (Sint16)top, (Uint16)SCREEN_W, (Uint16)rows};
        SDL_Rect at = band;
        SDL_BlitSurface(image, &band, screen, &at);
    }
    shown_background = image;
}

SDL_Surface* current_background()
{
    return shown_background;
}

unsigned screen_presents = 0;

void flip_screen()
{
    screen_presents++;
    sys_present(screen);
}

void flip_rows(int top, int bottom)
{
    screen_presents++;
    sys_present_rows(screen, top, bottom);
}

void screen_forget_background()
{
    shown_background = nullptr;
}
