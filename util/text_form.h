// The forms a text file takes on disk, and the one 8-bit set documents are
// kept in: Latin-1, with the 27 printable characters of Windows-1252 at
// 0x80-0x9F (its five undefined bytes keep their Latin-1 meaning). A file
// is either those bytes as they are, or UTF-8 whose every character is in
// the set. Pure functions: no files, no document.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Where one pass over a file's bytes stands.
enum form_scan_state {
    FORM_SCAN_ASCII, // nothing but ASCII so far: either form
    FORM_SCAN_UTF8,  // valid UTF-8 of the set, with a multi-byte character (or a byte-order mark)
    FORM_SCAN_8BIT,  // decided: the file is 8-bit bytes
};

// The decoder of one file, fed its bytes in blocks, in order, each once.
struct form_decoder {
    int state;             // a form_scan_state
    int bom;               // the file began with a UTF-8 byte-order mark, which is not text
    int undo;              // set by the call that found the file 8-bit after earlier calls had decoded
                           // UTF-8: what they gave must be taken back (encoded again) before this
                           // call's output, which is then the raw bytes
    unsigned char held[4]; // the start of a character cut by the end of the last block
    int held_len;          // bytes in held
    int64_t offset;        // bytes of the file fed so far
    int outside;           // 8-bit because of a well-formed character outside the set, and well-formed
                           // UTF-8 so far: the file is UTF-8 the set cannot hold
    unsigned char lead;    // while outside: the lead byte of the sequence being checked
    int need;              // while outside: continuation bytes still to come
    int got;               // while outside: continuation bytes seen of it
};

// A fresh decoder for the start of a file.
void form_decoder_start(form_decoder& d);
// Decodes the next n bytes of the file into out, which has room for n + 3
// bytes; returns the bytes written. While the file may still be UTF-8 of
// the set, its characters come out as bytes of the set (a byte-order mark
// at the start as nothing); once it cannot, the bytes come out as they are
// (a character cut at the end of the block waits for the next call).
size_t form_decode(form_decoder& d, const unsigned char* in, size_t n, unsigned char* out);
// What form_decode_text did.
const int FORM_TEXT_DECODED = 1; // it decoded a multi-byte character
const int FORM_TEXT_LEFT = 2;    // it stopped at a sequence it leaves to form_decode

// Text goes over a machine word at a time (eight bytes, four on a 32-bit
// machine); a word's bits tell which of its bytes need a closer look.
typedef uintptr_t form_word;
static_assert(sizeof(form_word) == sizeof(unsigned long), "form_word is an unsigned long");
const form_word FORM_ONES = (form_word)-1 / 255; // 0x01 in every byte
const form_word FORM_HIGHS = FORM_ONES * 0x80;   // 0x80 in every byte

// The console's processor (ARMv5) reads no word at an unaligned address,
// predicts no branch and runs one instruction at a time: its word loops
// want the fewest instructions, the desktop's the fewest mispredicted
// branches, and the two differ where that matters.
#if defined(__arm__) && !defined(__ARM_FEATURE_UNALIGNED)
#define IQ_CONSOLE_CORE 1
#endif

// A word of text read from p, or stored at o, wherever it lies: one load or
// store where the processor takes words at any address; on the console's
// byte by byte, since the compiler would otherwise call memcpy for every
// word, several times the cost of the bytes.
inline form_word form_load(const unsigned char* p)
{
    form_word x;
#ifdef IQ_CONSOLE_CORE
    x = 0;
    for (size_t i = 0; i < sizeof x; i++)
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        x |= (form_word)p[i] << (8 * (sizeof x - 1 - i));
#else
        x |= (form_word)p[i] << (8 * i);
#endif
#else
    std::memcpy(&x, p, sizeof x);
#endif
    return x;
}
// A word read from p, which lies on a word boundary: one load everywhere.
inline form_word form_load_aligned(const unsigned char* p)
{
    form_word x;
    std::memcpy(&x, __builtin_assume_aligned(p, sizeof(form_word)), sizeof x);
    return x;
}
inline void form_store(unsigned char* o, form_word x)
{
#ifdef IQ_CONSOLE_CORE
    for (size_t i = 0; i < sizeof x; i++)
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        o[i] = (unsigned char)(x >> (8 * (sizeof x - 1 - i)));
#else
        o[i] = (unsigned char)(x >> (8 * i));
#endif
#else
    std::memcpy(o, &x, sizeof x);
#endif
}

// Index of the first byte (in memory order) whose high bit is set in mask,
// which has some set and no other bits.
inline size_t form_first_byte(form_word mask)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return (unsigned)__builtin_clzl(mask) / 8;
#else
    return (unsigned)__builtin_ctzl(mask) / 8;
#endif
}

