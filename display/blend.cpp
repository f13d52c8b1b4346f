// The keyboard's pictures blended by the program's own loop. SDL's blit
// from ARGB8888 to RGB565 takes the top 5 bits of alpha: 0 leaves the
// pixel, 31 writes the source's top bits, anything between spreads source
// s and destination d as BLEND_SPREAD and sets d += (s - d) * alpha >> 5 in
// 32-bit unsigned arithmetic (the borrows between the channels included).
// The conversion does the per-pixel part of that once: the alpha cut, the
// opaque value and the spread source; drawing a row is then a copy per
// opaque run and a few operations per translucent pixel.
#include "display/blend.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace {

// What SDL's blit makes of one source pixel.
enum { PIXEL_CLEAR, PIXEL_OPAQUE, PIXEL_MIX };

int pixel_kind(uint32_t v)
{
    uint32_t alpha = v >> 27;
    return alpha == 0 ? PIXEL_CLEAR : alpha == 31 ? PIXEL_OPAQUE : PIXEL_MIX;
}

uint16_t opaque_value(uint32_t v)
{
    return (uint16_t)((v >> 8 & 0xf800) + (v >> 5 & 0x7e0) + (v >> 3 & 0x1f));
}

uint32_t mix_value(uint32_t v)
{
    uint32_t spread = ((v & 0xfc00) << 11) + (v >> 8 & 0xf800) + (v >> 3 & 0x1f);
    return spread | (v >> 27) << 27;
}

// Whether SDL blends image onto a surface of format with the ARGB-to-565
// blit (the condition SDL itself chooses that blit by).
int blit_matches(const SDL_Surface* image, const SDL_PixelFormat* format)
{
    const SDL_PixelFormat* f = image->format;
    if (f->BytesPerPixel != 4 || f->Amask != 0xff000000u || f->Gmask != 0xff00u)
        return 0;
    if (!(image->flags & SDL_SRCALPHA) || (image->flags & SDL_SRCCOLORKEY))
        return 0;
    if (!format || format->BytesPerPixel != 2 || format->Gmask != 0x7e0u)
        return 0;
    return (f->Rmask == 0xffu && format->Rmask == 0x1fu) || (f->Bmask == 0xffu && format->Bmask == 0x1fu);
}

// Walks image's rows as runs: row(y) before each row's runs and once more
// with y == h, emit(pixels of the row, x, length, kind) for each run that
// is not clear.
template <typename Row, typename Emit> void walk_runs(const SDL_Surface* image, Row row, Emit emit)
{
    const int w = image->w, h = image->h; // kept: the values written may alias the record
    const uint8_t* pixels = (const uint8_t*)image->pixels;
    const size_t pitch = (size_t)image->pitch;
    for (int y = 0; y < h; y++) {
        row(y);
        const uint32_t* px = (const uint32_t*)(pixels + (size_t)y * pitch);
        int x = 0;
        while (x < w) {
            int kind = pixel_kind(px[x]);
            int end = x + 1;
            while (end < w && pixel_kind(px[end]) == kind)
                end++;
            if (kind != PIXEL_CLEAR)
                emit(px, x, end - x, kind);
            x = end;
        }
    }
    row(h);
}

size_t align_up(size_t n)
{
    return (n + 7) & ~(size_t)7;
}

} // namespace

