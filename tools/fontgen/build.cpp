// The recipe of each built-in font: which installed font files it is
// converted from, how their glyphs are fitted to its cell, and which
// characters the converter draws itself.
#include "tools/fontgen/build.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "tools/fontgen/layouts.h"
#include "tools/fontgen/standin.h"

// A font file of a Debian package.
struct source_ref {
    const char* path;    // installed file
    const char* package; // Debian package that installs it
};

static const source_ref MISC_6X10 = {"/usr/share/fonts/X11/misc/6x10.pcf.gz", "xfonts-base"};
static const source_ref MISC_10X20 = {"/usr/share/fonts/X11/misc/10x20.pcf.gz", "xfonts-base"};
static const source_ref TERMINUS_BOLD_24 = {"/usr/share/consolefonts/Uni2-TerminusBold24x12.psf.gz",
                                            "console-setup-linux"};
static const source_ref TERMINUS_BOLD_24_LINES = {
    "/usr/share/consolefonts/FullGreek-TerminusBold24x12.psf.gz", "console-setup-linux"};
static const source_ref TERMINUS_BOLD_24_MORE = {"/usr/share/consolefonts/Uni3-TerminusBold24x12.psf.gz",
                                                 "console-setup-linux"};
static const source_ref VGA8_LATIN = {"/usr/share/consolefonts/Uni2-VGA8.psf.gz", "console-setup-linux"};
static const source_ref VGA8_SYMBOLS = {"/usr/share/consolefonts/FullGreek-VGA8.psf.gz",
                                        "console-setup-linux"};
static const source_ref VGA14_LATIN = {"/usr/share/consolefonts/Uni2-VGA14.psf.gz", "console-setup-linux"};
static const source_ref VGA14_SYMBOLS = {"/usr/share/consolefonts/FullGreek-VGA14.psf.gz",
                                         "console-setup-linux"};
static const source_ref VGA16_LATIN = {"/usr/share/consolefonts/Uni2-VGA16.psf.gz", "console-setup-linux"};
static const source_ref VGA16_SYMBOLS = {"/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
                                         "console-setup-linux"};

// How a source glyph is brought to the built font's cell.
enum fit_kind {
    FIT_SAME,        // the cells are equal
    FIT_ADD_2,       // 8x8 to 8x10: a row of room above and below
    FIT_REMOVE_2,    // 8x14 to 8x12: two rows taken out where the glyph repeats itself
    FIT_WIDEN_CUT_2, // 12x24 to 16x22: centred, the blank bottom row and one top row taken out
    FIT_CENTRE_BOLD, // 10x20 to 16x22: centred on the same baseline, strokes widened to two pixels
};

// One source of a built font: a file, the code points taken from it and how
// its glyphs are fitted.
struct source_use {
    const source_ref* ref;               // the font file; null ends the list
    uint32_t lo;                         // first code point taken
    uint32_t hi;                         // last code point taken
    fit_kind fit;                        // fitting of its glyphs to the built font's cell
    const source_ref* cell_of = nullptr; // for a taller face of the same design: the file whose cell its
                                         // glyphs are first brought to (null: taken as they are)
};

// Which layout a font follows.
enum layout_kind { LAYOUT_6X10, LAYOUT_8X8_1, LAYOUT_FAMILY, LAYOUT_16X22 };

// Everything that makes one built font.
struct font_recipe {
    const char* name;      // name in the font table
    const char* symbol;    // suffix of the glyph array
    int width;             // cell width
    int height;            // cell height
    layout_kind layout;    // character layout
    source_use sources[4]; // searched in order
};

// The VGA design's 8- and 14-row faces lack a few Windows-1252 characters
// (ellipsis, daggers, circumflex, per mille) and draw the trade mark sign as
// a small registered sign; its 16-row face has them all, brought down to
// the shorter cell.
static const uint32_t TALLER_LO = 0x02C6, TALLER_HI = 0x2122;

