// Bitmap fonts read from the installed font packages: X11 PCF files and Linux
// console PSF files, both usually gzip-compressed, looked up by Unicode.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A decoded source font: every glyph drawn into the font's own cell.
struct src_font {
    std::string path;                  // file it was read from
    int width = 0;                     // cell width in pixels
    int height = 0;                    // cell height in pixels (ascent + descent)
    int ascent = 0;                    // rows above the baseline
    int glyph_count = 0;               // glyphs in `pixels`
    std::vector<unsigned char> pixels; // glyph_count cells of height rows of width pixels, 0 or 1
    std::map<uint32_t, int> by_code;   // Unicode code point (or font encoding) to glyph index
    std::vector<uint32_t> first_code;  // per glyph, the first code point its font lists for it
    std::string charset;               // the font's charset, e.g. "ISO10646-1"; empty for console fonts
};

// Reads a whole file, inflating it when it is gzip-compressed. 0 on success.
int src_read_file(const char* path, std::vector<unsigned char>& data, std::string& error);
// Decodes a PCF font file (gzip or plain). 0 on success, else error is set.
int src_load_pcf(const char* path, src_font& font, std::string& error);
// Decodes a PSF1 or PSF2 console font with its Unicode table. 0 on success.
int src_load_psf(const char* path, src_font& font, std::string& error);
// Index of the glyph for a code point, or -1 when the font has none.
int src_find(const src_font& font, uint32_t code);
// Whether the font lists the code point only as a stand-in for another
// character: console fonts map several code points to one glyph, and for
// symbols the later ones are approximations (a double corner drawn single).
int src_is_secondary(const src_font& font, uint32_t code);
// Pixel (x, y) of glyph `index` of the font, 0 outside its cell.
int src_pixel(const src_font& font, int index, int x, int y);