blend_picture* blend_convert(SDL_Surface* image, const SDL_PixelFormat* format)
{
    if (!image || !blit_matches(image, format) || image->w <= 0 || image->h <= 0 || image->w > 0xffff)
        return nullptr;
    if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0)
        return nullptr;
    // Counted first for the one allocation: the runs that are not clear and
    // the pixels of each kind.
    size_t runs = 0, counts[3] = {0, 0, 0};
    for (int y = 0; y < image->h; y++) {
        const uint32_t* px = (const uint32_t*)((const uint8_t*)image->pixels + (size_t)y * image->pitch);
        int before = PIXEL_CLEAR;
        for (int x = 0; x < image->w; x++) {
            int kind = pixel_kind(px[x]);
            runs += kind != before && kind != PIXEL_CLEAR;
            counts[kind]++;
            before = kind;
        }
    }
    size_t opaque = counts[PIXEL_OPAQUE], mixed = counts[PIXEL_MIX];
    size_t rows_at = align_up(sizeof(blend_picture));
    size_t runs_at = align_up(rows_at + sizeof(uint32_t) * ((size_t)image->h + 1));
    size_t copy_at = align_up(runs_at + sizeof(blend_run) * runs);
    size_t mix_at = align_up(copy_at + sizeof(uint16_t) * opaque);
    size_t size = mix_at + sizeof(uint32_t) * mixed;
    unsigned char* block = (unsigned char*)std::malloc(size);
    if (!block) {
        if (SDL_MUSTLOCK(image))
            SDL_UnlockSurface(image);
        return nullptr;
    }
    blend_picture* p = (blend_picture*)block;
    uint32_t* rows = (uint32_t*)(block + rows_at);
    blend_run* run = (blend_run*)(block + runs_at);
    uint16_t* copy = (uint16_t*)(block + copy_at);
    uint32_t* mix = (uint32_t*)(block + mix_at);
    *p = {image->w, image->h, format->Rmask, format->Bmask, rows, run, copy, mix};
    uint32_t run_count = 0, copied = 0, blended = 0;
    walk_runs(
        image, [&](int y) { rows[y] = run_count; },
        [&](const uint32_t* px, int x, int length, int kind) {
            blend_run& r = run[run_count++];
            r.x = (uint16_t)x;
            r.length = (uint16_t)length;
            r.opaque = kind == PIXEL_OPAQUE;
            r.first = r.opaque ? copied : blended;
            const uint32_t* from = px + x;
            if (r.opaque) {
                uint16_t* to = copy + copied;
                for (int i = 0; i < length; i++)
                    to[i] = opaque_value(from[i]);
                copied += (uint32_t)length;
            } else {
                uint32_t* to = mix + blended;
                for (int i = 0; i < length; i++)
                    to[i] = mix_value(from[i]);
                blended += (uint32_t)length;
            }
        });
    if (SDL_MUSTLOCK(image))
        SDL_UnlockSurface(image);
    return p;
}

void blend_free(blend_picture* picture)
{
    std::free(picture);
}

int blend_fits(const blend_picture* picture, const SDL_Surface* target)
{
    if (!picture || !target)
        return 0;
    const SDL_PixelFormat* f = target->format;
    return f->BytesPerPixel == 2 && f->Gmask == 0x7e0u && f->Rmask == picture->rmask &&
           f->Bmask == picture->bmask;
}

// Draws picture columns from .. to - 1 of run onto line (line[0] is the
// target pixel of picture column sx).
static inline void draw_piece(const blend_picture* picture, const blend_run* run, uint16_t* line, int sx,
                              int from, int to)
{
    if (from >= to)
        return;
    uint16_t* d = line + (from - sx);
    int n = to - from;
    if (run->opaque) {
        std::memcpy(d, picture->copy + run->first + (from - run->x), (size_t)n * 2);
        return;
    }
    const uint32_t* s = picture->mix + run->first + (from - run->x);
    for (int i = 0; i < n; i++) {
        uint32_t v = s[i];
        uint32_t alpha = v >> 27;
        uint32_t dv = d[i];
        dv = (dv | dv << 16) & BLEND_SPREAD;
        dv += ((v & BLEND_SPREAD) - dv) * alpha >> 5;
        dv &= BLEND_SPREAD;
        d[i] = (uint16_t)(dv | dv >> 16);
    }
}

int blend_opaque_span(const blend_picture* picture, int sx, int y, int w, int* from, int* to)
{
    if (!picture || y < 0 || y >= picture->h)
        return 0;
    int best = 0;
    const blend_run* last = picture->runs + picture->rows[y + 1];
    for (const blend_run* run = picture->runs + picture->rows[y]; run < last && run->x < sx + w; run++) {
        int a = run->x > sx ? run->x : sx;
        int b = run->x + run->length < sx + w ? run->x + run->length : sx + w;
        if (run->opaque && b - a > best) {
            best = b - a;
            *from = a;
            *to = b;
        }
    }
    return best > 0;
}

