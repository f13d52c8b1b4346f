// The replay script's shot and dump commands: the screen as a PNG picture and
// the document as saving would write it.
#include "platform/sys_script.h"

#include "display/screen.h"
#include "editor/text_file.h"
#include "tools/common/png_write.h"

#include <SDL.h>
#include <cstdint>
#include <vector>

// Widens a colour component of `bits` bits to 8 by repeating its high bits.
static unsigned char widen(Uint32 value, int bits)
{
    if (bits >= 8)
        return (unsigned char)value;
    unsigned v = (unsigned)value << (8 - bits);
    return (unsigned char)(v | (v >> bits));
}

// What the user sees: the presented frame (the screen itself before the
// first present).
int replay_shot(const char* path)
{
    if (!screen)
        return 1;
    const SDL_PixelFormat* f = screen->format;
    int pitch = 0;
    const unsigned char* shown = sys_script_presented(&pitch);
    std::vector<unsigned char> rgb((size_t)SCREEN_W * SCREEN_H * 3);
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            Uint32 p =
                shown ? *reinterpret_cast<const uint16_t*>(shown + (size_t)y * (size_t)pitch + (size_t)x * 2)
                      : *pixel_at(x, y);
            unsigned char* out = &rgb[((size_t)y * SCREEN_W + (size_t)x) * 3];
            out[0] = widen((p & f->Rmask) >> f->Rshift, 8 - f->Rloss);
            out[1] = widen((p & f->Gmask) >> f->Gshift, 8 - f->Gloss);
            out[2] = widen((p & f->Bmask) >> f->Bshift, 8 - f->Bloss);
        }
    return png_write(path, SCREEN_W, SCREEN_H, 3, rgb.data());
}

int replay_dump(const char* path)
{
    return text_dump(path);
}
