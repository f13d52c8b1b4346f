// The forms a text file takes on disk, and the one 8-bit set documents are
// kept in: Latin-1, with the 27 printable characters of Windows-1252 at
// 0x80-0x9F (its five undefined bytes keep their Latin-1 meaning). A file
// is either those bytes as they are, or UTF-8 whose every character is in
// the set. Pure functions: no files, no document.
#pragma once
#include <cstddef>
#include <cstdint>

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
// The quick way through a file that may still be UTF-8 of the set, for a
// reader that splits it into lines itself: decodes the text at p into bytes
// of the set at o and moves both on, up to the first byte below 32, end, or
// o_end, or up to a sequence it leaves to form_decode (one broken or cut by
// end, a character outside the set, the byte-order mark); it may stop
// short of end and o_end, so a call that takes nothing has reached one of
// those (a byte below 32, end, o_end) or leaves a sequence. No decoder
// state: the caller counts the bytes taken into the decoder's offset and
// sets its state to FORM_SCAN_UTF8 once a multi-byte character was decoded,
// and gives form_decode whatever was left. Returns FORM_TEXT_* bits.
int form_decode_text(const unsigned char*& p, const unsigned char* end, unsigned char*& o,
                     const unsigned char* o_end);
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
// The room form_encode_all needs for n bytes: the longest encoding and one
// byte more, which it may write past the end of the encoding.
inline size_t form_encode_room(size_t n)
{
    return 3 * n + 1;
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
