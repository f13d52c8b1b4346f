// Decoders of the two bitmap font formats the Debian font packages ship:
// PCF (X11 fonts, xfonts-base) and PSF1/PSF2 (console fonts,
// console-setup-linux). Each glyph is drawn into the font's cell so that
// later fitting works on plain pixel grids.
#include "tools/fontgen/font_source.h"

#include <zlib.h>
#include <cstring>

// gzread passes uncompressed files through unchanged, so one path serves both kinds. An empty file
// counts as an error, and `data` may hold a partial file after a read error.
int src_read_file(const char* path, std::vector<unsigned char>& data, std::string& error)
{
    data.clear();
    gzFile f = gzopen(path, "rb");
    if (!f) {
        error = std::string("cannot open ") + path;
        return 1;
    }
    unsigned char buf[65536];
    for (;;) {
        // gzread returns the number of bytes delivered, 0 at the end and a negative value on
        // failure, so the three cases are told apart here.
        int n = gzread(f, buf, sizeof buf);
        if (n < 0) {
            error = std::string("cannot read ") + path;
            gzclose(f);
            return 1;
        }
        if (n == 0)
            break;
        data.insert(data.end(), buf, buf + n);
    }
    gzclose(f);
    if (data.empty()) {
        error = std::string(path) + " is empty";
        return 1;
    }
    return 0;
}

int src_find(const src_font& font, uint32_t code)
{
    auto it = font.by_code.find(code);
    return it == font.by_code.end() ? -1 : it->second;
}

int src_is_secondary(const src_font& font, uint32_t code)
{
    int index = src_find(font, code);
    // src_load_pcf leaves first_code empty, so this test makes the answer 0 for PCF fonts as well
    // as for code points that are not found.
    if (index < 0 || (size_t)index >= font.first_code.size())
        return 0;
    return font.first_code[(size_t)index] != code;
}

int src_pixel(const src_font& font, int index, int x, int y)
{
    if (index < 0 || index >= font.glyph_count || x < 0 || y < 0 || x >= font.width || y >= font.height)
        return 0;
    // Glyphs lie one after another, row by row. In an 8x16 font, glyph 2 at (3, 5) is at (2 * 16 +
    // 5) * 8 + 3 = 299.
    return font.pixels[((size_t)index * font.height + y) * font.width + x];
}

// ---- PCF -------------------------------------------------------------------

enum {
    PCF_PROPERTIES = 1 << 0,
    PCF_ACCELERATORS = 1 << 1,
    PCF_METRICS = 1 << 2,
    PCF_BITMAPS = 1 << 3,
    PCF_BDF_ENCODINGS = 1 << 5,
    PCF_BDF_ACCELERATORS = 1 << 8,
};
// Leaves out the low byte of a format word, which holds byte order, bit order and padding, so that
// the table's variant can be compared alone.
const uint32_t PCF_FORMAT_MASK = 0xFFFFFF00u;
[[maybe_unused]] const uint32_t PCF_DEFAULT_FORMAT = 0x000u;
[[maybe_unused]] const uint32_t PCF_ACCEL_W_INKBOUNDS = 0x100u;
const uint32_t PCF_COMPRESSED_METRICS = 0x100u;

// A bounds-checked reader over one table of the file, in the table's byte order.
struct pcf_cursor {
    const std::vector<unsigned char>* data; // the whole file
    size_t pos;                             // next byte to read
    size_t end;                             // end of the table
    bool msb;                               // multi-byte values are big-endian
    bool bad;                               // a read ran past the table
};

// Does no bounds check: the caller must have made sure that four bytes exist at `pos`.
static uint32_t pcf_u32_le(const std::vector<unsigned char>& d, size_t pos)
{
    return (uint32_t)d[pos] | ((uint32_t)d[pos + 1] << 8) | ((uint32_t)d[pos + 2] << 16) |
           ((uint32_t)d[pos + 3] << 24);
}

// A failed read sets `bad`, and from then on reads return 0 without moving. Callers can thus read
// a whole group of values and test once at the end. The bytes 01 02 give 0x0102 in big-endian
// order and 0x0201 otherwise.
static uint32_t pcf_read(pcf_cursor& c, int bytes)
{
    if (c.bad || c.pos + bytes > c.end) {
        c.bad = true;
        return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) {
        uint32_t b = (*c.data)[c.pos + i];
        v |= c.msb ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
    }
    c.pos += bytes;
    return v;
}

