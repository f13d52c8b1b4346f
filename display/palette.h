// The editor's colour list: 16 solid colours and "image".
#pragma once
#include "util/colours.h"

#include <cstdint>

extern const char* const colour_names[PALETTE_SIZE];
extern uint32_t palette[PALETTE_SIZE];

// Fills `palette` with the screen values of the list's colours.
void palette_init();
// The ground an entry's colour reads well on: black under a light colour,
// white under a dark one (index within 0..PALETTE_SIZE-1).
uint32_t palette_contrast(int index);
