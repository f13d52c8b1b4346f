// On-screen keyboard skins and drawing: finding and loading the 18 pictures
// of a skin, placing the keyboard on a surface and drawing its current mode
// with the pointed cell highlighted.
#pragma once
#include "keyboard/layout.h"
#include "keyboard/skin.h"

struct SDL_Surface;

const int OSK_SKIN_MAX = 128;  // skins remembered from the scan
const int OSK_PATH_SIZE = 128; // buffer an image path is built in
// Room for a skin name with its '/' and terminator, so that "./graphics/",
// the name and the longest image name fit the image path.
const int OSK_SKIN_NAME_SIZE = 103;

extern char skin_names[OSK_SKIN_MAX][OSK_SKIN_NAME_SIZE]; // "name/", sorted
extern int skin_count;                                    // valid skin_names
extern int skin_index;                                    // the skin in use
extern SDL_Surface* osk_images[OSK_IMAGE_COUNT];          // the loaded skin
extern int osk_loaded;                                    // 1 once loaded
extern SDL_Surface* osk_target;                           // surface drawn on

// The subdirectories of path not beginning with '.', each with '/' appended,
// sorted like the browser's listing, at most limit of them; a name too long
// for a names row is left out. Returns the count (0 if path can't be opened).
int list_subdirs(const char* path, int limit, char names[][OSK_SKIN_NAME_SIZE]);
// Fills skin_names from base (a directory path ending in '/') and sets
// skin_index: "default/" in any letter case, else the first. Returns the
// number of skins found; a skin whose image paths would not fit
// OSK_PATH_SIZE bytes is left out.
int skin_scan(const char* base);
// skin_scan("./graphics/"); 0 when a skin was found, 1 when there is none.
int skin_choose();
// Loads the 18 images of skin_names[skin_index] under base. Returns 0, or 1
// with every image freed and the failing path copied into failed (size bytes).
int osk_load_skin(const char* base, char* failed, int size);
// Once per run: skin_choose and the images from "./graphics/". Returns 0, or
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
// the target, clipped to it.
void osk_blit(SDL_Surface* image, int dx, int dy, int sx, int sy, int w, int h);