static int32_t pcf_i32(pcf_cursor& c)
{
    return (int32_t)pcf_read(c, 4);
}
static int pcf_i16(pcf_cursor& c)
{
    // The narrowing cast restores the sign: 0xFFFF becomes -1.
    return (int16_t)pcf_read(c, 2);
}
static int pcf_u16(pcf_cursor& c)
{
    // Stays unsigned so that the encoding table's 0xFFFF entry arrives as 65535 and not as -1.
    return (int)pcf_read(c, 2);
}
static int pcf_u8(pcf_cursor& c)
{
    return (int)pcf_read(c, 1);
}

// One entry of the file's table of contents.
struct pcf_table {
    uint32_t type;   // PCF_* table kind
    uint32_t format; // byte order, bit order, padding and variant bits
    size_t offset;   // start in the file
    size_t size;     // length in bytes
};

// Per-glyph metrics, as X11 keeps them.
struct pcf_metrics {
    int left;    // left side bearing
    int right;   // right side bearing
    int advance; // character width
    int ascent;  // rows above the baseline
    int descent; // rows below the baseline
};

// Opens a table for reading: checks its format word and byte order.
static int pcf_open_table(const std::vector<unsigned char>& data, const std::vector<pcf_table>& tables,
                          uint32_t type, pcf_cursor& c, uint32_t& format)
{
    for (const pcf_table& t : tables) {
        if (t.type != type)
            continue;
        // Checks the range once here, so the cursor's own limit is enough for later reads. Four
        // bytes are the least a table needs for its format word.
        if (t.offset + t.size > data.size() || t.size < 4)
            return 1;
        // The format word is little-endian whatever the table's own order. Its bit 2 then selects
        // the order for the values that follow.
        format = pcf_u32_le(data, t.offset);
        c.data = &data;
        c.pos = t.offset + 4;
        c.end = t.offset + t.size;
        c.msb = (format & 4) != 0;
        c.bad = false;
        return 0;
    }
    return 1;
}

static void pcf_read_metric(pcf_cursor& c, bool compressed, pcf_metrics& m)
{
    if (compressed) {
        // Compressed metrics are single bytes biased by 0x80: 0x85 means 5 and 0x7E means -2. The
        // fields must be read in file order.
        m.left = pcf_u8(c) - 0x80;
        m.right = pcf_u8(c) - 0x80;
        m.advance = pcf_u8(c) - 0x80;
        m.ascent = pcf_u8(c) - 0x80;
        m.descent = pcf_u8(c) - 0x80;
    } else {
        m.left = pcf_i16(c);
        m.right = pcf_i16(c);
        m.advance = pcf_i16(c);
        m.ascent = pcf_i16(c);
        m.descent = pcf_i16(c);
        // The value is not used, but it has to be consumed or the next glyph's metrics would start
        // two bytes early.
        pcf_u16(c); // attributes
    }
}

