// Pictures with alpha drawn onto a 16-bit RGB565 surface by the program's
// own loop instead of SDL's per-pixel blit: a picture is converted once
// into per-row runs of opaque pixels (copied) and of translucent pixels
// (blended), and fully clear pixels are skipped. The blend is the very
// arithmetic of SDL's blit from 32-bit ARGB to RGB565 (alpha cut to 5
// bits, the three channels spread over one 32-bit word and mixed at once),
// so a picture drawn either way gives the same bits.
#pragma once
#include <cstdint>

struct SDL_Surface;
struct SDL_PixelFormat;

// Green, red and blue of an RGB565 value spread over a 32-bit word so that
// one multiplication blends all three: green at bits 21-26, the others in
// place.
const uint32_t BLEND_SPREAD = 0x07e0f81f;

// One run of a picture row: pixels that are all opaque or all translucent.
struct blend_run {
    uint16_t x;      // first column
    uint16_t length; // pixels in the run
    uint32_t first;  // index of its first value in the picture's copy or mix
    uint8_t opaque;  // 1: copied from copy, 0: blended from mix
};

// A picture converted for one 16-bit layout.
struct blend_picture {
    int w;                 // width in pixels
    int h;                 // height in pixels
    uint32_t rmask;        // red mask of the layout converted for
    uint32_t bmask;        // blue mask of it (green is always 0x07e0)
    const uint32_t* rows;  // h + 1 indexes: row y's runs are runs[rows[y]] .. runs[rows[y + 1] - 1]
    const blend_run* runs; // every row's runs, row after row, each row's by column
    const uint16_t* copy;  // the opaque pixels in the target's layout
    const uint32_t* mix;   // the translucent pixels spread (BLEND_SPREAD), alpha 1..30 in bits 27-31
};

// Converts image for surfaces of format. Null (nothing allocated) when SDL
// would not blend image onto such a surface with its ARGB-to-RGB565 blit:
// image must be 32-bit with 8-bit alpha in the top byte and green in the
// second, per-pixel alpha switched on, no colour key, red or blue in the
// low byte matching the 16-bit format's low channel, and format 16-bit
// with green 0x07e0. One allocation, freed by blend_free.
blend_picture* blend_convert(SDL_Surface* image, const SDL_PixelFormat* format);
void blend_free(blend_picture* picture);
// Whether picture can be drawn onto target (a 16-bit surface of the layout
// it was converted for).
int blend_fits(const blend_picture* picture, const SDL_Surface* target);
// Draws the w x h part of picture at (sx, sy) at (x, y) on target, exactly
// as SDL_BlitSurface of the picture's image would. The rectangle must lie
// within the picture and the target (the caller clips, to the target's clip
// rectangle too); one that does not, or a target that does not fit, draws
// nothing.
void blend_draw(const blend_picture* picture, SDL_Surface* target, int sx, int sy, int w, int h, int x,
                int y);

// Target columns from .. to - 1 of one drawn row left alone (none when to <=
// from).
struct blend_hole {
    int from; // first column left alone
    int to;   // one past the last
};
// blend_draw leaving out holes[j] in the j-th drawn row (holes null: none):
// the pixels another picture covers with opaque ones right afterwards.
void blend_draw_holes(const blend_picture* picture, SDL_Surface* target, int sx, int sy, int w, int h, int x,
                      int y, const blend_hole* holes);
// The longest run of opaque pixels of picture row y within columns sx ..
// sx + w - 1, as columns *from .. *to - 1; 0 when there is none.
int blend_opaque_span(const blend_picture* picture, int sx, int y, int w, int* from, int* to);
// A 32-bit ARGB picture made back from picture, for SDL to blit onto
// targets the picture does not fit: onto one that it fits it gives the very
// bits blend_draw gives; onto others the colours it was cut to. Null when
// SDL cannot make it; freed with SDL_FreeSurface.
SDL_Surface* blend_surface(const blend_picture* picture);
