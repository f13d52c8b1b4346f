// The PCF and PSF decoders, on font files made here: PSF files written byte
// by byte, PCF files made by the X11 font compiler in each of its bit orders,
// byte orders and paddings, and broken files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tools/fontgen/font_source.h"

namespace {

// Owns one scratch directory: made with the object, removed by the destructor. The destructor also
// runs when an ASSERT macro returns early, so clean-up does not depend on the test passing. A copy
// would remove the same path twice.
struct temp_dir {
    std::string path = tmp_dir_make("fontsrc");
    ~temp_dir()
    {
        tmp_dir_remove(path);
    }
};

bool gz_write(const std::string& path, const std::string& bytes)
{
    gzFile f = gzopen(path.c_str(), "wb");
    if (!f)
        return false;
    int n = gzwrite(f, bytes.data(), (unsigned)bytes.size());
    // gzclose writes out buffered data and can itself fail. It stands first in the condition so
    // that the file is closed even when gzwrite took too few bytes. n counts bytes before
    // compression, hence the comparison with the input size.
    return gzclose(f) == Z_OK && n == (int)bytes.size();
}

// Appends the low byte first, whatever the host's byte order: 0x2592 becomes 0x92, 0x25.
void put16(std::string& s, unsigned v)
{
    s += (char)(v & 0xFF);
    s += (char)(v >> 8);
}

void put32(std::string& s, unsigned v)
{
    for (int i = 0; i < 4; i++)
        s += (char)((v >> (8 * i)) & 0xFF);
}

// A PSF1 font of 256 glyphs, 8x4: glyph 1 shows U+2592 and, as a second
// choice, U+2591; glyph 2 only a sequence; glyph 'A' shows U+0041.
std::string psf1_font()
{
    // The PSF1 header: two magic bytes, a mode byte announcing the Unicode table, and the bytes
    // per glyph. That last number is also the height, since a PSF1 row is one byte.
    std::string s = {0x36, 0x04, 0x02, 0x04};
    for (int g = 0; g < 256; g++) {
        unsigned char rows[4] = {0, 0, 0, 0};
        if (g == 1) {
            // The highest bit is the leftmost pixel: 0x81 sets columns 0 and 7, 0x42 columns 1 and
            // 6, 0x24 columns 2 and 5, 0x18 columns 3 and 4.
            rows[0] = 0x81;
            rows[1] = 0x42;
            rows[2] = 0x24;
            rows[3] = 0x18;
        } else if (g == 'A') {
            rows[0] = 0xF0;
            rows[3] = 0x0F;
        }
        s.append(reinterpret_cast<char*>(rows), 4);
    }
    // Table entries belong to glyphs by position, so a glyph that shows no character still writes
    // its 0xFFFF terminator. Without it the later entries would shift to the wrong glyphs.
    for (int g = 0; g < 256; g++) {
        if (g == 1) {
            put16(s, 0x2592);
            put16(s, 0x2591);
        } else if (g == 2) {
            // 0xFFFE opens a sequence: U+0045 followed by U+0301 is one combined character, and
            // neither may be found alone through this glyph.
            put16(s, 0xFFFE);
            put16(s, 0x0045);
            put16(s, 0x0301);
        } else if (g == 'A') {
            put16(s, 0x0041);
        }
        put16(s, 0xFFFF);
    }
    return s;
}

TEST(PsfRead, Psf1GlyphsAndUnicodeTable)
{
    temp_dir dir;
    for (int compressed = 0; compressed < 2; compressed++) {
        SCOPED_TRACE(compressed ? "gzip" : "plain");
        std::string path = dir.path + (compressed ? "/f.psf.gz" : "/f.psf");
        ASSERT_TRUE(compressed ? gz_write(path, psf1_font()) : file_write(path, psf1_font()));
        src_font f;
        std::string error;
        ASSERT_EQ(src_load_psf(path.c_str(), f, error), 0) << error;
        EXPECT_EQ(f.width, 8);
        EXPECT_EQ(f.height, 4);
        EXPECT_EQ(f.glyph_count, 256);
        EXPECT_EQ(src_find(f, 0x2592), 1);
        EXPECT_EQ(src_find(f, 0x2591), 1);
        EXPECT_EQ(src_find(f, 0x41), 'A');
        EXPECT_EQ(src_find(f, 0x0301), -1) << "code points of a sequence are not characters of their own";
        EXPECT_EQ(src_find(f, 0x45), -1);
        // The first code point listed for a glyph is its primary one and a later one is secondary,
        // though src_find leads to glyph 1 from both.
        EXPECT_FALSE(src_is_secondary(f, 0x2592));
        EXPECT_TRUE(src_is_secondary(f, 0x2591));
        // Glyph 1 is an X: row r has pixels r and 7 - r.
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(src_pixel(f, 1, x, y), x == y || x == 7 - y) << x << "," << y;
        EXPECT_EQ(src_pixel(f, 'A', 0, 0), 1);
        EXPECT_EQ(src_pixel(f, 'A', 4, 0), 0);
        EXPECT_EQ(src_pixel(f, 'A', 7, 3), 1);
        EXPECT_EQ(src_pixel(f, 'A', 8, 3), 0) << "outside the cell";
    }
}

// A PSF2 font of three 10x5 glyphs with a UTF-8 table.
std::string psf2_font(unsigned claimed_glyphs)
{
    // The casts are needed because values above 0x7F do not fit a signed char and a braced list
    // refuses narrowing. claimed_glyphs goes into the header alone: the body holds three glyphs
    // whatever it says.
    std::string s = {(char)0x72, (char)0xb5, (char)0x4a, (char)0x86};
    // Version, header size, flags, glyph count, bytes per glyph, height and width. The magic and
    // these seven fields make the 32 bytes given as header size; a glyph takes 10 bytes because 10
    // pixels need 2 bytes in each of 5 rows.
    put32(s, 0);
    put32(s, 32);
    put32(s, 1);
    put32(s, claimed_glyphs);
    put32(s, 10);
    put32(s, 5);
    put32(s, 10);
    for (int g = 0; g < 3; g++) {
        for (int y = 0; y < 5; y++) {
            // Glyph g has pixel column 9 - g... set on every row, and column 0 on row 0.
            unsigned bits = (1u << (15 - (9 - g))) | (y == 0 ? 0x8000u : 0);
            // The high byte goes first, as bit 15 is the leftmost pixel. Glyph 0 sets column 9,
            // which is bit 6, so its row 0 is 0x80, 0x40. Glyph 2 sets column 7, the last bit of
            // the first byte, so the glyphs cover both sides of the byte boundary.
            s += (char)(bits >> 8);
            s += (char)(bits & 0xFF);
        }
    }
    // 0xFF ends a glyph's entry and 0xFE opens a sequence. Neither byte occurs in UTF-8, so they
    // cannot be taken for text.
    s += "A";
    s += (char)0xFF;
    s += "\xC3\xA9\xE2\x82\xAC"; // e-acute, euro
    s += (char)0xFF;
    s += (char)0xFE;
    s += "e\xCC\x81"; // a sequence only
    s += (char)0xFF;
    return s;
}

TEST(PsfRead, Psf2WideGlyphsAndUtf8Table)
{
    temp_dir dir;
    std::string path = dir.path + "/f.psfu.gz";
    ASSERT_TRUE(gz_write(path, psf2_font(3)));
    src_font f;
    std::string error;
    ASSERT_EQ(src_load_psf(path.c_str(), f, error), 0) << error;
    EXPECT_EQ(f.width, 10);
    EXPECT_EQ(f.height, 5);
    EXPECT_EQ(src_find(f, 'A'), 0);
    EXPECT_EQ(src_find(f, 0xE9), 1);
    EXPECT_EQ(src_find(f, 0x20AC), 1);
    EXPECT_TRUE(src_is_secondary(f, 0x20AC));
    EXPECT_EQ(src_find(f, 'e'), -1);
    EXPECT_EQ(src_find(f, 0x301), -1);
    for (int g = 0; g < 3; g++)
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 10; x++)
                EXPECT_EQ(src_pixel(f, g, x, y), x == 9 - g || (x == 0 && y == 0))
                    << g << ":" << x << "," << y;
}

