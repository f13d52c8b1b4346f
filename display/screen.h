// The framebuffer: the 320x240 RGB565 surface, direct pixel access, boxes,
// colour mapping, and the background pictures that text is drawn over.
#pragma once
#include "util/cells.h"

#include <cstdint>

struct SDL_Surface;

const int SCREEN_PITCH = SCREEN_W * 2; // bytes per row the primitives rely on

extern SDL_Surface* screen;
extern SDL_Surface* splash_image;
extern SDL_Surface* menu_image;
extern SDL_Surface* help_image;
extern SDL_Surface* editor_image;

// Sets the 320x240x16 software video mode and makes it `screen`. Returns 0
// with a message in error (if given, error_size bytes) when SDL fails or the
// surface does not have the 640-byte pitch the primitives need.
int screen_open(char* error, int error_size);
// Loads a background picture; returns null when there is no readable
// regular file (reason "missing"), it cannot be decoded (reason "broken") or
// is not 320x240 truecolour (reason "format"). With a
// screen open it also keeps the picture converted to screen values, which
// show_background and background_pixel then use.
SDL_Surface* background_load(const char* path, const char** reason);
// Frees a picture made by background_load.
void background_free(SDL_Surface* image);

// The band of screen rows drawing may change: rows top .. bottom - 1. Every
// primitive here and in font.h leaves the rows outside it as they are, and
// the keyboard's blits keep to it too, so that a frame can redraw one band
// (a blinking cursor's row, an edited line) exactly as the whole frame draws
// it there. The whole screen until set; screen_clip_all gives it back.
struct screen_band {
    int top;    // first row drawing may change
    int bottom; // one past the last such row
};
extern screen_band screen_clip;
// Sets the band, cut to the screen (an empty band when bottom <= top).
void screen_clip_rows(int top, int bottom);
void screen_clip_all();

uint16_t* pixel_at(int x, int y);
void fill_screen(uint32_t colour);
void fill_box(int x, int y, int w, int h, uint32_t colour);
void restore_box(int x, int y, int w, int h);
uint32_t map_rgb(int r, int g, int b);
uint32_t background_pixel(int x, int y);
// Row y of the shown picture as screen values (its converted copy), or null
// when no picture is shown or it has no converted copy.
const uint16_t* background_row(int y);
void show_background(SDL_Surface* image);
SDL_Surface* current_background();
void flip_screen();
// Presents only rows top .. bottom - 1 of the screen (the rest shows what
// earlier presents left there).
void flip_rows(int top, int bottom);
// Presents so far, whole or of rows: a screen that keeps what it last
// presented can tell whether anything else presented since.
extern unsigned screen_presents;
// Forgets the current background (for tests that start afresh).
void screen_forget_background();
