// The two forms of a text file and the 8-bit set of the documents.
//
// Decoding is one pass: each block is looked at once, and the common
// cases go by in runs (ASCII eight bytes at a time). When a file that has
// already given multi-byte characters turns out not to be UTF-8 of the set
// (a character outside it, a broken sequence), the decoder says so and
// gives the raw bytes from then on; the caller takes back what it built
// from the earlier blocks by encoding it again, which gives exactly the
// bytes it came from, so the file is never read twice.
#include "util/text_form.h"

#include <cstring>

// Code points of Windows-1252 at 0x80-0x9F; the undefined bytes keep their
// Latin-1 (C1 control) meaning, so every byte has a character.
static const uint16_t HIGH_CODES[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Copies the ASCII run at p to o, a word at a time, and moves both on:
// stops at the first byte that is not ASCII, or with less than a word left
// before end (the caller takes those one by one). Each step stores a word
// at o, of which only the ASCII bytes count: o must have room for a word
// more than the run.
static inline void ascii_run(const unsigned char*& p, const unsigned char* end, unsigned char*& o)
{
    while ((size_t)(end - p) >= sizeof(form_word)) {
        const form_word x = form_load(p);
        form_store(o, x);
        form_word high = x & FORM_HIGHS;
        if (high) {
            size_t k = form_first_byte(high);
            p += k;
            o += k;
            return;
        }
        p += sizeof x;
        o += sizeof x;
    }
}

uint32_t form_code_of(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? HIGH_CODES[byte - 0x80] : byte;
}

// The bytes of U+2000 .. U+203F (quotes, dashes, daggers, the ellipsis),
// 0 for none: UTF-8 text from a PC is full of them.
static unsigned char punctuation[64];
static bool punctuation_ready = false;

static void punctuation_make()
{
    for (int i = 0; i < 32; i++)
        if (HIGH_CODES[i] >= 0x2000 && HIGH_CODES[i] < 0x2040)
            punctuation[HIGH_CODES[i] - 0x2000] = (unsigned char)(0x80 + i);
    punctuation_ready = true;
}

int form_byte_of(uint32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return (int)code;
    if (code >= 0x2000 && code < 0x2040) {
        if (!punctuation_ready)
            punctuation_make();
        return punctuation[code - 0x2000] ? punctuation[code - 0x2000] : -1;
    }
    for (int i = 0; i < 32; i++)
        if (HIGH_CODES[i] == code)
            return 0x80 + i;
    return -1;
}

// Every byte's UTF-8 encoding, made once: saving a document goes through
// it. An entry is four bytes as they go to memory: the encoding's bytes
// and, in the fourth, their count, so one four-byte load and store place a
// character.
static struct {
    bool ready;
    uint32_t seq[256]; // the encoding, then its length
} encodings;

// The length kept in an entry's fourth byte.
static inline size_t entry_length(uint32_t entry)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return entry & 0xFF;
#else
    return entry >> 24;
#endif
}

