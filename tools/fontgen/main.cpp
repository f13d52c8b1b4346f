// Bootstrap converter: writes empty glyph tables (glyph 1 a solid box) until
// the real converter lands.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 1;
    // Bytes per glyph: height times the bytes in a row, so 16x22 needs 2 * 22 = 44.
    struct { const char* name; int bytes; } fonts[] = {
        {"6x10", 10}, {"8x8_1", 8}, {"8x8", 8}, {"8x10", 10},
        {"8x12", 12}, {"8x14", 14}, {"8x16", 16}, {"16x22", 44}};
    std::fprintf(f, "#include \"display/font_glyphs.h\"\n");
    for (auto& font : fonts) {
        std::fprintf(f, "const unsigned char font_glyphs_%s[256 * %d] = {", font.name, font.bytes);
        // Dividing by the glyph size gives the glyph index: for 6x10, bytes 10..19 belong to glyph
        // 1.
        for (int i = 0; i < 256 * font.bytes; i++)
            std::fprintf(f, "%s", (i / font.bytes == 1 || i / font.bytes == 'A') ? "0xff," : "0,");
        std::fprintf(f, "};\n");
    }
    // Closing flushes buffered output, so a late write failure shows up here.
    return std::fclose(f) == 0 ? 0 : 1;
}