// Reads the string properties the fitting needs (charset) and the ascent.
static void pcf_read_properties(const std::vector<unsigned char>& data, const std::vector<pcf_table>& tables,
                                src_font& font, int& prop_ascent, int& prop_descent)
{
    pcf_cursor c;
    uint32_t format;
    // -1 stands for a missing property. If no accelerator table supplies the values either,
    // src_load_pcf rejects the font for its negative ascent or descent.
    prop_ascent = prop_descent = -1;
    if (pcf_open_table(data, tables, PCF_PROPERTIES, c, format))
        return;
    int n = pcf_i32(c);
    // Limits the count before it sizes the vector. Properties are optional, so a return from here
    // on leaves the charset empty without an error.
    if (n < 0 || n > 10000)
        return;
    struct prop {
        int name;
        int is_string;
        int32_t value;
    };
    std::vector<prop> props((size_t)n);
    for (prop& p : props) {
        p.name = pcf_i32(c);
        p.is_string = pcf_u8(c);
        p.value = pcf_i32(c);
    }
    // Records are 9 bytes long and the list is padded to a multiple of 4. Five records take 45
    // bytes, and 4 - (5 & 3) = 3 more reach 48.
    if (n & 3)
        c.pos += 4 - (n & 3);
    int string_size = pcf_i32(c);
    // Covers the records read above as well, since `bad` stays set. The string block must fit in
    // the table before a pointer into it is formed.
    if (c.bad || string_size < 0 || c.pos + (size_t)string_size > c.end)
        return;
    const char* strings = reinterpret_cast<const char*>(&data[c.pos]);
    // An offset outside the string block yields an empty string, and strnlen stops at the block's
    // end if the last string has no terminator.
    auto str_at = [&](int32_t off) -> std::string {
        if (off < 0 || off >= string_size)
            return std::string();
        size_t len = strnlen(strings + off, (size_t)(string_size - off));
        return std::string(strings + off, len);
    };
    std::string registry, encoding;
    // A string property's value is an offset into the string block, while an integer property
    // holds its value directly. The is_string tests keep the two from being mixed up.
    for (const prop& p : props) {
        std::string name = str_at(p.name);
        if (name == "CHARSET_REGISTRY" && p.is_string)
            registry = str_at(p.value);
        else if (name == "CHARSET_ENCODING" && p.is_string)
            encoding = str_at(p.value);
        else if (name == "FONT_ASCENT" && !p.is_string)
            prop_ascent = p.value;
        else if (name == "FONT_DESCENT" && !p.is_string)
            prop_descent = p.value;
    }
    font.charset = registry + "-" + encoding;
}