// The word loop of form_decode_text: copies the text at p to o a word at
// a time, the accented letters (C3 xx) decoded and (with keep_tab) tabs
// taken on the way, and moves both on; stops at p >= last, or at any other
// byte beyond ASCII or below 32. The caller keeps more than a word of text
// and of room beyond last (o never gains on p), so every word stored and
// the byte after the one that stops it are inside both.
inline void form_decode_words(const unsigned char*& p, const unsigned char* last, unsigned char*& o,
                              int keep_tab)
{
    while (p < last) {
        const form_word x = form_load(p);
        form_store(o, x);
        // A byte beyond ASCII or below 32 (a borrow may mark the bytes
        // after one below 32 too, never one before it).
        const form_word other = (x | (x - FORM_ONES * 32)) & FORM_HIGHS;
        if (!other) {
            p += sizeof x;
            o += sizeof x;
            continue;
        }
        const size_t k = form_first_byte(other);
        p += k;
        o += k;
#ifdef IQ_CONSOLE_CORE
        if (p[0] == 0xC3 && (p[1] & 0xC0) == 0x80) {
            *o++ = (unsigned char)(p[1] + 0x40);
#else
        uint16_t pair;
        std::memcpy(&pair, p, 2);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        if ((pair & 0xFFC0) == 0xC380) {
            *o++ = (unsigned char)((pair & 0xFF) + 0x40);
#else
        if ((pair & 0xC0FF) == 0x80C3) {
            *o++ = (unsigned char)((pair >> 8) + 0x40);
#endif
#endif
            p += 2;
            continue;
        }
        if (*p != '\t' || !keep_tab)
            break;
        p++; // the tab went over with the word
        o++;
    }
}

// The rest of form_decode_text from a character its word loop leaves: the
// other characters of the set one by one, the text between them through
// the word loop again. Returns FORM_TEXT_LEFT or 0.
int form_decode_more(const unsigned char*& p, const unsigned char* end, unsigned char*& o,
                     const unsigned char* o_end, int keep_tab);

// The quick way through a file that may still be UTF-8 of the set, for a
// reader that splits it into lines itself: decodes the text at p into bytes
// of the set at o and moves both on, up to the first byte below 32 (but a
// tab when keep_tab is set, which goes over as it is), end, or o_end, or up
// to a sequence it leaves to form_decode (one broken or cut by end, a
// character outside the set, the byte-order mark). No decoder state: the
// caller counts the bytes taken into the decoder's offset and sets its
// state to FORM_SCAN_UTF8 once a multi-byte character was decoded, and
// gives form_decode whatever was left. Returns FORM_TEXT_* bits.
//
// Inline, as the loader runs it once a line: the word loop, with no call
// in it, keeps its constants in registers; the first character beyond the
// accented letters goes out of line, with the rest of the text.
inline int form_decode_text(const unsigned char*& p_out, const unsigned char* end, unsigned char*& o_out,
                            const unsigned char* o_end, int keep_tab)
{
    // Copies of the two positions: stores through o could reach the
    // caller's, which would keep them in memory through the loop.
    const unsigned char* p = p_out;
    unsigned char* o = o_out;
    // How far o lags p at the start: a character decoded makes it lag more.
    const uintptr_t lag = (uintptr_t)p - (uintptr_t)o;
    const size_t left = (size_t)(end - p);
    const size_t room = (size_t)(o_end - o);
    const size_t span = left < room ? left : room;
    const unsigned char* const stop = p + span;
    form_decode_words(p, p + (span > sizeof(form_word) ? span - sizeof(form_word) : 0), o, keep_tab);
    int result = 0;
    // A line end or other control code ends the text here.
    if (p < stop && (*p >= 32 || (*p == '\t' && keep_tab))) {
        // Through copies again, so that p and o themselves stay in
        // registers.
        const unsigned char* q = p;
        unsigned char* w = o;
        result = form_decode_more(q, end, w, o_end, keep_tab);
        p = q;
        o = w;
    }
    // Every multi-byte character gives one byte: the text shrank.
    if ((uintptr_t)p - (uintptr_t)o != lag)
        result |= FORM_TEXT_DECODED;
    p_out = p;
    o_out = o;
    return result;
}
// The end of the file: a character left unfinished makes it 8-bit (may set
// undo). Writes what was held to out (room for 3 bytes); returns its length.
// Afterwards d.outside tells a file of well-formed UTF-8 with characters
// outside the set from other 8-bit files.
size_t form_decode_end(form_decoder& d, unsigned char* out);

// The byte of the set for a Unicode code point, or -1 when the set lacks it.
int form_byte_of(uint32_t code);
// The Unicode code point a byte of the set stands for.
uint32_t form_code_of(unsigned char byte);
// The UTF-8 encoding of a byte of the set into out (3 bytes); its length.
int form_encode_char(unsigned char byte, unsigned char* out);
// The room form_encode_all needs for n bytes: the longest encoding and a
// word more, which it may write past the end of the encoding.
inline size_t form_encode_room(size_t n)
{
    return 3 * n + sizeof(form_word);
}
// Encodes all of s[0 .. n) as UTF-8 into out, which has form_encode_room(n)
// bytes; returns the bytes of the encoding.
size_t form_encode_all(const unsigned char* s, size_t n, unsigned char* out);
// Encodes s[0 .. n) as UTF-8 into out (room bytes), stopping before a
// character that would not fit; *taken is set to the bytes of s used.
// Returns the bytes written.
size_t form_encode(const unsigned char* s, size_t n, unsigned char* out, size_t room, size_t* taken);

// Line ends counted in a file.
struct form_line_ends {
    int64_t lf;   // LF alone
    int64_t crlf; // CR LF
    int64_t cr;   // CR alone (read as a line end, written as the file's own)
};
// The line end a document keeps: 1 CR LF, 0 LF, -1 when the file has none
// (the setting then decides). A file with both takes the more frequent, CR
// LF on a tie; a lone CR counts for neither.
int form_pick_line_end(const form_line_ends& ends);
// Whether the file mixes kinds of line end, so saving it changes some.
int form_line_ends_mixed(const form_line_ends& ends);
