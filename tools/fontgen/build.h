// Builds the eight built-in fonts from the installed font packages.
#pragma once
#include <string>

#include "tools/fontgen/glyph.h"

const int BUILT_FONT_COUNT = 8;

// Where a glyph of a built font came from.
enum glyph_origin {
    ORIGIN_BLANK,     // the layout leaves this byte empty
    ORIGIN_SOURCE,    // converted from a source font
    ORIGIN_GENERATED, // drawn by the converter
};

// One built-in font as the converter makes it.
struct built_font {
    const char* name;         // name in the font table, e.g. "8x8-1"
    const char* symbol;       // suffix of its glyph array, e.g. "8x8_1"
    int width;                // glyph width in pixels
    int height;               // glyph height in pixels
    uint32_t codes[256];      // the character each byte shows (0: none)
    glyph glyphs[256];        // the glyph of each byte
    glyph_origin origin[256]; // where each glyph came from
};

// Builds all eight fonts in font-table order from the font files under
// `root` ("" for the installed system; another directory holding the same
// paths for tests). 0 on success; otherwise error names the missing file and
// the Debian package that provides it, or the character no source could give.
int build_fonts(built_font fonts[BUILT_FONT_COUNT], const std::string& root, std::string& error);
