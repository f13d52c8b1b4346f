// Keyboard drawing. The chosen skin's 18 PNG pictures are loaded once; the
// keyboard draws the face of its mode and, while a cell is pointed at, that
// cell's highlight picture. Pictures with alpha are also converted once for
// the 16-bit screen and drawn by the program's own blend (display/blend),
// which gives the same bits as SDL's blit for a few operations a pixel;
// SDL's blit draws the rest (opaque faces, other targets, no screen).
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
        if (SDL_GetVideoSurface() && osk_images[i]->format->Amask)
            osk_blends[i] = blend_convert(osk_images[i], SDL_GetVideoSurface()->format);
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

static osk_part osk_clip(SDL_Surface* image, int dx, int dy, int sx, int sy, int w, int h)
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
    if (w > image->w - sx)
        w = image->w - sx;
    if (h > image->h - sy)
        h = image->h - sy;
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

// image converted for the target, or null where SDL draws it.
static const blend_picture* osk_blend_for(SDL_Surface* image)
{
    for (int i = 0; i < OSK_IMAGE_COUNT; i++)
        if (image && image == osk_images[i] && blend_fits(osk_blends[i], osk_target))
            return osk_blends[i];
    return nullptr;
}

// Draws part of image; holes (one per row of the part, or null) are left
// out where the own blend draws it.
static void osk_draw_part(SDL_Surface* image, const osk_part& p, const blend_hole* holes)
{
    if (p.w <= 0 || p.h <= 0)
        return;
    const blend_picture* own = osk_blend_for(image);
    if (own) {
        blend_draw_holes(own, osk_target, p.sx, p.sy, p.w, p.h, p.x, p.y, holes);
        return;
    }
    SDL_Rect src = {(Sint16)p.sx, (Sint16)p.sy, (Uint16)p.w, (Uint16)p.h};
    SDL_Rect dst = {(Sint16)p.x, (Sint16)p.y, 0, 0};
    SDL_UpperBlit(image, &src, osk_target, &dst);
}

void osk_blit(SDL_Surface* image, int dx, int dy, int sx, int sy, int w, int h)
{
    if (!image || !osk_target)
        return;
    osk_draw_part(image, osk_clip(image, dx, dy, sx, sy, w, h), nullptr);
}

void osk_draw(int see_through)
{
    int m = osk_mode;
    if (!osk_target || m < 0 || m >= OSK_MODES)
        return;
    bool centre = osk_col == 1 && osk_row == 1;
    SDL_Surface* face = osk_images[3 * m + (see_through == 0 && centre ? 0 : 1)];
    SDL_Surface* sheet = see_through != 0 && centre ? nullptr : osk_images[3 * m + 2];
    osk_part mark = {};
    if (sheet)
        mark = osk_clip(sheet, OSK_HIGHLIGHT_STEP * osk_col, OSK_HIGHLIGHT_STEP * osk_row,
                        OSK_HIGHLIGHT * osk_col, OSK_HIGHLIGHT * osk_row, OSK_HIGHLIGHT, OSK_HIGHLIGHT);
    if (face) {
        osk_part whole = osk_clip(face, 0, 0, 0, 0, face->w, face->h);
        // The face's pixels under the highlight's opaque runs are left out:
        // the highlight, drawn next, covers them whatever they are.
        blend_hole holes[SCREEN_H];
        const blend_picture* marked = osk_blend_for(sheet);
        bool cut = marked && mark.w > 0 && mark.h > 0 && whole.h <= SCREEN_H;
        for (int j = 0; cut && j < whole.h; j++) {
            int row = whole.y + j - mark.y; // row of the highlight part
            int from, to;
            holes[j] = {0, 0};
            if (row >= 0 && row < mark.h &&
                blend_opaque_span(marked, mark.sx, mark.sy + row, mark.w, &from, &to))
                holes[j] = {mark.x + from - mark.sx, mark.x + to - mark.sx};
        }
        osk_draw_part(face, whole, cut ? holes : nullptr);
    }
    if (sheet)
        osk_draw_part(sheet, mark, nullptr);
}
