// The default keyboard skin, drawn from the program's own layout table so
// that a picture can never disagree with what a key types. Per mode: an
// opaque face, a see-through face (alpha) for typing over text, and a sheet
// of nine enlarged, marked cells for the pointed cell.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/canvas.h"

#include "display/font.h"
#include "editor/command.h"
#include "keyboard/layout.h"
#include "keyboard/skin.h"
#include "keyboard/skin_colours.h"
#include "util/latin1.h"

#include <cstring>
#include <string>

namespace {

const int CELL = OSK_CELL;     // face cell, 50 x 50
const int BIG = OSK_HIGHLIGHT; // highlight picture, 64 x 64
const int SMALL_FONT = 0;      // 6x10: ASCII and Latin-1

// One colour scheme for all modes: dark keys, light characters, editing
// codes in amber, the pointed key lit up.
rgba opaque(osk_colour c)
{
    return {c.r, c.g, c.b, 255};
}
const rgba BOARD = opaque(OSK_BOARD_COLOUR);   // behind and between the keys
const rgba KEY = opaque(OSK_KEY_COLOUR);       // key cap
const rgba KEY_EDGE = opaque(OSK_EDGE_COLOUR); // key cap outline
const rgba KEY_RIM = {58, 68, 88, 255};        // upper rim of a key cap
const rgba INK = opaque(OSK_INK_COLOUR);       // characters
const rgba CODE_INK = {255, 196, 80, 255};     // editing codes (DEL, ENT ...)
const rgba SHADOW = {0, 0, 0, 255};            // shadow under the lit key
const rgba LIT = {255, 208, 96, 255};          // highlight cap
const rgba LIT_EDGE = {255, 248, 224, 255};
const rgba LIT_INK = {20, 22, 30, 255}; // characters on the highlight

rgba alpha(rgba c, int a)
{
    return {c.r, c.g, c.b, (unsigned char)a};
}

// What a key shows: a string of glyphs in the 6x10 font, or a label for
// an editing code. Empty for nothing and for the codes no screen acts on.
struct key_face {
    char text[8]; // glyph bytes, zero-terminated
    int is_code;  // an editing code label, drawn in the code colour
    int is_space; // the space bar mark instead of text
};

key_face face_of(int code)
{
    key_face f{};
    const char* label = command_label(code);
    if (label) {
        std::strncpy(f.text, label, sizeof f.text - 1);
        f.is_code = 1;
    } else if (code == ' ') {
        f.is_space = 1;
    } else if (code > ' ' && code < 0x7F) {
        f.text[0] = (char)code;
    } else if (code > 0xFF) {
        int byte = fold_utf8(code >> 8, code & 0xFF);
        f.text[0] = (char)byte;
    }
    return f;
}

// Rounded rectangle [x, x+w) x [y, y+h) with corner radius r, blended, or
// replacing what is there (so translucent layers do not add up).
void round_box(canvas& c, int x, int y, int w, int h, int r, rgba colour, int replace = 0)
{
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int dx = i < r ? r - i : i >= w - r ? i - (w - r - 1) : 0;
            int dy = j < r ? r - j : j >= h - r ? j - (h - r - 1) : 0;
            if (dx * dx + dy * dy > r * r)
                continue;
            if (replace)
                canvas_set(c, x + i, y + j, colour);
            else
                canvas_blend(c, x + i, y + j, colour);
        }
}

// A key cap: outline, body, and a lighter rim along the top.
void key_cap(canvas& c, int x, int y, int w, int h, int r, rgba edge, rgba body, rgba rim)
{
    round_box(c, x, y, w, h, r, edge, 1);
    round_box(c, x + 1, y + 1, w - 2, h - 2, r - 1, body, 1);
    round_box(c, x + r, y + 1, w - 2 * r, 1, 0, rim, 1);
}

// The space bar mark: a bracket open at the top, w wide, centred at (cx, cy).
void space_mark(canvas& c, int cx, int cy, int w, int scale, rgba colour)
{
    int x = cx - w / 2, y = cy + 2 * scale;
    canvas_fill(c, x, y, w, scale, colour);
    canvas_fill(c, x, y - 3 * scale, scale, 3 * scale, colour);
    canvas_fill(c, x + w - scale, y - 3 * scale, scale, 3 * scale, colour);
}

// Text centred on (cx, cy), doubled one pixel to the right when bold.
void centred_text(canvas& c, int cx, int cy, const char* text, int scale, rgba colour, int bold)
{
    int w = canvas_text_width(text, SMALL_FONT, scale) + (bold ? 1 : 0);
    int h = font_table[SMALL_FONT].height * scale;
    int x = cx - w / 2, y = cy - h / 2;
    canvas_text(c, x, y, text, SMALL_FONT, scale, colour);
    if (bold)
        canvas_text(c, x + 1, y, text, SMALL_FONT, scale, colour);
}