TEST(FontRead, BrokenFilesAreRefused)
{
    temp_dir dir;
    struct broken {
        const char* name;
        std::string bytes;
        int pcf;
    };
    std::string psf2_short = psf2_font(300);             // claims more glyphs than it holds
    // The 4 header bytes leave 496 for glyphs, enough for 124 of the 256.
    std::string psf1_short = psf1_font().substr(0, 500); // glyphs cut off
    // The octal escape \1 ends before the f; a hexadecimal one would take f and c as further
    // digits.
    std::string pcf_huge = std::string("\1fcp", 4);
    put32(pcf_huge, 1000000); // absurd table count
    std::string pcf_tables = std::string("\1fcp", 4);
    put32(pcf_tables, 1);
    put32(pcf_tables, 1 << 2); // a metrics table ...
    put32(pcf_tables, 0);
    put32(pcf_tables, 4096); // ... reaching past the end
    // Offset 24 is the very end of the file: 4 magic bytes, 4 for the count and one entry of 16.
    // The claimed 4096 bytes therefore lie wholly outside.
    put32(pcf_tables, 24);
    const broken cases[] = {
        {"empty.psf", "", 0},
        {"garbage.psf", "this is not a font at all", 0},
        {"short2.psf", psf2_short, 0},
        {"short1.psf", psf1_short, 0},
        {"empty.pcf", "", 1},
        {"garbage.pcf", "\1fcp", 1},
        {"huge.pcf", pcf_huge, 1},
        {"tables.pcf", pcf_tables, 1},
        {"psf-as-pcf.pcf", psf1_font(), 1},
    };
    for (const broken& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.path + "/" + c.name;
        ASSERT_TRUE(file_write(path, c.bytes));
        // Fresh for each case, so that a message left by an earlier file cannot satisfy the check
        // for a non-empty error.
        src_font f;
        std::string error;
        int status = c.pcf ? src_load_pcf(path.c_str(), f, error) : src_load_psf(path.c_str(), f, error);
        EXPECT_NE(status, 0);
        EXPECT_FALSE(error.empty());
    }
    src_font f;
    std::string error;
    EXPECT_NE(src_load_psf((dir.path + "/none.psf").c_str(), f, error), 0);
    EXPECT_NE(error.find("none.psf"), std::string::npos);
}