// The console VGA fonts come in two sets: Uni2 has all of Latin-1 but
// approximates some symbols (double lines as single ones, triangles as
// arrows); FullGreek draws the symbols true. Letters come from the first,
// symbols from the second, which also fills the holes of the first (Uni2's
// 8x14 has a blank pilcrow).
static const font_recipe RECIPES[BUILT_FONT_COUNT] = {
    {"6x10", "6x10", 6, 10, LAYOUT_6X10, {{&MISC_6X10, 0, 0x10FFFF, FIT_SAME}, {}, {}}},
    {"8x8-1",
     "8x8_1",
     8,
     8,
     LAYOUT_8X8_1,
     {{&VGA8_LATIN, 0, 0xFF, FIT_SAME},
      {&VGA8_SYMBOLS, 0, 0x10FFFF, FIT_SAME},
      {&VGA8_LATIN, 0x100, 0x10FFFF, FIT_SAME},
      {&VGA16_LATIN, TALLER_LO, TALLER_HI, FIT_SAME, &VGA8_LATIN}}},
    {"8x8",
     "8x8",
     8,
     8,
     LAYOUT_FAMILY,
     {{&VGA8_LATIN, 0, 0x17F, FIT_SAME},
      {&VGA8_SYMBOLS, 0, 0x10FFFF, FIT_SAME},
      {&VGA8_LATIN, 0x180, 0x10FFFF, FIT_SAME},
      {&VGA16_LATIN, TALLER_LO, TALLER_HI, FIT_SAME, &VGA8_LATIN}}},
    {"8x10",
     "8x10",
     8,
     10,
     LAYOUT_FAMILY,
     {{&VGA8_LATIN, 0, 0x17F, FIT_ADD_2},
      {&VGA8_SYMBOLS, 0, 0x10FFFF, FIT_ADD_2},
      {&VGA8_LATIN, 0x180, 0x10FFFF, FIT_ADD_2},
      {&VGA16_LATIN, TALLER_LO, TALLER_HI, FIT_ADD_2, &VGA8_LATIN}}},
    {"8x12",
     "8x12",
     8,
     12,
     LAYOUT_FAMILY,
     {{&VGA14_LATIN, 0, 0x17F, FIT_REMOVE_2},
      {&VGA14_SYMBOLS, 0, 0x10FFFF, FIT_REMOVE_2},
      {&VGA14_LATIN, 0x180, 0x10FFFF, FIT_REMOVE_2},
      {&VGA16_LATIN, TALLER_LO, TALLER_HI, FIT_REMOVE_2, &VGA14_LATIN}}},
    {"8x14",
     "8x14",
     8,
     14,
     LAYOUT_FAMILY,
     {{&VGA14_LATIN, 0, 0x17F, FIT_SAME},
      {&VGA14_SYMBOLS, 0, 0x10FFFF, FIT_SAME},
      {&VGA14_LATIN, 0x180, 0x10FFFF, FIT_SAME},
      {&VGA16_LATIN, TALLER_LO, TALLER_HI, FIT_SAME, &VGA14_LATIN}}},
    {"8x16",
     "8x16",
     8,
     16,
     LAYOUT_FAMILY,
     {{&VGA16_LATIN, 0, 0x17F, FIT_SAME},
      {&VGA16_SYMBOLS, 0, 0x10FFFF, FIT_SAME},
      {&VGA16_LATIN, 0x180, 0x10FFFF, FIT_SAME}}},
    // Terminus Bold, with the true double lines of its FullGreek set, two
    // suits from its Uni3 set, and misc-fixed 10x20 for what it lacks.
    {"16x22",
     "16x22",
     16,
     22,
     LAYOUT_16X22,
     {{&TERMINUS_BOLD_24, 0, 0x10FFFF, FIT_WIDEN_CUT_2},
      {&TERMINUS_BOLD_24_LINES, 0x2500, 0x257F, FIT_WIDEN_CUT_2},
      {&TERMINUS_BOLD_24_MORE, 0, 0x10FFFF, FIT_WIDEN_CUT_2},
      {&MISC_10X20, 0, 0x10FFFF, FIT_CENTRE_BOLD}}},
};