// Where slot 0..3 (top, left, bottom, right) of a size x size cell is
// centred: the middle of the part of the cell a tap on it picks.
void slot_centre(int size, int slot, int* cx, int* cy)
{
    const int third = size / 3, mid = size / 2;
    const int near = third / 2, far = size - 1 - third / 2;
    const int xs[4] = {mid, near, mid, far};
    const int ys[4] = {near, mid, far, mid};
    *cx = xs[slot];
    *cy = ys[slot];
}

// The four characters of a cell, on a cell of the given size at (x, y).
// With a chip colour, each character sits on a small plate of it, so that
// it stays crisp over whatever text shows through the key.
void cell_keys(canvas& c, int mode, int row, int col, int x, int y, int size, int scale, rgba ink,
               rgba code_ink, int bold, const rgba* chip)
{
    for (int slot = 0; slot < 4; slot++) {
        key_face f = face_of(osk_layout[mode][row][col][slot]);
        if (!f.is_space && !f.text[0])
            continue;
        int cx, cy;
        slot_centre(size, slot, &cx, &cy);
        int w = f.is_space ? 8 * scale : canvas_text_width(f.text, SMALL_FONT, scale) + 1;
        // A side label wider than half the key is drawn smaller on the
        // enlarged sheet, so that it leaves room for the other side's.
        int text_scale = scale;
        if (!f.is_space && scale > 1 && (slot == 1 || slot == 3) && w > size / 2) {
            text_scale = scale - 1;
            w = canvas_text_width(f.text, SMALL_FONT, text_scale) + 1;
        }
        // A label wider than its side's third moves inward to stay on the key.
        const int margin = 3 * scale + 2;
        if (w > size / 3 && cx - w / 2 < margin)
            cx = margin + w / 2;
        if (w > size / 3 && cx + w / 2 > size - 1 - margin)
            cx = size - 1 - margin - w / 2;
        cx += x;
        cy += y;
        if (chip)
            round_box(c, cx - w / 2 - 2, cy - 6 * scale, w + 4, 12 * scale, 2, *chip);
        if (f.is_space)
            space_mark(c, cx, cy, 8 * scale, scale, ink);
        else
            centred_text(c, cx, cy, f.text, text_scale, f.is_code ? code_ink : ink, bold);
    }
}

// A whole keyboard face of one mode; see_through makes the keys translucent
// and outlines the characters so they read over any text.
canvas draw_face(int mode, int see_through)
{
    canvas c = canvas_make(OSK_SIZE, OSK_SIZE, see_through ? rgba{0, 0, 0, 0} : BOARD);
    const rgba chip = alpha(KEY, 215);
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++) {
            int x = col * CELL, y = row * CELL;
            if (see_through)
                key_cap(c, x + 1, y + 1, CELL - 2, CELL - 2, 6, alpha(KEY_EDGE, 170), alpha(KEY, 40),
                        alpha(KEY_RIM, 60));
            else
                key_cap(c, x + 1, y + 1, CELL - 2, CELL - 2, 6, KEY_EDGE, KEY, KEY_RIM);
            cell_keys(c, mode, row, col, x, y, CELL, 1, INK, CODE_INK, 1, see_through ? &chip : nullptr);
        }
    return c;
}

// The sheet of nine highlight pictures: each cell enlarged, lit, with its
// characters at twice the size.
canvas draw_sheet(int mode)
{
    canvas c = canvas_make(3 * BIG, 3 * BIG, {0, 0, 0, 0});
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++) {
            int x = col * BIG, y = row * BIG;
            round_box(c, x, y, BIG, BIG, 9, alpha(SHADOW, 140));
            key_cap(c, x + 1, y + 1, BIG - 2, BIG - 2, 8, LIT_EDGE, LIT, LIT_EDGE);
            cell_keys(c, mode, row, col, x, y, BIG, 2, LIT_INK, LIT_INK, 0, nullptr);
        }
    return c;
}

} // namespace

int assets_skin(const char* dir)
{
    for (int mode = 0; mode < OSK_MODES; mode++) {
        canvas pictures[3] = {draw_face(mode, 0), draw_face(mode, 1), draw_sheet(mode)};
        for (int kind = 0; kind < 3; kind++) {
            std::string path = std::string(dir) + osk_image_names[3 * mode + kind];
            if (canvas_save(pictures[kind], path.c_str(), kind != 0) != 0)
                return 1;
        }
    }
    return 0;
}