static void encodings_make()
{
    for (int b = 0; b < 256; b++) {
        uint32_t c = b >= 0x80 && b <= 0x9F ? HIGH_CODES[b - 0x80] : (uint32_t)b;
        unsigned char out[4] = {0, 0, 0, 0};
        if (c < 0x80) {
            out[0] = (unsigned char)c;
            out[3] = 1;
        } else if (c < 0x800) {
            out[0] = (unsigned char)(0xC0 | (c >> 6));
            out[1] = (unsigned char)(0x80 | (c & 0x3F));
            out[3] = 2;
        } else {
            out[0] = (unsigned char)(0xE0 | (c >> 12));
            out[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            out[2] = (unsigned char)(0x80 | (c & 0x3F));
            out[3] = 3;
        }
        std::memcpy(&encodings.seq[b], out, 4);
    }
    encodings.ready = true;
}

int form_encode_char(unsigned char byte, unsigned char* out)
{
    if (!encodings.ready)
        encodings_make();
    std::memcpy(out, &encodings.seq[byte], 3);
    return (int)entry_length(encodings.seq[byte]);
}

// Places the encoding of byte at o (four bytes stored, three where words
// go byte by byte) and moves o on.
static inline void put_encoding(unsigned char*& o, unsigned char byte)
{
    const uint32_t e = encodings.seq[byte];
#ifdef IQ_CONSOLE_CORE
    unsigned char b[4];
    std::memcpy(b, &e, 4);
    o[0] = b[0];
    o[1] = b[1];
    o[2] = b[2];
#else
    std::memcpy(o, &e, 4);
#endif
    o += entry_length(e);
}

#ifdef IQ_CONSOLE_CORE
// The console's step of form_encode_all: an ASCII byte as it is, any other
// through the table.
static inline void put_byte(unsigned char*& o, unsigned char c)
{
    if (__builtin_expect(c < 0x80, 1))
        *o++ = c;
    else
        put_encoding(o, c);
}
#endif

size_t form_encode_all(const unsigned char* s, size_t n, unsigned char* out)
{
    if (!encodings.ready)
        encodings_make();
    const unsigned char* p = s;
    const unsigned char* const end = s + n;
    unsigned char* o = out;
#ifdef IQ_CONSOLE_CORE
    // The console reads its words only on word boundaries (the bytes before
    // the first go one by one) and stores them a byte at a time, as the
    // output shifts at every character beyond ASCII: a word of ASCII goes
    // whole, the bytes of any other word one by one.
    while (p < end && ((uintptr_t)p & (sizeof(form_word) - 1)) != 0)
        put_byte(o, *p++);
    while ((size_t)(end - p) >= sizeof(form_word)) {
        const form_word x = form_load_aligned(p);
        p += sizeof x;
        if (!(x & FORM_HIGHS)) {
            form_store(o, x);
            o += sizeof x;
            continue;
        }
        // Read again from memory: a load a byte, where taking them out of
        // the word would cost two.
        for (size_t i = sizeof x; i > 0; i--)
            put_byte(o, p[-(ptrdiff_t)i]);
    }
    while (p < end)
        put_byte(o, *p++);
#else
    const size_t W = sizeof(form_word);
    if (n >= W) {
        // A word goes over; as many bytes count as are ASCII, and the first
        // other byte goes through the table (the room past the encoding
        // that out keeps takes what is stored beyond it).
        const unsigned char* const last = end - W;
        while (p <= last) {
            const form_word x = form_load(p);
            form_store(o, x);
            const form_word high = x & FORM_HIGHS;
            if (!high) {
                p += W;
                o += W;
                continue;
            }
            const size_t k = form_first_byte(high);
            p += k;
            o += k;
            put_encoding(o, *p++);
        }
#if !(defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        // The bytes short of a word: the last word of the text, shifted down
        // past the bytes already done, goes the same way.
        size_t rest = (size_t)(end - p);
        if (rest > 0) {
            form_word x = form_load(last) >> (8 * (W - rest));
            for (;;) {
                form_store(o, x);
                const form_word high = x & FORM_HIGHS;
                if (!high) {
                    o += rest;
                    break;
                }
                const size_t k = form_first_byte(high);
                o += k;
                put_encoding(o, (unsigned char)(x >> (8 * k)));
                rest -= k + 1;
                if (rest == 0)
                    break;
                x >>= 8 * (k + 1);
            }
            p = end;
        }
#endif
    }
    while (p < end)
        put_encoding(o, *p++);
#endif
    return (size_t)(o - out);
}

size_t form_encode(const unsigned char* s, size_t n, unsigned char* out, size_t room, size_t* taken)
{
    const size_t W = sizeof(form_word);
    if (room >= W && n <= (room - W) / 3) { // room >= form_encode_room(n)
        *taken = n;
        return form_encode_all(s, n, out);
    }
    // Not room for the longest encoding of all of it: as many whole
    // characters as fit, a piece at a time.
    if (!encodings.ready)
        encodings_make();
    size_t i = 0, o = 0;
    while (i < n && room - o >= W + 3) {
        size_t piece = (room - o - W) / 3;
        if (piece > n - i)
            piece = n - i;
        o += form_encode_all(s + i, piece, out + o);
        i += piece;
    }
    while (i < n && entry_length(encodings.seq[s[i]]) <= room - o) {
        unsigned char seq[4];
        std::memcpy(seq, &encodings.seq[s[i++]], 4);
        std::memcpy(out + o, seq, seq[3]);
        o += seq[3];
    }
    *taken = i;
    return o;
}

void form_decoder_start(form_decoder& d)
{
    std::memset(&d, 0, sizeof d);
    d.state = FORM_SCAN_ASCII;
}

// Bytes a sequence with this lead byte has; 0 for a byte that cannot lead.
static int sequence_length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether s[0 .. have) can begin a well-formed sequence of len bytes (no
// overlong form, no surrogate, nothing past U+10FFFF).
static bool sequence_prefix_ok(const unsigned char* s, int have, int len)
{
    for (int k = 1; k < have; k++) {
        unsigned char lo = 0x80, hi = 0xBF;
        if (k == 1) {
            if (s[0] == 0xE0)
                lo = 0xA0;
            else if (s[0] == 0xED)
                hi = 0x9F;
            else if (s[0] == 0xF0)
                lo = 0x90;
            else if (s[0] == 0xF4)
                hi = 0x8F;
        }
        if (s[k] < lo || s[k] > hi)
            return false;
    }
    return have <= len;
}

static uint32_t sequence_code(const unsigned char* s, int len)
{
    uint32_t c = s[0] & (0x7F >> len);
    for (int k = 1; k < len; k++)
        c = (c << 6) | (s[k] & 0x3F);
    return c;
}

// Goes on checking that an 8-bit file, found so for a character outside
// the set, is well-formed UTF-8: the bytes at p[0 .. n).
static void check_well_formed(form_decoder& d, const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n && d.outside; i++) {
        unsigned char c = p[i];
        if (d.need == 0) {
            if (c < 0x80)
                continue;
            int len = sequence_length(c);
            if (len == 0) {
                d.outside = 0;
                break;
            }
            d.lead = c;
            d.need = len - 1;
            d.got = 0;
            continue;
        }
        unsigned char seq[2] = {d.lead, c};
        if (!sequence_prefix_ok(seq, d.got == 0 ? 2 : 1, 4) || c < 0x80 || c > 0xBF) {
            d.outside = 0;
            break;
        }
        d.got++;
        d.need--;
    }
}

// The file is 8-bit: the held bytes and the whole block come out raw. A
// well-formed character outside the set starts the check that the rest is
// well-formed too.
static size_t fall_back(form_decoder& d, int state_at_start, const unsigned char* held, int held_len,
                        const unsigned char* in, size_t n, unsigned char* out, int outside)
{
    d.undo = state_at_start == FORM_SCAN_UTF8;
    d.state = FORM_SCAN_8BIT;
    d.held_len = 0;
    if (outside) {
        // Everything before the block was well-formed; the check runs over
        // the held bytes and the whole block again, which is simplest.
        d.outside = 1;
        d.need = 0;
        check_well_formed(d, held, (size_t)held_len);
        check_well_formed(d, in, n);
    }
    std::memcpy(out, held, (size_t)held_len);
    if (n > 0)
        std::memcpy(out + held_len, in, n);
    return (size_t)held_len + n;
}

// One whole sequence s[0 .. len) at file offset at: 1 decoded into *o (or,
// for the byte-order mark at the start, into nothing), 0 not well-formed,
// -1 a character outside the set.
static int decode_one(form_decoder& d, const unsigned char* s, int len, int64_t at, unsigned char* out,
                      size_t* o)
{
    if (!sequence_prefix_ok(s, len, len))
        return 0;
    uint32_t code = sequence_code(s, len);
    if (code == 0xFEFF && at == 0) {
        d.bom = 1;
        d.state = FORM_SCAN_UTF8;
        return 1;
    }
    int byte = form_byte_of(code);
    if (byte < 0)
        return -1;
    out[(*o)++] = (unsigned char)byte;
    d.state = FORM_SCAN_UTF8;
    return 1;
}

size_t form_decode(form_decoder& d, const unsigned char* in, size_t n, unsigned char* out)
{
    d.undo = 0;
    if (d.state == FORM_SCAN_8BIT) {
        if (n > 0)
            std::memcpy(out, in, n);
        d.offset += (int64_t)n;
        check_well_formed(d, in, n);
        return n;
    }
    const int state_at_start = d.state;
    unsigned char held[4];
    const int held_len = d.held_len;
    std::memcpy(held, d.held, sizeof held);
    const int64_t base = d.offset; // file offset of in[0]
    d.offset += (int64_t)n;
    size_t i = 0, o = 0;
    if (held_len > 0) {
        // Finish the character the last block cut.
        int len = sequence_length(held[0]);
        unsigned char seq[4];
        std::memcpy(seq, held, (size_t)held_len);
        int have = held_len;
        while (have < len && i < n)
            seq[have++] = in[i++];
        if (!sequence_prefix_ok(seq, have, len))
            return fall_back(d, state_at_start, held, held_len, in, n, out, 0);
        if (have < len) {
            std::memcpy(d.held, seq, (size_t)have);
            d.held_len = have;
            return 0;
        }
        d.held_len = 0;
        int r = decode_one(d, seq, len, base - held_len, out, &o);
        if (r != 1)
            return fall_back(d, state_at_start, held, held_len, in, n, out, r < 0);
    }
    if (!punctuation_ready)
        punctuation_make();
    const unsigned char* p = in + i;
    const unsigned char* const end = in + n;
    unsigned char* w = out + o; // out never runs ahead of in, so ascii_run has its room
    int quick = 0;              // a character was decoded on a quick path
    for (;;) {
        ascii_run(p, end, w);
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            *w++ = c;
            p++;
            continue;
        }
        // Latin-1 letters (C2 A0 .. C3 BF), the most of a PC's UTF-8, at
        // once; the accented ones (C3 xx) first.
        if (c == 0xC3 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *w++ = (unsigned char)(p[1] + 0x40);
            quick = 1;
            p += 2;
            continue;
        }
        if (c == 0xC2 && end - p >= 2) {
            const unsigned char c2 = p[1];
            if (c2 >= 0xA0 && c2 <= 0xBF) {
                *w++ = c2;
                quick = 1;
                p += 2;
                continue;
            }
        }
        // The quotes and dashes (E2 80 xx) likewise.
        if (c == 0xE2 && end - p >= 3 && p[1] == 0x80 && (p[2] & 0xC0) == 0x80) {
            unsigned char b = punctuation[p[2] & 0x3F];
            if (b) {
                *w++ = b;
                quick = 1;
                p += 3;
                continue;
            }
        }
        if (quick)
            d.state = FORM_SCAN_UTF8;
        i = (size_t)(p - in);
        o = (size_t)(w - out);
        int len = sequence_length(c);
        if (len == 0)
            return fall_back(d, state_at_start, held, held_len, in, n, out, 0);
        if (i + (size_t)len > n) {
            int have = (int)(n - i);
            if (!sequence_prefix_ok(in + i, have, len))
                return fall_back(d, state_at_start, held, held_len, in, n, out, 0);
            std::memcpy(d.held, in + i, (size_t)have);
            d.held_len = have;
            return o;
        }
        int r = decode_one(d, in + i, len, base + (int64_t)i, out, &o);
        if (r != 1)
            return fall_back(d, state_at_start, held, held_len, in, n, out, r < 0);
        p = in + i + len;
        w = out + o;
    }
    if (quick)
        d.state = FORM_SCAN_UTF8;
    return (size_t)(w - out);
}

