// Drawing the on-screen keyboard: loading the 18 pictures of the chosen
// skin, placing the keyboard on a surface and drawing its current mode with
// the pointed cell highlighted.
#pragma once
#include "keyboard/layout.h"
#include "keyboard/osk_state.h"
#include "keyboard/skin.h"

struct SDL_Surface;
struct blend_picture;

extern SDL_Surface* osk_images[OSK_IMAGE_COUNT]; // the loaded skin
// osk_images[i] converted for the screen's 16-bit layout (pictures with
// alpha loaded while a screen was open), or null where SDL's blit draws it.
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
// the target, clipped to its clip rectangle: by the program's own blend for
// a loaded picture with alpha on a target of the screen's 16-bit layout, by
// SDL otherwise; the same pixels either way.
void osk_blit(SDL_Surface* image, int dx, int dy, int sx, int sy, int w, int h);