// Characters drawn under another code point in some fonts.
static uint32_t code_alias(uint32_t code)
{
    switch (code) {
    case 0x25BA:
        return 0x25B6; // right-pointing pointer, triangle
    case 0x25C4:
        return 0x25C0; // left-pointing pointer, triangle
    default:
        return 0;
    }
}

// Characters a source has but draws as another one: the VGA 8- and 14-row
// faces give the trade mark sign the shape of a small registered sign.
static int source_misdraws(const source_ref& ref, uint32_t code)
{
    if (code != 0x2122)
        return 0;
    const source_ref* const short_faces[] = {&VGA8_LATIN, &VGA8_SYMBOLS, &VGA14_LATIN, &VGA14_SYMBOLS};
    for (const source_ref* face : short_faces)
        if (&ref == face)
            return 1;
    return 0;
}

// Decoded source fonts, each read once.
static std::map<std::string, src_font> loaded_sources;

// Directory the source paths are taken under ("" for the system's).
static std::string source_root;

static const src_font* source_get(const source_ref& ref, std::string& error)
{
    std::string path = source_root + ref.path;
    auto it = loaded_sources.find(path);
    if (it != loaded_sources.end())
        return &it->second;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = path + " is missing: install the Debian package " + ref.package;
        return nullptr;
    }
    src_font font;
    int failed = path.find(".pcf") != std::string::npos ? src_load_pcf(path.c_str(), font, error)
                                                        : src_load_psf(path.c_str(), font, error);
    if (failed)
        return nullptr;
    return &(loaded_sources[path] = font);
}

// Characters that are rightly drawn without ink.
static int is_space(uint32_t code)
{
    return code == 0x20 || code == 0xA0 || (code >= 0x2000 && code <= 0x200B) || code == 0x3000;
}

// Box-drawing lines and block elements reach the cell's edges; the rest is text.
static int is_cell_glyph(uint32_t code)
{
    return code >= 0x2500 && code <= 0x259F;
}

// The character whose ink rows place a glyph of a taller face in the
// shorter cell: the period for the ellipsis, the letter with the accent for
// the circumflex, the per cent sign for per mille, a capital otherwise.
static uint32_t taller_reference(uint32_t code)
{
    switch (code) {
    case 0x2026:
        return '.';
    case 0x02C6:
        return 0xE2;
    case 0x2030:
        return '%';
    default:
        return 'H';
    }
}

// Brings a glyph of a taller face to the cell of a shorter face of the same
// design: rows that repeat are taken out until the reference character's
// ink rows are as many as in the shorter face, and the glyph is placed so
// the reference's last row falls on the same row. 0 when the faces lack the
// reference or ink would fall outside the cell.
static int glyph_to_shorter(const src_font& taller, const src_font& shorter, uint32_t code, glyph& g)
{
    uint32_t ref = taller_reference(code);
    glyph tall_ref, short_ref;
    int t0, t1, s0, s1;
    if (!glyph_from_source(taller, ref, tall_ref) || !glyph_from_source(shorter, ref, short_ref) ||
        !glyph_ink_rows(tall_ref, t0, t1) || !glyph_ink_rows(short_ref, s0, s1))
        return 0;
    int remove = (t1 - t0) - (s1 - s0);
    if (remove < 0 || g.w != shorter.width)
        return 0;
    glyph fitted = glyph_remove_repeated_rows(g, t0, t1, remove);
    int shift = s1 - (t1 - remove);
    glyph out = glyph_blank(shorter.width, shorter.height);
    for (int y = 0; y < fitted.h; y++) {
        for (int x = 0; x < fitted.w; x++) {
            if (!fitted.px[y][x])
                continue;
            if (y + shift < 0 || y + shift >= out.h)
                return 0;
            out.px[y + shift][x] = 1;
        }
    }
    g = out;
    return 1;
}