// One character of the text at p for form_decode_more: the bytes it took
// (the byte of the set written at *o), 0 for a byte that ends the text
// (below 32, but a kept tab), -1 for a sequence left to form_decode.
static int decode_step(const unsigned char* p, const unsigned char* end, unsigned char* o, int keep_tab)
{
    const unsigned char c = *p;
    if (c < 32) {
        if (c != '\t' || !keep_tab)
            return 0;
        *o = c;
        return 1;
    }
    if (c < 0x80) {
        *o = c;
        return 1;
    }
    const size_t have = (size_t)(end - p);
    if (c == 0xC3 && have >= 2 && (p[1] & 0xC0) == 0x80) {
        *o = (unsigned char)(p[1] + 0x40);
        return 2;
    }
    if (c == 0xE2 && have >= 3 && p[1] == 0x80 && (p[2] & 0xC0) == 0x80) {
        if (!punctuation_ready)
            punctuation_make();
        if (punctuation[p[2] & 0x3F]) {
            *o = punctuation[p[2] & 0x3F];
            return 3;
        }
    }
    // Any other character of the set, whole in the text; the rest (a
    // broken or cut sequence, a character outside the set, the byte-order
    // mark) is form_decode's.
    const int len = sequence_length(c);
    if (len == 0 || have < (size_t)len || !sequence_prefix_ok(p, len, len))
        return -1;
    const int byte = form_byte_of(sequence_code(p, len));
    if (byte < 0)
        return -1;
    *o = (unsigned char)byte;
    return len;
}

