// Contact sheets: a picture of a built font's 256 glyphs for review.
#pragma once
#include "tools/fontgen/build.h"

// Writes the 16 x 16 glyph grid of `font`, enlarged and labelled with
// `label_font`, with sample lines of text and box drawing below it, as a PNG.
// Generated glyphs sit on a tinted cell, bytes the layout leaves empty on a
// grey one. 0 on success.
int sheet_write(const char* path, const built_font& font, const built_font& label_font);