static glyph fit_glyph(const glyph& src, uint32_t code, fit_kind fit, const font_recipe& r)
{
    int px, py;
    if (is_cell_glyph(code) && glyph_is_pattern(src, px, py))
        return glyph_retile(src, r.width, r.height);
    glyph_edge edge = is_cell_glyph(code) ? EDGE_EXTEND : EDGE_BLANK;
    switch (fit) {
    case FIT_SAME:
        return src;
    case FIT_ADD_2:
        return glyph_pad(src, 0, 0, 1, 1, edge);
    case FIT_REMOVE_2:
        if (is_cell_glyph(code))
            return glyph_pad(src, 0, 0, -1, -1, EDGE_BLANK);
        // One row from inside the small letters' body, then one from above
        // it: the blank top row, or a repeated row of a capital's stems
        // rather than a row of its accent.
        return glyph_remove_cheapest_row(glyph_remove_cheapest_row(src, 7, 10), 0, 6);
    case FIT_WIDEN_CUT_2: {
        if (is_cell_glyph(code))
            return glyph_pad(src, 2, 2, -1, -1, EDGE_EXTEND);
        glyph g = glyph_remove_cheapest_row(glyph_remove_cheapest_row(src, 23, 23), 0, 3);
        return glyph_pad(g, 2, 2, 0, 0, EDGE_BLANK);
    }
    case FIT_CENTRE_BOLD: {
        // 10x20's baseline lies under its row 15; the fitted 12x24 fonts have
        // theirs under row 17.
        int left = (r.width - src.w) / 2;
        glyph g = glyph_pad(src, left, r.width - src.w - left, 2, r.height - src.h - 2, edge);
        return is_cell_glyph(code) ? g : glyph_embolden(g);
    }
    }
    return src;
}

// The glyph a font's sources give for a code point, fitted to its cell. The
// sources are searched for the character itself, then for its alias; only
// then are a symbol's approximations accepted.
static int glyph_from_sources(const font_recipe& r, uint32_t code, glyph& out, std::string& error)
{
    for (int pass = 0; pass < 4; pass++) {
        uint32_t c = pass % 2 == 0 ? code : code_alias(code);
        int approximate_ok = pass >= 2;
        if (c == 0)
            continue;
        for (const source_use& use : r.sources) {
            if (!use.ref || c < use.lo || c > use.hi || source_misdraws(*use.ref, c))
                continue;
            const src_font* font = source_get(*use.ref, error);
            if (!font)
                return -1;
            if (!approximate_ok && c >= 0x2000 && src_is_secondary(*font, c))
                continue;
            const src_font* shorter = use.cell_of ? source_get(*use.cell_of, error) : nullptr;
            if (use.cell_of && !shorter)
                return -1;
            glyph g;
            // A blank glyph for a visible character is a hole in the source:
            // the next source may fill it.
            if (glyph_from_source(*font, c, g) && (!shorter || glyph_to_shorter(*font, *shorter, c, g)) &&
                (glyph_ink(g) > 0 || is_space(c))) {
                out = fit_glyph(g, code, use.fit, r);
                return 1;
            }
        }
    }
    return 0;
}

// The em dash runs across the whole cell, so a run of them joins and it
// never looks like the hyphen (the VGA 14-row face draws the two alike).
// 1 when that changed the glyph.
static int em_dash_widen(glyph& g)
{
    int changed = 0;
    for (int y = 0; y < g.h; y++) {
        int ink = 0;
        for (int x = 0; x < g.w; x++)
            ink += g.px[y][x];
        for (int x = 0; ink > 0 && x < g.w; x++) {
            changed |= !g.px[y][x];
            g.px[y][x] = 1;
        }
    }
    return changed;
}

