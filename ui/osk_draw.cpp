// Keyboard drawing. The chosen skin's 18 PNG pictures are loaded once; the
// keyboard draws the face of its mode and, while a cell is pointed at, that
// cell's highlight picture. Pictures with alpha are converted once for the
// 16-bit screen and drawn by the program's own blend (display/blend), which
// gives the same bits as SDL's blit for a few operations a pixel; SDL's
// blit draws the rest (opaque faces, pictures loaded without a screen).
#include "ui/osk_draw.h"

#include "display/blend.h"
#include "display/picture_check.h"
#include "display/screen.h"

#include <SDL.h>
#include <cstdio>

SDL_Surface* osk_images[OSK_IMAGE_COUNT];
int osk_loaded = 0;
SDL_Surface* osk_target = nullptr;

blend_picture* osk_blends[OSK_IMAGE_COUNT];

void osk_unload()
{
    for (int i = 0; i < OSK_IMAGE_COUNT; i++) {
        if (osk_images[i])
            SDL_FreeSurface(osk_images[i]);
        osk_images[i] = nullptr;
        blend_free(osk_blends[i]);
        osk_blends[i] = nullptr;
    }
    osk_loaded = 0;
}

// The picture converted once to the screen's layout (keeping its alpha), so
// that drawing the keyboard every frame is a plain blit or blend; the
// picture as loaded when there is no screen yet or the conversion fails.
static SDL_Surface* display_ready(SDL_Surface* image)
{
    if (!SDL_GetVideoSurface())
        return image;
    SDL_Surface* ready = image->format->Amask ? SDL_DisplayFormatAlpha(image) : SDL_DisplayFormat(image);
    if (!ready)
        return image;
    SDL_FreeSurface(image);
    return ready;
}

int osk_load_skin(const char* base, char* failed, int size)
{
    for (int i = 0; i < OSK_IMAGE_COUNT; i++) {
        char path[OSK_PATH_SIZE];
        int n = std::snprintf(path, sizeof path, "%s%s%s", base, skin_names[skin_index], osk_image_names[i]);
        // A face must cover the keyboard square and a highlight sheet its 3 x 3
        // pictures; neither may be larger than the screen.
        int least = i % 3 == 2 ? 3 * OSK_HIGHLIGHT : OSK_SIZE;
        SDL_Surface* image = n >= 0 && n < (int)sizeof path
                                 ? picture_load(path, least, least, SCREEN_W, SCREEN_H, nullptr)
                                 : nullptr;
        if (!image) {
            osk_unload();
            if (failed && size > 0)
                std::snprintf(failed, (size_t)size, "%s", path);
            return 1;
        }
        osk_images[i] = display_ready(image);
        // A picture the own blend takes is kept only in its converted form.
        if (SDL_GetVideoSurface() && osk_images[i]->format->Amask)
            osk_blends[i] = blend_convert(osk_images[i], SDL_GetVideoSurface()->format);
        if (osk_blends[i]) {
            SDL_FreeSurface(osk_images[i]);
            osk_images[i] = nullptr;
        }
    }
    osk_loaded = 1;
    return 0;
}

int osk_load(char* message, int size)
{
    if (osk_loaded)
        return 0;
    if (skin_choose() != 0) {
        std::snprintf(message, (size_t)size, "no keyboard skin in %s directory !", OSK_SKIN_DIR);
        return 1;
    }
    char failed[OSK_PATH_SIZE];
    if (osk_load_skin(OSK_SKIN_DIR, failed, sizeof failed) != 0) {
        std::snprintf(message, (size_t)size, "can't load image %s", failed);
        return 1;
    }
    return 0;
}

void osk_init(SDL_Surface* surface)
{
    osk_target = surface;
    osk_place(surface->w, surface->h, 0, 0);
}

void osk_move(int dx, int dy)
{
    if (!osk_target)
        return;
    osk_place(osk_target->w, osk_target->h, dx, dy);
}

// The part of a picture a blit draws, clipped to the picture and to the
// target's clip rectangle.
struct osk_part {
    int sx, sy; // its first column and row in the picture
    int w, h;   // its size; nothing to draw when either is 0 or less
    int x, y;   // where it lands on the target
};

