// The generated glyph tables of the eight built-in fonts, checked against the
// character layout of each font, against the glyphs of the installed source
// fonts they were converted from, and for the shapes of lines and blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/font.h"
#include "tools/fontgen/font_source.h"

namespace {

// These are indexes into font_table, so their order must follow that table. FAMILY leaves out
// F8X8_1, which has another layout: its byte 0x01 is U+263A, while F8X8 has U+2409 there.
enum { F6X10, F8X8_1, F8X8, F8X10, F8X12, F8X14, F8X16, F16X22 };
const int FAMILY[] = {F8X8, F8X10, F8X12, F8X14, F8X16};

const char* const MISC_6X10 = "/usr/share/fonts/X11/misc/6x10.pcf.gz";
const char* const VGA8 = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
const char* const VGA8_SYMBOLS = "/usr/share/consolefonts/FullGreek-VGA8.psf.gz";
const char* const VGA14 = "/usr/share/consolefonts/Uni2-VGA14.psf.gz";
const char* const VGA14_SYMBOLS = "/usr/share/consolefonts/FullGreek-VGA14.psf.gz";
const char* const VGA16 = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
const char* const VGA16_SYMBOLS = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz";
const char* const TERMINUS = "/usr/share/consolefonts/Uni2-TerminusBold24x12.psf.gz";

// A glyph as rows of '#' and '.', for comparisons that print well.
typedef std::vector<std::string> picture;

// Reads through font_pixel and not the raw rows, so comparisons with source fonts do not depend on
// how either side packs its bits.
picture table_glyph(int font, int byte)
{
    const font_desc& f = font_table[font];
    picture p;
    for (int y = 0; y < f.height; y++) {
        std::string row;
        for (int x = 0; x < f.width; x++)
            row += font_pixel(f, byte, x, y) ? '#' : '.';
        p.push_back(row);
    }
    return p;
}

int ink(const picture& p)
{
    int n = 0;
    for (const std::string& row : p)
        for (char c : row)
            n += c == '#';
    return n;
}

// The picture cut down to the rectangle around its ink.
picture crop(const picture& p)
{
    // A negative top means that no ink has been found yet; left starts beyond any real column so
    // that the first inked pixel replaces it.
    int top = -1, bottom = -1, left = 1 << 20, right = -1;
    for (int y = 0; y < (int)p.size(); y++) {
        for (int x = 0; x < (int)p[y].size(); x++) {
            if (p[y][x] != '#')
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            left = x < left ? x : left;
            right = x > right ? x : right;
        }
    }
    picture out;
    // The test top >= 0 covers a blank picture: top and bottom are then both -1, and without it
    // the loop would read row -1. The result is then empty. Otherwise ink in columns 3 to 6 is cut
    // out as substr(3, 4).
    for (int y = top; top >= 0 && y <= bottom; y++)
        out.push_back(p[y].substr(left, right - left + 1));
    return out;
}

const src_font& source(const char* path)
{
    // Keeps each font file after its first load, for all tests of the process. The returned
    // reference holds until another new path is loaded, since push_back may move the entries, so
    // copy out what is needed first, as source_glyph does.
    static std::vector<std::pair<std::string, src_font>> cache;
    for (auto& entry : cache)
        if (entry.first == path)
            return entry.second;
    src_font f;
    std::string error;
    bool pcf = std::string(path).find(".pcf") != std::string::npos;
    // EXPECT does not leave the function, so a font that fails to load is reported once and then
    // cached as the loader left it.
    EXPECT_EQ(pcf ? src_load_pcf(path, f, error) : src_load_psf(path, f, error), 0) << error;
    cache.push_back({path, f});
    return cache.back().second;
}

picture source_glyph(const char* path, uint32_t code)
{
    const src_font& f = source(path);
    int index = src_find(f, code);
    picture p;
    // A character the source lacks gives a picture without rows, while a blank glyph has rows of
    // dots. The tests use this to report a missing character by its code.
    if (index < 0)
        return p;
    for (int y = 0; y < f.height; y++) {
        std::string row;
        for (int x = 0; x < f.width; x++)
            row += src_pixel(f, index, x, y) ? '#' : '.';
        p.push_back(row);
    }
    return p;
}

std::string show(const picture& p)
{
    std::string s = "\n";
    for (const std::string& row : p)
        s += row + "\n";
    return s;
}

// Byte 0x7F stays out of the loop because F6X10 leaves it blank, as the next test expects.
TEST(FontTables, AsciiIsVisibleAndSpaceIsBlank)
{
    for (int font = 0; font < FONT_COUNT; font++) {
        SCOPED_TRACE(font_table[font].name);
        EXPECT_EQ(ink(table_glyph(font, 0x20)), 0);
        for (int b = 0x21; b <= 0x7E; b++)
            EXPECT_GT(ink(table_glyph(font, b)), 0) << "byte 0x" << std::hex << b;
        EXPECT_GT(ink(table_glyph(font, 0x01)), 0) << "glyph 1 stands for a tab";
    }
}

TEST(FontTables, BytesTheLayoutsLeaveEmpty)
{
    struct range {
        int font;
        int lo;
        int hi;
    };
    const range blank[] = {
        {F6X10, 0x7F, 0x7F},  {F6X10, 0xA0, 0xA0},  {F6X10, 0x00, 0x00},  {F8X8_1, 0xA0, 0xA0},
        {F8X8_1, 0x00, 0x00}, {F16X22, 0x00, 0x00}, {F16X22, 0xFF, 0xFF}, // code page 437 ends on a no-break space
    };
    // The five bytes Windows-1252 leaves undefined show nothing in any font.
    const int undefined_1252[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int font = 0; font < FONT_COUNT; font++)
        for (int b : undefined_1252)
            EXPECT_EQ(ink(table_glyph(font, b)), 0) << font_table[font].name << " byte 0x" << std::hex << b;
    for (const range& r : blank)
        for (int b = r.lo; b <= r.hi; b++)
            EXPECT_EQ(ink(table_glyph(r.font, b)), 0)
                << font_table[r.font].name << " byte 0x" << std::hex << b;
    // Everything else of the layouts shows something.
    for (int font = 0; font < FONT_COUNT; font++) {
        for (int b = 1; b < 256; b++) {
            if (b == 0x20)
                continue;
            // The complement of the checks above: a byte not listed as blank must have ink. The
            // loop starts at 1, so byte 0 is judged through the blank list alone. When a layout
            // gains or loses a glyph, that list has to change with it.
            bool expected_blank = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
            for (const range& r : blank)
                expected_blank = expected_blank || (r.font == font && b >= r.lo && b <= r.hi);
            if (!expected_blank) {
                EXPECT_GT(ink(table_glyph(font, b)), 0)
                    << font_table[font].name << " byte 0x" << std::hex << b;
            }
        }
    }
}

TEST(FontTables, VisibleSpaceMarkSitsLowInTheFamily)
{
    for (int font : FAMILY) {
        SCOPED_TRACE(font_table[font].name);
        picture mark = table_glyph(font, 0xA0), x = table_glyph(font, 'x'),
                underscore = table_glyph(font, '_');
        ASSERT_GT(ink(mark), 0);
        EXPECT_NE(mark, underscore);
        // Finds the first inked row of the x; the mark must keep clear of the rows above it. The
        // scan has no bound and relies on the x having ink, which AsciiIsVisibleAndSpaceIsBlank
        // checks.
        int x_top = 0;
        while (x[(size_t)x_top].find('#') == std::string::npos)
            x_top++;
        for (int y = 0; y < x_top; y++)
            EXPECT_EQ(mark[(size_t)y].find('#'), std::string::npos) << "row " << y << show(mark);
    }
}

TEST(FontTables, SixPixelRowsLeaveTheTopBitsClear)
{
    const font_desc& f = font_table[F6X10];
    // Here the raw bitmap is read, one byte per row. The six pixels take the low bits, so the mask
    // 0xC0 picks the two bits that no pixel uses.
    for (int i = 0; i < 256 * f.height; i++)
        ASSERT_EQ(f.bitmap[i] & 0xC0, 0) << "byte " << i;
}

// Bytes whose glyph is exactly the source font's glyph for a character.
struct same_glyph {
    int font;
    int byte;
    const char* file;
    uint32_t code;
};

// Whole cells are compared, so an entry fits here only if the font has the cell size of its
// source; others belong in SAME_SHAPE_AS_SOURCE. A byte need not equal its character, and one
// character may have two bytes: F8X8 shows U+0178 at 0x7F and 0x9F.
const same_glyph SAME_AS_SOURCE[] = {
    {F6X10, 'A', MISC_6X10, 'A'},
    {F6X10, 0xE9, MISC_6X10, 0xE9},
    {F6X10, 0xFF, MISC_6X10, 0xFF},
    {F6X10, 0x01, MISC_6X10, 0x25C6},
    {F6X10, 0x02, MISC_6X10, 0x2592},
    {F6X10, 0x03, MISC_6X10, 0x2409},
    {F6X10, 0x06, MISC_6X10, 0x240A},
    {F6X10, 0x07, MISC_6X10, 0x00B0},
    {F6X10, 0x09, MISC_6X10, 0x2424},
    {F6X10, 0x0B, MISC_6X10, 0x2518},
    {F6X10, 0x0D, MISC_6X10, 0x250C},
    {F6X10, 0x0F, MISC_6X10, 0x253C},
    {F6X10, 0x10, MISC_6X10, 0x23BA},
    {F6X10, 0x12, MISC_6X10, 0x2500},
    {F6X10, 0x14, MISC_6X10, 0x23BD},
    {F6X10, 0x15, MISC_6X10, 0x251C},
    {F6X10, 0x18, MISC_6X10, 0x252C},
    {F6X10, 0x19, MISC_6X10, 0x2502},
    {F6X10, 0x1A, MISC_6X10, 0x2264},
    {F6X10, 0x1C, MISC_6X10, 0x03C0},
    {F6X10, 0x1E, MISC_6X10, 0x00A3},
    {F6X10, 0x1F, MISC_6X10, 0x00B7},
    {F8X8_1, 0x01, VGA8_SYMBOLS, 0x263A},
    {F8X8_1, 0x03, VGA8_SYMBOLS, 0x2665},
    {F8X8_1, 0x0E, VGA8_SYMBOLS, 0x266B},
    {F8X8_1, 0x10, VGA8_SYMBOLS, 0x25B6},
    {F8X8_1, 0x1E, VGA8_SYMBOLS, 0x25B2},
    {F8X8_1, 0x7F, VGA8_SYMBOLS, 0x2302},
    {F8X8_1, 0xE9, VGA8, 0xE9},
    {F8X8_1, 'g', VGA8, 'g'},
    {F8X8, 0xE9, VGA8, 0xE9},
    {F8X8, 0x7F, VGA8, 0x0178},
    {F8X8, 0x01, VGA8, 0x2409},
    {F8X8, 0x0D, VGA8, 0x240D},
    {F8X8, 0x18, VGA8_SYMBOLS, 0x2191},
    {F6X10, 0x80, MISC_6X10, 0x20AC},
    {F6X10, 0x85, MISC_6X10, 0x2026},
    {F6X10, 0x93, MISC_6X10, 0x201C},
    {F6X10, 0x9C, MISC_6X10, 0x0153},
    {F8X8_1, 0x8A, VGA8, 0x0160},
    {F8X8_1, 0x92, VGA8_SYMBOLS, 0x2019},
    {F8X8, 0x80, VGA8_SYMBOLS, 0x20AC},
    {F8X8, 0x8C, VGA8, 0x0152},
    {F8X8, 0x9E, VGA8, 0x017E},
    {F8X8, 0x9F, VGA8, 0x0178},
    {F8X14, 0x84, VGA14_SYMBOLS, 0x201E},
    {F8X16, 0x85, VGA16, 0x2026},
    {F8X16, 0x86, VGA16, 0x2020},
    {F8X16, 0x89, VGA16, 0x2030},
    {F8X14, 0xC9, VGA14, 0xC9},
    {F8X14, 'g', VGA14, 'g'},
    {F8X14, 0xB6, VGA14_SYMBOLS, 0xB6},
    {F8X14, 0x1E, VGA14_SYMBOLS, 0x25B2},
    {F8X16, 'g', VGA16, 'g'},
    {F8X16, 0xDF, VGA16, 0xDF},
    {F8X16, 0x10, VGA16_SYMBOLS, 0x25B6},
    {F8X16, 0x0A, VGA16_SYMBOLS, 0x240A},
};

TEST(FontTables, GlyphsAreTheSourceFontsCharacters)
{
    for (const same_glyph& c : SAME_AS_SOURCE) {
        picture want = source_glyph(c.file, c.code);
        ASSERT_FALSE(want.empty()) << c.file << " lacks U+" << std::hex << c.code;
        EXPECT_EQ(table_glyph(c.font, c.byte), want)
            << font_table[c.font].name << " byte 0x" << std::hex << c.byte << " U+" << c.code << show(want);
    }
}

// Bytes of fonts fitted into a cell of another size: the shape is the source's.
const same_glyph SAME_SHAPE_AS_SOURCE[] = {
    {F8X10, 'A', VGA8, 'A'},          {F8X10, 0xE9, VGA8, 0xE9},        {F8X10, 'g', VGA8, 'g'},
    {F16X22, 'A', TERMINUS, 'A'},     {F16X22, 'g', TERMINUS, 'g'},     {F16X22, 0xE9, TERMINUS, 0x0398},
    {F16X22, 0xA0, TERMINUS, 0xE1},   {F16X22, 0x80, TERMINUS, 0x20AC}, {F16X22, 0x93, TERMINUS, 0x201C},
    {F16X22, 0x8C, TERMINUS, 0x0152}, {F16X22, 0x85, TERMINUS, 0x2026}, {F16X22, 0xE1, TERMINUS, 0xDF},
    {F16X22, 0x01, TERMINUS, 0x263A}, {F16X22, 0x03, TERMINUS, 0xAE},   {F16X22, 0x06, TERMINUS, 0x20AC},
    {F16X22, 0xEC, TERMINUS, 0x221E},
};

TEST(FontTables, FittedGlyphsKeepTheSourceShape)
{
    for (const same_glyph& c : SAME_SHAPE_AS_SOURCE) {
        // Cropping both sides drops margins and position and leaves the shape at its exact size.
        // crop also returns an empty picture for a blank glyph, so the ASSERT keeps two blank
        // glyphs from passing as equal.
        picture want = crop(source_glyph(c.file, c.code));
        ASSERT_FALSE(want.empty()) << c.file << " lacks U+" << std::hex << c.code;
        EXPECT_EQ(crop(table_glyph(c.font, c.byte)), want)
            << font_table[c.font].name << " byte 0x" << std::hex << c.byte << show(want);
    }
}

TEST(FontTables, LatinOneAndCodePage437DifferAtTheSameByte)
{
    // From 0xA0 up F16X22 follows code page 437, where 0xE9 is a capital theta, while F6X10
    // follows Latin-1, where it is e with acute. A table built from the wrong layout would fail
    // here.
    picture theta = crop(source_glyph(TERMINUS, 0x0398)), e_acute = crop(source_glyph(TERMINUS, 0xE9));
    EXPECT_EQ(crop(table_glyph(F16X22, 0xE9)), theta);
    EXPECT_NE(crop(table_glyph(F16X22, 0xE9)), e_acute);
    EXPECT_NE(crop(table_glyph(F16X22, 0xE9)), crop(table_glyph(F6X10, 0xE9)));
    EXPECT_EQ(table_glyph(F6X10, 0xE9), source_glyph(MISC_6X10, 0xE9));
}

TEST(FontTables, TheFamilyHeightsAreOneDesign)
{
    for (int b = 0x21; b < 256; b++) {
        if (b == 0x7F || b == 0xA0)
            continue;
        picture small = table_glyph(F8X8, b), ten = table_glyph(F8X10, b);
        // 8x10 is the 8x8 glyph with a row of room above and below.
        EXPECT_EQ(ink(picture{ten[0]}) + ink(picture{ten[9]}), 0) << "byte 0x" << std::hex << b;
        EXPECT_EQ(picture(ten.begin() + 1, ten.begin() + 9), small) << "byte 0x" << std::hex << b;
        // 8x12 keeps the rows of the 8x14 glyph, in order, less two.
        picture twelve = table_glyph(F8X12, b), fourteen = table_glyph(F8X14, b);
        // i moves on when the next row wanted by the 8x12 glyph turns up in the 8x14 one. It
        // reaches the end exactly when the twelve rows occur among the fourteen in the same order.
        // Taking the earliest match never spoils a later one.
        size_t i = 0;
        for (const std::string& row : fourteen)
            if (i < twelve.size() && twelve[i] == row)
                i++;
        EXPECT_EQ(i, twelve.size()) << "byte 0x" << std::hex << b << show(fourteen) << show(twelve);
    }
}

TEST(FontTables, LettersCanBeToldApart)
{
    for (int font = 0; font < FONT_COUNT; font++) {
        std::vector<int> letters;
        for (int b = 'A'; b <= 'Z'; b++)
            letters.push_back(b), letters.push_back(b + 32);
        // Windows-1252's letters: S, Z and s, z with caron, OE and oe, Y with diaeresis, florin.
        for (int b : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F})
            letters.push_back(b);
        // Code page 437 has accented letters at 0xA0 to 0xA5, and box pieces where Latin-1 has
        // letters. The other fonts take 0xC0 to 0xFF, less the multiplication sign 0xD7 and the
        // division sign 0xF7.
        if (font == F16X22) {
            for (int b = 0xA0; b <= 0xA5; b++)
                letters.push_back(b);
        } else {
            for (int b = 0xC0; b <= 0xFF; b++)
                if (b != 0xD7 && b != 0xF7)
                    letters.push_back(b);
        }
        // Starting j at i + 1 compares a pair once and no letter with itself: 66 letters of F16X22
        // make 2145 pairs, the 122 of another font 7381. Whole cells are compared, so the same
        // shape one row lower counts as different.
        for (size_t i = 0; i < letters.size(); i++)
            for (size_t j = i + 1; j < letters.size(); j++)
                EXPECT_NE(table_glyph(font, letters[i]), table_glyph(font, letters[j]))
                    << font_table[font].name << ": bytes 0x" << std::hex << letters[i] << " and 0x"
                    << letters[j];
    }
}

