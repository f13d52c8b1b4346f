// A keyboard skin: the 18 pictures it is drawn from and their geometry, and
// finding the skins on disk and choosing one. The build's picture generator,
// the keyboard drawing and start-up use it; loading the pictures is the
// drawing's.
#pragma once

const int OSK_IMAGE_COUNT = 18;    // three pictures per mode
const int OSK_HIGHLIGHT = 64;      // one picture of a highlight sheet
const int OSK_HIGHLIGHT_STEP = 43; // distance between highlight positions

// Image names in load order; mode m uses [3m] opaque face, [3m+1]
// see-through face, [3m+2] highlight sheet.
extern const char* const osk_image_names[OSK_IMAGE_COUNT];

// Where the skins are: one subdirectory each.
extern const char* const OSK_SKIN_DIR; // "./graphics/"
const int OSK_SKIN_MAX = 128;          // skins remembered from the scan
const int OSK_PATH_SIZE = 128;         // buffer an image path is built in
// Room for a skin name with its '/' and terminator, so that "./graphics/",
// the name and the longest image name fit the image path.
const int OSK_SKIN_NAME_SIZE = 103;

extern char skin_names[OSK_SKIN_MAX][OSK_SKIN_NAME_SIZE]; // "name/", sorted
extern int skin_count;                                    // valid skin_names
extern int skin_index;                                    // the skin in use

// The subdirectories of path not beginning with '.', each with '/' appended,
// sorted like the browser's listing, at most limit of them; a name too long
// for a names row is left out. Returns the count (0 if path can't be opened).
int skin_list_subdirs(const char* path, int limit, char names[][OSK_SKIN_NAME_SIZE]);
// Fills skin_names from base (a directory path ending in '/') and sets
// skin_index: "default/" in any letter case, else the first. Returns the
// number of skins found; a skin whose image paths would not fit
// OSK_PATH_SIZE bytes is left out.
int skin_scan(const char* base);
// skin_scan(OSK_SKIN_DIR); 0 when a skin was found, 1 when there is none.
int skin_choose();
