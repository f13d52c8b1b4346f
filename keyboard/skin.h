// A keyboard skin: the 18 pictures it is drawn from and their geometry.
// The build's picture generator and the keyboard drawing both use it.
#pragma once

const int OSK_IMAGE_COUNT = 18;    // three pictures per mode
const int OSK_HIGHLIGHT = 64;      // one picture of a highlight sheet
const int OSK_HIGHLIGHT_STEP = 43; // distance between highlight positions

// Image names in load order; mode m uses [3m] opaque face, [3m+1]
// see-through face, [3m+2] highlight sheet.
extern const char* const osk_image_names[OSK_IMAGE_COUNT];