TEST(FontRead, DamagedRealFontsAreReadSafely)
{
    // Every damage either decodes or is refused; under the sanitizers no
    // read may leave the file's bytes.
    temp_dir dir;
    const char* const files[] = {"/usr/share/fonts/X11/misc/6x10.pcf.gz",
                                 "/usr/share/consolefonts/Uni2-VGA8.psf.gz",
                                 "/usr/share/consolefonts/Uni2-TerminusBold24x12.psf.gz"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::vector<unsigned char> data;
        std::string error;
        ASSERT_EQ(src_read_file(file, data, error), 0) << error;
        bool pcf = std::string(file).find(".pcf") != std::string::npos;
        std::string path = dir.path + "/damaged";
        // The fixed seed, set again for each file, repeats the same damage in every run, so a
        // failing round can be reproduced.
        unsigned seed = 12345;
        for (int round = 0; round < 120; round++) {
            std::string bytes(data.begin(), data.end());
            if (round % 3 == 0) {
                // Multiplying before dividing keeps the fraction: round 0 writes an empty file,
                // round 60 half of it, and round 117, the last cut, 97.5 percent.
                bytes.resize(bytes.size() * (size_t)round / 120); // cut short
            } else {
                for (int k = 0; k < 8; k++) {
                    seed = seed * 1103515245u + 12345u;
                    // Rounds 1, 4, 7 and so on hit the front, where the header lies: a 16000-byte
                    // file is damaged within its first 1064 bytes. Rounds 2, 5, 8 and so on hit
                    // anywhere. The shift drops the low bits, the least random ones of such a
                    // generator.
                    size_t at = (seed >> 8) % (round % 3 == 1 ? 64 + bytes.size() / 16 : bytes.size());
                    bytes[at] = (char)(seed >> 24);
                }
            }
            ASSERT_TRUE(file_write(path, bytes));
            src_font f;
            int status = pcf ? src_load_pcf(path.c_str(), f, error) : src_load_psf(path.c_str(), f, error);
            if (status == 0) {
                // A damaged file that still loads must be consistent: one entry in pixels for each
                // position of each glyph, and no code mapped past the last glyph. The cast comes
                // first so that the product is computed in size_t and not in int.
                EXPECT_EQ(f.pixels.size(), (size_t)f.glyph_count * f.width * f.height);
                for (const auto& entry : f.by_code)
                    ASSERT_LT(entry.second, f.glyph_count);
            }
        }
    }
}

// One glyph of the BDF test font: its bounding box and rows, leftmost pixel first.
struct bdf_glyph {
    unsigned code;
    int w, h, xoff, yoff; // BBX: size and offset from the origin on the baseline
    std::vector<std::string> rows;
};

const int BDF_WIDTH = 12, BDF_ASCENT = 8, BDF_DESCENT = 2;

// Widths of 12, 9 and 7 pixels give rows of two, two and one bytes. The first glyph fills the
// cell; the other two boxes are smaller, so they also test how a glyph is placed.
const bdf_glyph BDF_GLYPHS[] = {
    {0x41,
     12,
     10,
     0,
     -2,
     {"#..........#", ".##......##.", "..#.####.#..", "...##..##...", "....#..#....", "#.#.#..#.#.#",
      "###########.", ".#.#.#.#.#.#", "#...........", "...........#"}},
    {0x67, 9, 4, 3, -2, {"#.......#", ".#######.", "##.....##", "..#...#.."}},
    {0x2592, 7, 3, 2, 1, {"#.#.#.#", ".#.#.#.", "#.#.#.#"}},
};

