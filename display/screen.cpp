// Framebuffer primitives: pixels are written straight into the 16-bit surface
// with a fixed 640-byte row pitch, and background pictures are read byte-wise
// so text can be printed "on" them.
#include "display/screen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>

SDL_Surface* screen = nullptr;
SDL_Surface* splash_image = nullptr;
SDL_Surface* menu_image = nullptr;
SDL_Surface* help_image = nullptr;
SDL_Surface* editor_image = nullptr;

static SDL_Surface* shown_background = nullptr; // last image put on screen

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
    SDL_Surface* image = IMG_Load(path);
    if (!image) {
        if (reason)
            *reason = "missing";
        return nullptr;
    }
    int bpp = image->format->BytesPerPixel;
    if (image->w != SCREEN_W || image->h != SCREEN_H || (bpp != 3 && bpp != 4)) {
        SDL_FreeSurface(image);
        if (reason)
            *reason = "format";
        return nullptr;
    }
    if (reason)
        *reason = nullptr;
    return image;
}

uint16_t* pixel_at(int x, int y)
{
    return static_cast<uint16_t*>(screen->pixels) + y * SCREEN_W + x;
}

void fill_screen(uint32_t colour)
{
    uint16_t value = (uint16_t)colour;
    uint16_t* p = pixel_at(0, 0);
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++)
        p[i] = value;
}

void fill_box(int x, int y, int w, int h, uint32_t colour)
{
    if (w < 0 || h < 0)
        return;
    uint16_t value = (uint16_t)colour;
    for (int row = y; row <= y + h; row++) {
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
    if (w < 0 || h < 0)
        return;
    for (int row = y; row <= y + h; row++) {
        uint16_t* p = pixel_at(x, row);
        for (int i = 0; i <= w; i++)
            p[i] = (uint16_t)background_pixel(x + i, row);
    }
}

uint32_t map_rgb(int r, int g, int b)
{
    Uint8 r8 = (Uint8)(r & 0xFF), g8 = (Uint8)(g & 0xFF), b8 = (Uint8)(b & 0xFF);
    if (!screen) // no window (model tests): the console's RGB565 layout
        return ((uint32_t)(r8 >> 3) << 11) | ((uint32_t)(g8 >> 2) << 5) | (uint32_t)(b8 >> 3);
    return SDL_MapRGB(screen->format, r8, g8, b8);
}

uint32_t background_pixel(int x, int y)
{
    const SDL_Surface* image = shown_background;
    const Uint8* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch +
                     x * image->format->BytesPerPixel;
    return map_rgb(p[0], p[1], p[2]);
}

void show_background(SDL_Surface* image)
{
    SDL_BlitSurface(image, nullptr, screen, nullptr);
    shown_background = image;
}

SDL_Surface* current_background()
{
    return shown_background;
}

void flip_screen()
{
    SDL_Flip(screen);
}

void screen_forget_background()
{
    shown_background = nullptr;
}