int form_decode_more(const unsigned char*& p_out, const unsigned char* end, unsigned char*& o_out,
                     const unsigned char* o_end, int keep_tab)
{
    const unsigned char* p = p_out;
    unsigned char* o = o_out;
    const size_t left = (size_t)(end - p);
    const size_t room = (size_t)(o_end - o);
    const size_t span = left < room ? left : room;
    const unsigned char* const stop = p + span;
    const unsigned char* const last = p + (span > sizeof(form_word) ? span - sizeof(form_word) : 0);
    int result = 0;
    while (p < stop) {
        const int took = decode_step(p, end, o, keep_tab);
        if (took <= 0) {
            if (took < 0)
                result = FORM_TEXT_LEFT;
            break;
        }
        p += took;
        o++;
        form_decode_words(p, last, o, keep_tab);
    }
    p_out = p;
    o_out = o;
    return result;
}

size_t form_decode_end(form_decoder& d, unsigned char* out)
{
    d.undo = 0;
    if (d.need > 0)
        d.outside = 0; // cut short at the end
    if (d.held_len == 0)
        return 0;
    unsigned char held[4];
    int held_len = d.held_len;
    std::memcpy(held, d.held, sizeof held);
    return fall_back(d, d.state, held, held_len, nullptr, 0, out, 0);
}

int form_pick_line_end(const form_line_ends& ends)
{
    if (ends.lf == 0 && ends.crlf == 0)
        return -1;
    return ends.crlf >= ends.lf ? 1 : 0;
}

int form_line_ends_mixed(const form_line_ends& ends)
{
    // A lone CR is always rewritten.
    return (ends.lf > 0 && ends.crlf > 0) || ends.cr > 0;
}
