// Drawing the on-screen keyboard: loading the 18 pictures of the chosen
// skin, placing the keyboard on a surface and drawing its current mode with
// the pointed cell highlighted.
#pragma once
#include "keyboard/layout.h"
#include "keyboard/osk_state.h"
#include "keyboard/skin.h"

struct SDL_Surface;
struct blend_picture;

// The loaded skin: each picture either as an SDL surface in the screen's
// layout (SDL's blit draws it) or, for a picture with alpha loaded while a
// 16-bit screen was open, only converted for the own blend (the surface
// then null).
extern SDL_Surface* osk_images[OSK_IMAGE_COUNT];
extern blend_picture* osk_blends[OSK_IMAGE_COUNT];
extern int osk_loaded;          // 1 once loaded
extern SDL_Surface* osk_target; // surface drawn on

// Loads the 18 images of skin_names[skin_index] under base. Returns 0, or 1
// with every image freed and the failing path copied into failed (size bytes).
int osk_load_skin(const char* base, char* failed, int size);
// Once per run: skin_choose and the images from OSK_SKIN_DIR. Returns 0, or
// 1 with the message start-up shows before it ends (size bytes) in message.
int osk_load(char* message, int size);
// Frees the loaded images so that a later osk_load loads again.
void osk_unload();

// Makes surface the target and puts the keyboard in its bottom-right corner.
void osk_init(SDL_Surface* surface);
// Places the keyboard dx, dy from the bottom-right corner (negative: inwards).
void osk_move(int dx, int dy);
// Draws the current mode and highlight; see_through picks the see-through
// face at rest (the editor's transparency setting).
void osk_draw(int see_through);
// Blits the w x h part of image at (sx, sy) to (osk_x + dx, osk_y + dy) on
// the target with SDL, clipped to the target's clip rectangle.
void osk_blit(SDL_Surface* image, int dx, int dy, int sx, int sy, int w, int h);