std::string bdf_font()
{
    std::string s = "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--10-100-75-75-c-120-iso10646-1\n";
    s += "SIZE 10 75 75\nFONTBOUNDINGBOX 12 10 0 -2\n";
    s += "STARTPROPERTIES 4\nFONT_ASCENT 8\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING "
         "\"1\"\nENDPROPERTIES\n";
    s += "CHARS 3\n";
    for (const bdf_glyph& g : BDF_GLYPHS) {
        char head[200];
        std::snprintf(head, sizeof head,
                      "STARTCHAR u%04X\nENCODING %u\nSWIDTH 1000 0\nDWIDTH 12 0\nBBX %d %d %d %d\nBITMAP\n",
                      g.code, g.code, g.w, g.h, g.xoff, g.yoff);
        s += head;
        for (const std::string& row : g.rows) {
            unsigned bits = 0;
            int bytes = (g.w + 7) / 8;
            // Pads the row on the right with zero bits to whole bytes: "#.......#" is 9 wide,
            // takes 16 bits and prints as 8080. The test x < g.w comes first so that padding
            // columns never index the row.
            for (int x = 0; x < bytes * 8; x++)
                bits = (bits << 1) | (x < g.w && row[(size_t)x] == '#');
            char hex[16];
            std::snprintf(hex, sizeof hex, "%0*X\n", bytes * 2, bits);
            s += hex;
        }
        s += "ENDCHAR\n";
    }
    s += "ENDFONT\n";
    return s;
}

TEST(PcfRead, EveryLayoutOfTheFontCompilerDecodesAlike)
{
    if (std::system("command -v bdftopcf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "bdftopcf (Debian package xfonts-utils) is not installed";
    temp_dir dir;
    std::string bdf = dir.path + "/t.bdf";
    ASSERT_TRUE(file_write(bdf, bdf_font()));
    // Glyph padding, scan unit, byte order and bit order of the PCF file.
    // (Files whose byte and bit orders differ are left out: this compiler
    // writes their bitmaps garbled.)
    const char* const layouts[] = {"-p1 -u1 -m -M", "-p4 -u4 -l -L", "-p2 -u1 -l -L", "-p4 -u4 -m -M",
                                   "-p2 -u2 -m -M", "-p4 -u2 -l -L", "-p4 -u1 -m -M", "-p1 -u1 -l -L"};
    for (const char* flags : layouts) {
        SCOPED_TRACE(flags);
        std::string pcf = dir.path + "/t.pcf";
        std::string command = std::string("bdftopcf ") + flags + " -o " + pcf + " " + bdf;
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (int compressed = 0; compressed < 2; compressed++) {
            std::string path = pcf;
            if (compressed) {
                path += ".gz";
                ASSERT_TRUE(gz_write(path, file_read(pcf)));
            }
            src_font f;
            std::string error;
            ASSERT_EQ(src_load_pcf(path.c_str(), f, error), 0) << error;
            EXPECT_EQ(f.width, BDF_WIDTH);
            EXPECT_EQ(f.height, BDF_ASCENT + BDF_DESCENT);
            EXPECT_EQ(f.ascent, BDF_ASCENT);
            EXPECT_EQ(f.charset, "ISO10646-1");
            for (const bdf_glyph& g : BDF_GLYPHS) {
                int index = src_find(f, g.code);
                ASSERT_GE(index, 0) << std::hex << g.code;
                // The box's bottom row lies yoff rows above the baseline.
                int top = BDF_ASCENT - (g.yoff + g.h);
                for (int y = 0; y < f.height; y++) {
                    for (int x = 0; x < f.width; x++) {
                        // Turns cell coordinates into box coordinates. For U+0067 top is 8 - (-2 +
                        // 4) = 6, so cell pixel 3,6 is box pixel 0,0. The range tests guard the
                        // lookup and make pixels outside the box expect 0.
                        int gx = x - g.xoff, gy = y - top;
                        int want = gx >= 0 && gy >= 0 && gx < g.w && gy < g.h &&
                                   g.rows[(size_t)gy][(size_t)gx] == '#';
                        EXPECT_EQ(src_pixel(f, index, x, y), want)
                            << std::hex << g.code << std::dec << " at " << x << "," << y;
                    }
                }
            }
            EXPECT_EQ(src_find(f, 0x42), -1);
        }
    }
}

} // namespace