// The part (sx, sy, w, h) of a picture of image_w x image_h pixels put at
// (osk_x + dx, osk_y + dy).
static osk_part osk_clip(int image_w, int image_h, int dx, int dy, int sx, int sy, int w, int h)
{
    // Clip in int arithmetic first: SDL's rectangles hold 16-bit values, and a
    // far-off position must not wrap around onto the target.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (w > image_w - sx)
        w = image_w - sx;
    if (h > image_h - sy)
        h = image_h - sy;
    int x = osk_x + dx;
    int y = osk_y + dy;
    const SDL_Rect& clip = osk_target->clip_rect;
    if (x < clip.x) {
        w -= clip.x - x;
        sx += clip.x - x;
        x = clip.x;
    }
    if (y < clip.y) {
        h -= clip.y - y;
        sy += clip.y - y;
        y = clip.y;
    }
    if (w > clip.x + clip.w - x)
        w = clip.x + clip.w - x;
    if (h > clip.y + clip.h - y)
        h = clip.y + clip.h - y;
    return {sx, sy, w, h, x, y};
}

// SDL's blit of part of image.
static void osk_sdl_blit(SDL_Surface* image, const osk_part& p)
{
    SDL_Rect src = {(Sint16)p.sx, (Sint16)p.sy, (Uint16)p.w, (Uint16)p.h};
    SDL_Rect dst = {(Sint16)p.x, (Sint16)p.y, 0, 0};
    SDL_UpperBlit(image, &src, osk_target, &dst);
}

// Draws part of picture k; holes (one per row of the part, or null) are
// left out where the own blend draws it. A converted picture the target
// does not fit (another layout than the screen's) goes through SDL from the
// picture made back from it.
static void osk_draw_part(int k, const osk_part& p, const blend_hole* holes)
{
    if (p.w <= 0 || p.h <= 0)
        return;
    if (osk_images[k]) {
        osk_sdl_blit(osk_images[k], p);
    } else if (blend_fits(osk_blends[k], osk_target)) {
        blend_draw_holes(osk_blends[k], osk_target, p.sx, p.sy, p.w, p.h, p.x, p.y, holes);
    } else if (SDL_Surface* back = blend_surface(osk_blends[k])) {
        osk_sdl_blit(back, p);
        SDL_FreeSurface(back);
    }
}

// Width and height of picture k; 0 x 0 when there is none.
static void osk_size(int k, int* w, int* h)
{
    *w = osk_images[k] ? osk_images[k]->w : osk_blends[k] ? osk_blends[k]->w : 0;
    *h = osk_images[k] ? osk_images[k]->h : osk_blends[k] ? osk_blends[k]->h : 0;
}

void osk_blit(SDL_Surface* image, int dx, int dy, int sx, int sy, int w, int h)
{
    if (!image || !osk_target)
        return;
    osk_part p = osk_clip(image->w, image->h, dx, dy, sx, sy, w, h);
    if (p.w > 0 && p.h > 0)
        osk_sdl_blit(image, p);
}

void osk_draw(int see_through)
{
    int m = osk_mode;
    if (!osk_target || m < 0 || m >= OSK_MODES)
        return;
    bool centre = osk_col == 1 && osk_row == 1;
    int face = 3 * m + (see_through == 0 && centre ? 0 : 1);
    int sheet = see_through != 0 && centre ? -1 : 3 * m + 2;
    int w, h;
    osk_part mark = {};
    if (sheet >= 0) {
        osk_size(sheet, &w, &h);
        mark = osk_clip(w, h, OSK_HIGHLIGHT_STEP * osk_col, OSK_HIGHLIGHT_STEP * osk_row,
                        OSK_HIGHLIGHT * osk_col, OSK_HIGHLIGHT * osk_row, OSK_HIGHLIGHT, OSK_HIGHLIGHT);
    }
    osk_size(face, &w, &h);
    osk_part whole = osk_clip(w, h, 0, 0, 0, 0, w, h);
    // The face's pixels under the highlight's opaque runs are left out: the
    // highlight, drawn next, covers them whatever they are.
    blend_hole holes[SCREEN_H];
    const blend_picture* marked =
        sheet >= 0 && blend_fits(osk_blends[sheet], osk_target) ? osk_blends[sheet] : nullptr;
    bool cut = marked && mark.w > 0 && mark.h > 0 && whole.h <= SCREEN_H;
    for (int j = 0; cut && j < whole.h; j++) {
        int row = whole.y + j - mark.y; // row of the highlight part
        int from, to;
        holes[j] = {0, 0};
        if (row >= 0 && row < mark.h && blend_opaque_span(marked, mark.sx, mark.sy + row, mark.w, &from, &to))
            holes[j] = {mark.x + from - mark.sx, mark.x + to - mark.sx};
    }
    osk_draw_part(face, whole, cut ? holes : nullptr);
    if (sheet >= 0)
        osk_draw_part(sheet, mark, nullptr);
}