// Works through the tables in order of need: the metrics give the size of every bitmap and the
// shared cell, so they come before the bitmaps, and the encodings are checked against the glyph
// count. A failure can leave `font` partly filled, so it may be used only after a return of 0.
int src_load_pcf(const char* path, src_font& font, std::string& error)
{
    font = src_font();
    font.path = path;
    std::vector<unsigned char> data;
    if (src_read_file(path, data, error))
        return 1;
    if (data.size() < 8 || std::memcmp(data.data(), "\1fcp", 4) != 0) {
        error = std::string(path) + " is not a PCF font";
        return 1;
    }
    uint32_t count = pcf_u32_le(data, 4);
    // Each entry takes 16 bytes after the 8-byte header, so three tables need a file of at least
    // 56 bytes.
    if (count > 64 || 8 + (size_t)count * 16 > data.size()) {
        error = std::string(path) + ": broken table of contents";
        return 1;
    }
    std::vector<pcf_table> tables;
    for (uint32_t i = 0; i < count; i++) {
        size_t p = 8 + (size_t)i * 16;
        // The file stores size before offset, while pcf_table has offset first, hence 12 is read
        // before 8.
        tables.push_back({pcf_u32_le(data, p), pcf_u32_le(data, p + 4), pcf_u32_le(data, p + 12),
                          pcf_u32_le(data, p + 8)});
    }

    int prop_ascent, prop_descent;
    pcf_read_properties(data, tables, font, prop_ascent, prop_descent);

    // Font ascent and descent: the accelerator table, else the properties.
    int ascent = prop_ascent, descent = prop_descent;
    pcf_cursor c;
    uint32_t format;
    // The BDF accelerators are preferred. The plain ones are opened only if that fails, so `c` is
    // left on the table that was found.
    if (!pcf_open_table(data, tables, PCF_BDF_ACCELERATORS, c, format) ||
        !pcf_open_table(data, tables, PCF_ACCELERATORS, c, format)) {
        // Skips the eight one-byte fields ahead of the ascent. If the table is too short, the
        // reads set `bad` and the values from the properties stay in force.
        c.pos += 8;
        int a = pcf_i32(c), d = pcf_i32(c);
        if (!c.bad) {
            ascent = a;
            descent = d;
        }
    }

    // Metrics.
    if (pcf_open_table(data, tables, PCF_METRICS, c, format)) {
        error = std::string(path) + ": no metrics table";
        return 1;
    }
    bool compressed = (format & PCF_FORMAT_MASK) == PCF_COMPRESSED_METRICS;
    // The compressed variant also shortens the glyph count to 16 bits.
    int glyphs = compressed ? pcf_i16(c) : pcf_i32(c);
    if (glyphs <= 0 || glyphs > 65536) {
        error = std::string(path) + ": bad glyph count";
        return 1;
    }
    std::vector<pcf_metrics> metrics((size_t)glyphs);
    int max_advance = 0;
    for (pcf_metrics& m : metrics) {
        pcf_read_metric(c, compressed, m);
        // The widest advance becomes the cell width, so all glyphs share one cell.
        if (m.advance > max_advance)
            max_advance = m.advance;
    }
    if (c.bad) {
        error = std::string(path) + ": truncated metrics";
        return 1;
    }
    // Bounds the memory for `pixels`, at one byte per pixel. The limit is 67,108,864, which 65536
    // glyphs of 32 x 32 just reach and 32 x 33 would exceed.
    if (ascent < 0 || descent < 0 || ascent + descent <= 0 || ascent + descent > 64 || max_advance <= 0 ||
        max_advance > 64 || (size_t)glyphs * max_advance * (ascent + descent) > ((size_t)64 << 20)) {
        error = std::string(path) + ": unusable font size";
        return 1;
    }

    // Bitmaps.
    if (pcf_open_table(data, tables, PCF_BITMAPS, c, format)) {
        error = std::string(path) + ": no bitmap table";
        return 1;
    }
    int bitmap_count = pcf_i32(c);
    // Metrics and bitmap offsets are matched by index, so the two counts must agree.
    if (bitmap_count != glyphs) {
        error = std::string(path) + ": bitmap and metric counts differ";
        return 1;
    }
    std::vector<uint32_t> offsets((size_t)glyphs);
    for (uint32_t& o : offsets)
        o = (uint32_t)pcf_i32(c);
    // The table lists the bitmap size for each of the four possible row paddings. Only the one
    // that matches this file's padding is used.
    uint32_t sizes[4];
    for (uint32_t& s : sizes)
        s = (uint32_t)pcf_i32(c);
    // Rows are padded to 1, 2, 4 or 8 bytes, and the scan unit is derived in the same way from
    // bits 4 and 5.
    int pad = 1 << (format & 3);
    int unit = 1 << ((format >> 4) & 3);
    bool bit_msb = (format & 8) != 0;
    bool byte_msb = (format & 4) != 0;
    // Glyph offsets count from here, just after the sizes, so the position has to be taken once
    // all of them are read.
    size_t bits_start = c.pos;
    size_t bits_size = sizes[format & 3];
    if (c.bad || bits_start + bits_size > c.end) {
        error = std::string(path) + ": truncated bitmaps";
        return 1;
    }

    font.width = max_advance;
    font.height = ascent + descent;
    font.ascent = ascent;
    font.glyph_count = glyphs;
    font.pixels.assign((size_t)glyphs * font.width * font.height, 0);
    for (int g = 0; g < glyphs; g++) {
        const pcf_metrics& m = metrics[(size_t)g];
        int w = m.right - m.left;
        int h = m.ascent + m.descent;
        // A glyph without an ink box, as a space may be, has nothing to draw. Its cell stays
        // clear, and it can still be mapped to a code.
        if (w <= 0 || h <= 0)
            continue;
        // Rounds a row up to whole padding units. With 4-byte padding, 9 pixels take 4 bytes and
        // 33 pixels take 8.
        size_t stride = (size_t)((w + pad * 8 - 1) / (pad * 8)) * pad;
        // Checks the glyph's full extent, so the loops below can index `gb` without further tests.
        if ((size_t)offsets[(size_t)g] + stride * h > bits_size) {
            error = std::string(path) + ": glyph bitmap outside its table";
            return 1;
        }
        const unsigned char* gb = &data[bits_start + offsets[(size_t)g]];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                // Byte of the row that holds pixel x. When the orders disagree it is mirrored
                // within its unit: with 4-byte units, byte 0 becomes 3 and byte 5 becomes 6.
                size_t byte = (size_t)(x / 8);
                // Bytes within a scan unit are swapped when the byte order and
                // bit order disagree.
                if (bit_msb != byte_msb && unit > 1)
                    byte = (byte / unit) * unit + (unit - 1 - byte % unit);
                int v = gb[(size_t)y * stride + byte];
                int bit = bit_msb ? (v >> (7 - x % 8)) & 1 : (v >> (x % 8)) & 1;
                // Places the ink box in the cell by its left bearing and the common baseline. With
                // a font ascent of 10 and a glyph ascent of 7, the top row lands on cell row 3.
                // Ink that falls outside the cell, for example from a negative bearing, is
                // dropped.
                int cx = m.left + x, cy = ascent - m.ascent + y;
                if (bit && cx >= 0 && cx < font.width && cy >= 0 && cy < font.height)
                    font.pixels[((size_t)g * font.height + cy) * font.width + cx] = 1;
            }
        }
    }

    // Encodings.
    if (pcf_open_table(data, tables, PCF_BDF_ENCODINGS, c, format)) {
        error = std::string(path) + ": no encoding table";
        return 1;
    }
    // The declarators are evaluated from left to right, which matches the order in the file: low
    // byte range first, then high byte range.
    int min2 = pcf_i16(c), max2 = pcf_i16(c), min1 = pcf_i16(c), max1 = pcf_i16(c);
    pcf_i16(c); // default character
    if (c.bad || min2 > max2 || min1 > max1 || min2 < 0 || max2 > 255 || min1 < 0 || max1 > 255) {
        error = std::string(path) + ": bad encoding table";
        return 1;
    }
    // The table is a full grid with the high byte as the outer index. b1 = 0x25 and b2 = 0x00 give
    // code 0x2500.
    for (int b1 = min1; b1 <= max1; b1++) {
        for (int b2 = min2; b2 <= max2; b2++) {
            // 0xFFFF marks a code without a glyph. It must be read all the same, to stay in step
            // with the grid.
            int index = pcf_u16(c);
            if (index != 0xFFFF && index < glyphs)
                font.by_code[(uint32_t)(b1 * 256 + b2)] = index;
        }
    }
    if (c.bad) {
        error = std::string(path) + ": truncated encoding table";
        return 1;
    }
    return 0;
}