// A box-drawing piece: the edges its lines reach, 1 single, 2 double.
struct box_piece {
    int byte;
    // 0 means that the edge must stay blank. The values also index straight in check_box_pieces,
    // so nothing above 2 may appear.
    int up, down, left, right;
};

// The pieces of each layout, by their Unicode meaning.
const box_piece BOX_6X10[] = {
    {0x0B, 1, 0, 1, 0}, {0x0C, 0, 1, 1, 0}, {0x0D, 0, 1, 0, 1}, {0x0E, 1, 0, 0, 1},
    {0x0F, 1, 1, 1, 1}, {0x12, 0, 0, 1, 1}, {0x15, 1, 1, 0, 1}, {0x16, 1, 1, 1, 0},
    {0x17, 1, 0, 1, 1}, {0x18, 0, 1, 1, 1}, {0x19, 1, 1, 0, 0},
};
// Covers 0xB3 to 0xDA without a gap. Byte 0xB5, for example, has a single line up and down, a
// double arm to the left and nothing to the right.
const box_piece BOX_CP437[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
    {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
    {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
    {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
    {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
    {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
    {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// Gives a column as a string from top to bottom, so that a side edge can be compared like a row. x
// must lie inside the picture.
std::string column(const picture& p, int x)
{
    std::string s;
    for (const std::string& row : p)
        s += row[(size_t)x];
    return s;
}

std::string blank_like(const std::string& s)
{
    return std::string(s.size(), '.');
}

// Each piece reaches exactly the edges of its arms, where the straight lines
// of the same kind cross them, so neighbouring cells join without gaps.
void check_box_pieces(int font, const box_piece* pieces, int count, int h1, int v1, int h2, int v2)
{
    // h1 and v1 are the bytes of the single horizontal and vertical lines, h2 and v2 those of the
    // double ones. A negative h2 means there are no double lines; then no piece may use 2, because
    // straight[2] stays empty. straight[0] is empty too but is not read, as an arm of 0 is
    // compared with blank_like.
    const font_desc& f = font_table[font];
    picture straight[3][2]; // [kind][0: horizontal line, 1: vertical line]
    straight[1][0] = table_glyph(font, h1);
    straight[1][1] = table_glyph(font, v1);
    if (h2 >= 0) {
        straight[2][0] = table_glyph(font, h2);
        straight[2][1] = table_glyph(font, v2);
    }
    for (int i = 0; i < count; i++) {
        const box_piece& piece = pieces[i];
        SCOPED_TRACE(std::string(f.name) + " byte " + std::to_string(piece.byte));
        picture g = table_glyph(font, piece.byte);
        std::string left = column(g, 0), right = column(g, f.width - 1);
        std::string top = g[0], bottom = g[(size_t)f.height - 1];
        // For 0xB5 in F16X22 the left column must equal that of 0xCD, the right column must be
        // blank, and the top and bottom rows must equal those of 0xB3. Comparing with the straight
        // line fixes both the place and the thickness of an arm.
        EXPECT_EQ(left, piece.left ? column(straight[piece.left][0], 0) : blank_like(left)) << show(g);
        EXPECT_EQ(right, piece.right ? column(straight[piece.right][0], f.width - 1) : blank_like(right))
            << show(g);
        EXPECT_EQ(top, piece.up ? straight[piece.up][1][0] : blank_like(top)) << show(g);
        EXPECT_EQ(bottom, piece.down ? straight[piece.down][1][(size_t)f.height - 1] : blank_like(bottom))
            << show(g);
    }
}

TEST(FontTables, BoxPiecesJoinTheirNeighbours)
{
    check_box_pieces(F6X10, BOX_6X10, (int)(sizeof BOX_6X10 / sizeof BOX_6X10[0]), 0x12, 0x19, -1, -1);
    check_box_pieces(F16X22, BOX_CP437, (int)(sizeof BOX_CP437 / sizeof BOX_CP437[0]), 0xC4, 0xB3, 0xCD,
                     0xBA);
    // The straight lines themselves run edge to edge, and the double ones are two lines.
    EXPECT_EQ(crop(table_glyph(F16X22, 0xC4))[0], std::string(16, '#'));
    picture dbl = crop(table_glyph(F16X22, 0xCD));
    // The first and last rows of a crop have ink, so a blank row inside it must lie between two
    // lines. That takes at least three rows.
    EXPECT_GE(dbl.size(), 3u);
    EXPECT_NE(std::find(dbl.begin(), dbl.end(), std::string(16, '.')), dbl.end());
}

// Marks that Windows-1252 text is full of, each told from the ASCII mark it
// could pass for and from its neighbours: quotes, dashes, the ellipsis. Two
// sources draw a pair alike by design, and that is kept: misc-fixed 6x10's
// en dash is its hyphen, Terminus's low single quote its comma.
TEST(FontTables, WindowsPunctuationCanBeToldApart)
{
    const int marks[] = {0x82, 0x84, 0x85, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
                         0x97, 0x9B, '\'', '"',  ',',  '-',  '.',  '<',  '>'};
    struct pair {
        int font, a, b;
    };
    // The order within an entry does not matter, as the loop tries both. Pairs are compared with
    // the smaller byte first, so '-' (0x2D) comes before 0x96 and it is the swapped test that
    // matches.
    const pair alike[] = {{F6X10, 0x96, '-'}, {F16X22, 0x82, ','}};
    for (int font = 0; font < FONT_COUNT; font++) {
        for (int a : marks) {
            for (int b : marks) {
                bool by_design = false;
                for (const pair& p : alike)
                    by_design =
                        by_design || (p.font == font && ((p.a == a && p.b == b) || (p.a == b && p.b == a)));
                // Takes a pair once and skips a mark paired with itself: 19 marks give 171 pairs
                // per font, less those alike by design.
                if (a < b && !by_design) {
                    EXPECT_NE(table_glyph(font, a), table_glyph(font, b))
                        << font_table[font].name << ": bytes 0x" << std::hex << a << " and 0x" << b;
                }
            }
        }
    }
}

// Characters the 8- and 14-row faces lack come from the 16-row face of the
// same design, placed against the face's own glyphs: the ellipsis's dots on
// the period's rows, the daggers within the capitals' height.
TEST(FontTables, StandInsSitWhereTheFaceWritesThem)
{
    for (int font : FAMILY) {
        SCOPED_TRACE(font_table[font].name);
        picture period = table_glyph(font, '.'), ellipsis = table_glyph(font, 0x85);
        // A row must have ink in both glyphs or in neither, which puts the dots at the period's
        // height. The ink count then asks for three times the period's pixels.
        for (size_t y = 0; y < period.size(); y++)
            EXPECT_EQ(period[y].find('#') == std::string::npos, ellipsis[y].find('#') == std::string::npos)
                << "row " << y << show(ellipsis);
        EXPECT_EQ(ink(ellipsis), 3 * ink(period));
        picture capital = table_glyph(font, 'H');
        for (int b : {0x86, 0x87}) {
            picture dagger = table_glyph(font, b);
            // Equal height alone would let the dagger sit too high or too low. Together with the
            // loop, which forbids ink in rows where the H has none, it ties the dagger to the H's
            // top and bottom rows.
            EXPECT_EQ(crop(dagger).size(), crop(capital).size()) << show(dagger);
            for (size_t y = 0; y < capital.size(); y++) {
                if (capital[y].find('#') == std::string::npos) {
                    EXPECT_EQ(dagger[y].find('#'), std::string::npos) << "row " << y << show(dagger);
                }
            }
        }
        // The double dagger keeps two bars.
        picture bars = crop(table_glyph(font, 0x87));
        // Counts rows of more than two pixels, but a row equal to the one above belongs to the
        // same bar. Rows of 2, 6, 6, 2, 6 and 2 pixels count as two bars if the adjoining sixes
        // are alike. The test y == 0 comes first so that no row before the first is read.
        int wide_rows = 0;
        for (size_t y = 0; y < bars.size(); y++)
            wide_rows += ink(picture{bars[y]}) > 2 && (y == 0 || bars[y] != bars[y - 1]);
        EXPECT_EQ(wide_rows, 2) << show(bars);
    }
}

// Share of set pixels of a glyph, in percent.
int coverage(int font, int byte)
{
    const font_desc& f = font_table[font];
    // Multiplies before dividing and rounds down: 31 of 60 pixels give 51. So 100 means that every
    // pixel is set, while 50 in a 16x22 cell stands for 176 to 179 of its 352 pixels.
    return 100 * ink(table_glyph(font, byte)) / (f.width * f.height);
}

TEST(FontTables, ShadesAndBlocks)
{
    struct shade {
        int font;
        int byte;
        int lo;
        int hi;
    };
    // Both bounds are inclusive percentages. Shades get a range, as their dot pattern is free;
    // blocks have equal bounds, which demand that very value from coverage.
    const shade shades[] = {
        {F16X22, 0xB0, 15, 35},   {F16X22, 0xB1, 40, 60}, {F16X22, 0xB2, 65, 85},
        {F16X22, 0xDB, 100, 100}, {F16X22, 0xDC, 50, 50}, {F16X22, 0xDD, 50, 50},
        {F16X22, 0xDE, 50, 50},   {F16X22, 0xDF, 50, 50}, {F6X10, 0x02, 40, 60},
    };
    for (const shade& s : shades) {
        SCOPED_TRACE(std::string(font_table[s.font].name) + " byte " + std::to_string(s.byte));
        EXPECT_GE(coverage(s.font, s.byte), s.lo);
        EXPECT_LE(coverage(s.font, s.byte), s.hi);
    }
    for (int font : FAMILY) {
        SCOPED_TRACE(font_table[font].name);
        const font_desc& f = font_table[font];
        // The strict comparisons put the shades in order of darkness, 0x00, 0x02, 0x03, and keep
        // the darkest below the full block at 0x04.
        EXPECT_LT(coverage(font, 0x00), coverage(font, 0x02));
        EXPECT_LT(coverage(font, 0x02), coverage(font, 0x03));
        EXPECT_LT(coverage(font, 0x03), 100);
        EXPECT_EQ(coverage(font, 0x04), 100);
        picture upper = table_glyph(font, 0x05), lower = table_glyph(font, 0x06);
        const std::string full(8, '#'), empty(8, '.');
        for (int y = 0; y < f.height; y++) {
            // With 14 rows the upper half is rows 0 to 6 and the lower half rows 7 to 13. Both
            // glyphs are checked in each row, so the halves neither overlap nor leave a gap when
            // stacked.
            bool top_half = y < f.height / 2;
            EXPECT_EQ(upper[(size_t)y], top_half ? full : empty) << y;
            EXPECT_EQ(lower[(size_t)y], top_half ? empty : full) << y;
        }
        // The four quadrants together are the full block, each a quarter.
        for (int b = 0x13; b <= 0x16; b++)
            EXPECT_EQ(coverage(font, b), 25) << b;
    }
}

} // namespace