static int build_font(const font_recipe& r, built_font& f, std::string& error)
{
    f.name = r.name;
    f.symbol = r.symbol;
    f.width = r.width;
    f.height = r.height;
    switch (r.layout) {
    case LAYOUT_6X10:
        layout_6x10(f.codes);
        break;
    case LAYOUT_8X8_1:
        layout_8x8_1(f.codes);
        break;
    case LAYOUT_FAMILY:
        layout_family(f.codes);
        break;
    case LAYOUT_16X22:
        layout_16x22(f.codes);
        break;
    }

    // The font's own straight lines give the box-drawing geometry.
    glyph lines[4];
    const uint32_t line_codes[4] = {0x2500, 0x2502, 0x2550, 0x2551};
    int have[4];
    for (int i = 0; i < 4; i++) {
        have[i] = glyph_from_sources(r, line_codes[i], lines[i], error);
        if (have[i] < 0)
            return 1;
    }
    box_geometry geo;
    int have_geometry = have[0] == 1 && have[1] == 1 &&
                        box_measure(&lines[0], &lines[1], have[2] == 1 ? &lines[2] : nullptr,
                                    have[3] == 1 ? &lines[3] : nullptr, geo);

    for (int b = 0; b < 256; b++) {
        uint32_t code = f.codes[b];
        glyph& g = f.glyphs[b];
        g = glyph_blank(r.width, r.height);
        f.origin[b] = ORIGIN_BLANK;
        if (code == LAYOUT_BLANK)
            continue;
        int found = 0;
        if (have_geometry && box_draw(code, geo, g)) {
            found = 2;
        } else if (code >= 0x2580 && code <= 0x259F && !(code >= 0x2591 && code <= 0x2593)) {
            found = block_draw(code, r.width, r.height, g) ? 2 : 0;
        } else if (code == 0x2423) {
            glyph h, x;
            if (glyph_from_sources(r, 'H', h, error) == 1 && glyph_from_sources(r, 'x', x, error) == 1 &&
                visible_space_draw(h, x, g))
                found = 2;
        } else {
            found = glyph_from_sources(r, code, g, error);
            if (found < 0)
                return 1;
            if (!found && block_draw(code, r.width, r.height, g))
                found = 2;
        }
        if (!found) {
            char text[96];
            std::snprintf(text, sizeof text, "font %s: no source has U+%04X (byte 0x%02X)", r.name,
                          (unsigned)code, b);
            error = text;
            return 1;
        }
        if (glyph_ink(g) == 0 && !is_space(code)) {
            char text[96];
            std::snprintf(text, sizeof text, "font %s: U+%04X (byte 0x%02X) came out blank", r.name,
                          (unsigned)code, b);
            error = text;
            return 1;
        }
        if (g.w != r.width || g.h != r.height) {
            char text[96];
            std::snprintf(text, sizeof text, "font %s: U+%04X fitted to %dx%d", r.name, (unsigned)code, g.w,
                          g.h);
            error = text;
            return 1;
        }
        f.origin[b] = found == 2 ? ORIGIN_GENERATED : ORIGIN_SOURCE;
        if (code == 0x2014 && em_dash_widen(g))
            f.origin[b] = ORIGIN_GENERATED;
    }
    return 0;
}

// The byte that shows a code point in a built font, or -1.
static int byte_of(const built_font& f, uint32_t code)
{
    for (int b = 0; b < 256; b++)
        if (f.codes[b] == code)
            return b;
    return -1;
}

static int row_ink(const glyph& g, int row)
{
    int n = 0;
    for (int x = 0; x < g.w; x++)
        n += g.px[row][x];
    return n;
}

// In a small cell a source may draw A-ring exactly as A-circumflex (6x10
// does): the ring is then closed at its top, from the row that closes it
// below, so Danish and Swedish text stays readable.
static void tell_ring_from_circumflex(built_font& f)
{
    int ring = byte_of(f, 0xC5), circumflex = byte_of(f, 0xC2);
    if (ring < 0 || circumflex < 0 || !glyph_equal(f.glyphs[ring], f.glyphs[circumflex]))
        return;
    glyph& g = f.glyphs[ring];
    int top = 0;
    while (top < g.h && row_ink(g, top) == 0)
        top++;
    if (top + 2 >= g.h)
        return;
    for (int x = 0; x < g.w; x++)
        g.px[top][x] = g.px[top + 2][x];
    f.origin[ring] = ORIGIN_GENERATED;
}

int build_fonts(built_font fonts[BUILT_FONT_COUNT], const std::string& root, std::string& error)
{
    source_root = root;
    for (int i = 0; i < BUILT_FONT_COUNT; i++) {
        if (build_font(RECIPES[i], fonts[i], error))
            return 1;
        tell_ring_from_circumflex(fonts[i]);
    }
    return 0;
}