// ---- PSF -------------------------------------------------------------------

const uint32_t NO_CODE = 0xFFFFFFFFu;

static uint32_t psf_u32(const std::vector<unsigned char>& d, size_t pos)
{
    return pcf_u32_le(d, pos);
}

// Decodes one UTF-8 sequence of a PSF2 Unicode table; returns its length, 0 if broken.
static int psf_utf8(const unsigned char* s, size_t left, uint32_t& code)
{
    if (left == 0)
        return 0;
    unsigned char b = s[0];
    // The lead byte gives the length. A continuation byte in this place, 0x80 to 0xBF, matches no
    // pattern and yields 0.
    int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || (size_t)len > left)
        return 0;
    // Keeps the payload bits of the lead byte, and each further byte adds six. E2 94 80 gives 2,
    // then 0x94, then 0x2500.
    code = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int i = 1; i < len; i++) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (s[i] & 0x3Fu);
    }
    return len;
}

// Records that glyph g shows a code point; the first glyph listed for a code
// point keeps it.
static void psf_map(src_font& font, uint32_t code, int g)
{
    // The two records are independent. If glyph 5 lists A and glyph 9 lists A and then B, A stays
    // with glyph 5, yet glyph 9's first code is A. src_is_secondary therefore reports B as
    // secondary.
    if (font.first_code[(size_t)g] == NO_CODE)
        font.first_code[(size_t)g] = code;
    if (!font.by_code.count(code))
        font.by_code[code] = g;
}