void blend_draw(const blend_picture* picture, SDL_Surface* target, int sx, int sy, int w, int h, int x, int y)
{
    blend_draw_holes(picture, target, sx, sy, w, h, x, y, nullptr);
}

void blend_draw_holes(const blend_picture* picture, SDL_Surface* target, int sx, int sy, int w, int h, int x,
                      int y, const blend_hole* holes)
{
    if (!blend_fits(picture, target) || w <= 0 || h <= 0)
        return;
    if (sx < 0 || sy < 0 || w > picture->w - sx || h > picture->h - sy)
        return;
    if (x < 0 || y < 0 || w > target->w - x || h > target->h - y)
        return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    const int end = sx + w; // one past the last picture column drawn
    for (int j = 0; j < h; j++) {
        uint16_t* line = (uint16_t*)((uint8_t*)target->pixels + (size_t)(y + j) * target->pitch) + x;
        // The hole in picture columns; empty (at the end) without one.
        int hole_from = end, hole_to = end;
        if (holes && holes[j].to > holes[j].from) {
            hole_from = holes[j].from - x + sx;
            hole_to = holes[j].to - x + sx;
        }
        const blend_run* run = picture->runs + picture->rows[sy + j];
        const blend_run* last = picture->runs + picture->rows[sy + j + 1];
        for (; run < last && run->x < end; run++) {
            int from = run->x > sx ? run->x : sx;
            int to = run->x + run->length < end ? run->x + run->length : end;
            if (to <= hole_from || from >= hole_to) {
                draw_piece(picture, run, line, sx, from, to);
                continue;
            }
            draw_piece(picture, run, line, sx, from, hole_from);
            draw_piece(picture, run, line, sx, hole_to, to);
        }
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
}

SDL_Surface* blend_surface(const blend_picture* picture)
{
    if (!picture)
        return nullptr;
    // The 16-bit layout's top channel (bits 11-15) comes from the ARGB
    // word's third byte, its low channel from the first.
    uint32_t top = 0xff0000, low = 0xff;
    uint32_t rmask = picture->rmask == 0xf800u ? top : low;
    uint32_t bmask = picture->rmask == 0xf800u ? low : top;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, picture->w, picture->h, 32, rmask,
                                          0xff00, bmask, 0xff000000u);
    if (!s)
        return nullptr;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    // Each channel widened to 8 bits by repeating its top bits, alpha 5 bits
    // likewise: the blit's cut gives back exactly the converted values.
    auto word = [](uint32_t alpha5, uint32_t hi5, uint32_t g6, uint32_t lo5) {
        return (alpha5 << 3 | alpha5 >> 2) << 24 | (hi5 << 3 | hi5 >> 2) << 16 | (g6 << 2 | g6 >> 4) << 8 |
               (lo5 << 3 | lo5 >> 2);
    };
    for (int y = 0; y < picture->h; y++) {
        uint32_t* px = (uint32_t*)((uint8_t*)s->pixels + (size_t)y * s->pitch);
        for (int x = 0; x < picture->w; x++)
            px[x] = 0;
        const blend_run* last = picture->runs + picture->rows[y + 1];
        for (const blend_run* run = picture->runs + picture->rows[y]; run < last; run++)
            for (int i = 0; i < run->length; i++) {
                uint32_t v;
                if (run->opaque) {
                    uint32_t c = picture->copy[run->first + i];
                    v = word(31, c >> 11, c >> 5 & 0x3f, c & 0x1f);
                } else {
                    uint32_t m = picture->mix[run->first + i];
                    v = word(m >> 27, m >> 11 & 0x1f, m >> 21 & 0x3f, m & 0x1f);
                }
                px[run->x + i] = v;
            }
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
    return s;
}