// The two header versions are reduced to the same few values, so the glyph decoding is shared and
// only the Unicode tables need separate readers. As with PCF, `font` may be partly filled after a
// failure.
int src_load_psf(const char* path, src_font& font, std::string& error)
{
    font = src_font();
    font.path = path;
    std::vector<unsigned char> data;
    if (src_read_file(path, data, error))
        return 1;
    size_t glyph_start, table_start;
    int glyphs, width, height, row_bytes;
    bool has_table, psf2;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        psf2 = false;
        // Bit 0 of the mode byte doubles the glyph count, and bits 1 and 2 each announce a Unicode
        // table.
        glyphs = (data[2] & 1) ? 512 : 256;
        has_table = (data[2] & 6) != 0;
        width = 8;
        height = data[3];
        row_bytes = 1;
        glyph_start = 4;
    } else if (data.size() >= 32 && data[0] == 0x72 && data[1] == 0xb5 && data[2] == 0x4a &&
               data[3] == 0x86) {
        psf2 = true;
        // The header states its own length, so the glyphs start there and not at a fixed 32.
        glyph_start = psf_u32(data, 8);
        has_table = (psf_u32(data, 12) & 1) != 0;
        glyphs = (int)psf_u32(data, 16);
        uint32_t charsize = psf_u32(data, 20);
        height = (int)psf_u32(data, 24);
        width = (int)psf_u32(data, 28);
        row_bytes = (width + 7) / 8;
        // Requires the stated glyph size to equal row_bytes * height, because that product is used
        // below to step from glyph to glyph. A 12 x 24 font needs 2 * 24 = 48 bytes.
        if (glyphs <= 0 || glyphs > 65536 || width <= 0 || width > 64 || height <= 0 || height > 64 ||
            charsize != (uint32_t)(row_bytes * height)) {
            error = std::string(path) + ": bad PSF2 header";
            return 1;
        }
    } else {
        error = std::string(path) + " is not a PSF font";
        return 1;
    }
    // A zero height can still come from the one-byte PSF1 field, and the size test covers both
    // versions.
    if (height <= 0 || glyph_start + (size_t)glyphs * row_bytes * height > data.size()) {
        error = std::string(path) + ": truncated glyphs";
        return 1;
    }
    font.width = width;
    font.height = height;
    // The header gives no baseline, so the whole cell counts as above it.
    font.ascent = height;
    font.glyph_count = glyphs;
    font.pixels.assign((size_t)glyphs * width * height, 0);
    for (int g = 0; g < glyphs; g++) {
        // Rows start on a byte boundary with the leftmost pixel in bit 7. A width of 12 uses two
        // bytes and ignores the low four bits of the second.
        const unsigned char* gb = &data[glyph_start + (size_t)g * row_bytes * height];
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                font.pixels[((size_t)g * height + y) * width + x] =
                    (gb[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
    }
    table_start = glyph_start + (size_t)glyphs * row_bytes * height;
    // Must come before the first psf_map call, which indexes first_code by glyph.
    font.first_code.assign((size_t)glyphs, NO_CODE);
    if (!has_table) {
        // Without a table the glyph index is the code.
        for (int g = 0; g < glyphs; g++)
            psf_map(font, (uint32_t)g, g);
        return 0;
    }
    // The lists follow in glyph order, each closed by an end mark. If the table stops early, the
    // remaining glyphs have no code and the load still succeeds.
    size_t p = table_start;
    for (int g = 0; g < glyphs && p < data.size(); g++) {
        bool in_sequence = false; // code points after a sequence mark are combinations, not single characters
        if (!psf2) {
            // PSF1 entries are 16-bit little-endian: 0xFFFF ends a glyph's list and 0xFFFE opens a
            // sequence.
            while (p + 2 <= data.size()) {
                uint32_t v = data[p] | (data[p + 1] << 8);
                p += 2;
                if (v == 0xFFFF)
                    break;
                if (v == 0xFFFE)
                    in_sequence = true;
                else if (!in_sequence)
                    psf_map(font, v, g);
            }
        } else {
            while (p < data.size()) {
                unsigned char b = data[p];
                // 0xFF and 0xFE cannot occur in UTF-8, so they serve as marks and are tested
                // before decoding.
                if (b == 0xFF) {
                    p++;
                    break;
                }
                if (b == 0xFE) {
                    in_sequence = true;
                    p++;
                    continue;
                }
                uint32_t code;
                int len = psf_utf8(&data[p], data.size() - p, code);
                if (len == 0) {
                    error = std::string(path) + ": broken Unicode table";
                    return 1;
                }
                // Members of a sequence are decoded too, because their length is needed to reach
                // the next entry.
                p += len;
                if (!in_sequence)
                    psf_map(font, code, g);
            }
        }
    }
    return 0;
}
