// The file forms: one-pass detection and decoding of UTF-8 into the 8-bit
// set, the encoding back, and the choice of line ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "util/text_form.h"

namespace {

// A decoder's whole run over a file cut into blocks, as the loader uses it:
// on undo, what it built is encoded again (the byte-order mark first) and
// this block's raw bytes follow.
struct decoded {
    std::string text; // what the loader would build
    int state;        // form_scan_state at the end
    int bom;          // the byte-order mark was seen
    int undos;        // calls that asked for their predecessors to be taken back
    int outside;      // d.outside at the end
};

std::string encode_all(const std::string& s)
{
    std::string out(s.size() * 3, '\0');
    size_t taken = 0;
    size_t n =
        form_encode((const unsigned char*)s.data(), s.size(), (unsigned char*)&out[0], out.size(), &taken);
    EXPECT_EQ(taken, s.size());
    out.resize(n);
    return out;
}

decoded decode_in_blocks(const std::string& file, size_t block)
{
    form_decoder d;
    form_decoder_start(d);
    decoded r = {"", 0, 0, 0, 0};
    unsigned char out[64];
    auto take = [&](size_t n) {
        if (d.undo) {
            r.undos++;
            r.text = (d.bom ? std::string("\xEF\xBB\xBF") : std::string()) + encode_all(r.text);
        }
        r.text.append((const char*)out, n);
    };
    for (size_t at = 0; at < file.size(); at += block) {
        size_t n = file.size() - at < block ? file.size() - at : block;
        take(form_decode(d, (const unsigned char*)file.data() + at, n, out));
    }
    take(form_decode_end(d, out));
    r.state = d.state;
    r.bom = d.bom;
    r.outside = d.outside;
    return r;
}

struct decode_case {
    const char* name;
    std::string file;
    int state;        // form_scan_state when the file has been read
    int bom;          // a byte-order mark was found
    std::string text; // the document's bytes
    int outside;      // well-formed UTF-8 with a character the set lacks
};

const decode_case DECODE_CASES[] = {
    {"ASCII only", "plain text\n", FORM_SCAN_ASCII, 0, "plain text\n", 0},
    {"empty", "", FORM_SCAN_ASCII, 0, "", 0},
    {"UTF-8 accents", "Caf\xC3\xA9 cr\xC3\xA8me", FORM_SCAN_UTF8, 0, "Caf\xE9 cr\xE8me", 0},
    {"UTF-8 Windows-1252 marks",
     "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94 \xE2\x82\xAC"
     "5\xE2\x80\xA6",
     FORM_SCAN_UTF8, 0,
     "\x93q\x94 \x97 \x80"
     "5\x85",
     0},
    {"UTF-8 caron letters and OE", "\xC5\xA0\xC5\xBD\xC5\x93\xC5\xB8", FORM_SCAN_UTF8, 0, "\x8A\x8E\x9C\x9F",
     0},
    {"byte-order mark", "\xEF\xBB\xBFna\xC3\xAFve", FORM_SCAN_UTF8, 1, "na\xEFve", 0},
    {"byte-order mark and ASCII",
     "\xEF\xBB\xBF"
     "abc",
     FORM_SCAN_UTF8, 1, "abc", 0},
    {"a C1 control Windows-1252 leaves undefined", "\xC2\x81\xC3\xA9", FORM_SCAN_UTF8, 0, "\x81\xE9", 0},
    {"Latin-1", "Caf\xE9\n", FORM_SCAN_8BIT, 0, "Caf\xE9\n", 0},
    {"Windows-1252 bytes", "\x93quoted\x94 \x80", FORM_SCAN_8BIT, 0, "\x93quoted\x94 \x80", 0},
    {"Greek after accents", "\xC3\xA9t\xC3\xA9 \xCE\xB1\n", FORM_SCAN_8BIT, 0, "\xC3\xA9t\xC3\xA9 \xCE\xB1\n",
     1},
    {"a dash the set lacks", "\xC3\xA9\xE2\x80\x90", FORM_SCAN_8BIT, 0, "\xC3\xA9\xE2\x80\x90", 1},
    {"emoji", "ok \xF0\x9F\x98\x80", FORM_SCAN_8BIT, 0, "ok \xF0\x9F\x98\x80", 1},
    {"U+0080 has no byte: 0x80 is the euro", "\xC3\xA9\xC2\x80", FORM_SCAN_8BIT, 0, "\xC3\xA9\xC2\x80", 1},
    {"overlong slash", "\xC3\xA9\xC0\xAF", FORM_SCAN_8BIT, 0, "\xC3\xA9\xC0\xAF", 0},
    {"surrogate", "\xC3\xA9\xED\xA0\x80", FORM_SCAN_8BIT, 0, "\xC3\xA9\xED\xA0\x80", 0},
    {"cut at the end of the file", "caf\xC3\xA9 caf\xC3", FORM_SCAN_8BIT, 0, "caf\xC3\xA9 caf\xC3", 0},
    {"byte-order mark inside the text", "a\xEF\xBB\xBF", FORM_SCAN_8BIT, 0, "a\xEF\xBB\xBF", 1},
    {"Greek, then more well-formed characters", "\xCE\xB1\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9",
     FORM_SCAN_8BIT, 0, "\xCE\xB1\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9", 1},
    {"Greek, then Latin-1", "\xCE\xB1 caf\xE9", FORM_SCAN_8BIT, 0, "\xCE\xB1 caf\xE9", 0},
    {"Greek, then cut at the end", "\xCE\xB1\xC3", FORM_SCAN_8BIT, 0, "\xCE\xB1\xC3", 0},
    {"Greek, then a broken three-byte character",
     "\xCE\xB1\xE2\x82"
     "a",
     FORM_SCAN_8BIT, 0,
     "\xCE\xB1\xE2\x82"
     "a",
     0},
    {"byte-order mark, then broken", "\xEF\xBB\xBF\xC3\xA9\xE9", FORM_SCAN_8BIT, 1,
     "\xEF\xBB\xBF\xC3\xA9\xE9", 0},
};

TEST(TextForm, DetectsAndDecodesWhateverTheBlocks)
{
    for (const decode_case& c : DECODE_CASES) {
        SCOPED_TRACE(c.name);
        size_t sizes[] = {1, 2, 3, 5, 16, c.file.size() + 1};
        for (size_t block : sizes) {
            decoded r = decode_in_blocks(c.file, block);
            EXPECT_EQ(r.state, c.state) << "blocks of " << block;
            EXPECT_EQ(r.bom, c.bom) << "blocks of " << block;
            EXPECT_EQ(r.text, c.text) << "blocks of " << block;
            EXPECT_EQ(r.outside, c.outside) << "blocks of " << block;
            // Only a file found 8-bit after earlier blocks decoded asks for that back.
            if (r.undos > 0) {
                EXPECT_EQ(c.state, FORM_SCAN_8BIT);
                EXPECT_EQ(r.undos, 1);
            }
        }
    }
}

TEST(TextForm, EveryByteOfTheSetRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; b++) {
        EXPECT_EQ(form_byte_of(form_code_of((unsigned char)b)), b);
        all += (char)b;
    }
    std::string utf8 = encode_all(all);
    decoded r = decode_in_blocks(utf8, 7);
    EXPECT_EQ(r.state, FORM_SCAN_UTF8);
    EXPECT_EQ(r.text, all);
}

TEST(TextForm, EncodesToUtf8)
{
    struct pair {
        unsigned char byte;
        std::string utf8;
    };
    const pair pairs[] = {
        {'a', "a"},         {0xE9, "\xC3\xA9"}, {0xA0, "\xC2\xA0"}, {0x80, "\xE2\x82\xAC"},
        {0x83, "\xC6\x92"}, {0x88, "\xCB\x86"}, {0x9F, "\xC5\xB8"}, {0x81, "\xC2\x81"},
    };
    for (const pair& p : pairs)
        EXPECT_EQ(encode_all(std::string(1, (char)p.byte)), p.utf8) << std::hex << (int)p.byte;
    EXPECT_EQ(form_byte_of(0x3B1), -1);
    EXPECT_EQ(form_byte_of(0x80), -1);
}

TEST(TextForm, EncodingStopsBeforeACharacterThatDoesNotFit)
{
    const std::string s = "ab\x80"
                          "cd";
    unsigned char out[8];
    size_t taken = 0;
    EXPECT_EQ(form_encode((const unsigned char*)s.data(), s.size(), out, 4, &taken), 2u);
    EXPECT_EQ(taken, 2u);
    EXPECT_EQ(form_encode((const unsigned char*)s.data(), s.size(), out, 5, &taken), 5u);
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(std::string((const char*)out, 5), "ab\xE2\x82\xAC");
}

// Every length and start of a text of runs of ASCII among characters of
// one, two and three bytes, whole or cut down to the room given: the
// encoding is the characters one by one, as many whole ones as fit, and
// nothing is written past the room.
TEST(TextForm, EncodingInRunsMatchesCharacterByCharacter)
{
    const std::string text = "plain ASCII run \xE9t\xE9 \x80\x93quoted\x94\xE0\xE8\xEC"
                             "  twelve bytes\x85\x9F\xFF\x81\x01\t more text after it";
    unsigned char out[512];
    for (size_t from = 0; from < text.size(); from++) {
        for (size_t n = 0; from + n <= text.size(); n++) {
            const unsigned char* s = (const unsigned char*)text.data() + from;
            std::string whole;
            size_t ends[128]; // bytes of the encoding after each character
            for (size_t k = 0; k < n; k++) {
                unsigned char seq[3];
                whole.append((const char*)seq, (size_t)form_encode_char(s[k], seq));
                ends[k] = whole.size();
            }
            ASSERT_LE(form_encode_room(n), sizeof out);
            ASSERT_EQ(std::string((const char*)out, form_encode_all(s, n, out)), whole)
                << "from " << from << ", " << n << " bytes";
            for (size_t room = 0; room <= whole.size() + 1; room++) {
                size_t fit = 0; // whole characters that fit in room
                while (fit < n && ends[fit] <= room)
                    fit++;
                size_t taken = 99;
                std::memset(out, 0xEE, sizeof out);
                size_t made = form_encode(s, n, out, room, &taken);
                ASSERT_EQ(taken, fit) << "from " << from << ", " << n << " bytes, room " << room;
                ASSERT_EQ(out[room], 0xEE)
                    << "written past the room, from " << from << ", " << n << " bytes, room " << room;
                ASSERT_EQ(std::string((const char*)out, made), whole.substr(0, fit ? ends[fit - 1] : 0))
                    << "from " << from << ", " << n << " bytes, room " << room;
            }
        }
    }
}

// The quick decoding of a reader that splits lines itself, over every
// length of a text (in a buffer of just that size, so that a read past it
// is caught) and every room: the characters that are whole in both, up to
// a control code (a tab too, unless tabs are kept); the start of a
// character cut by the end, or one the quick way leaves (outside the set),
// is left to form_decode.
TEST(TextForm, QuickDecodingStopsWhereItMust)
{
    struct character {
        std::string utf8; // in the file
        int byte;         // in the document; -1 for one left to form_decode, -2 a control code
    };
    std::vector<character> text;
    const character kinds[] = {
        {"a", 'a'},         {"\xC3\xA9", 0xE9}, {"\xE2\x80\x9C", 0x93}, {"\xE2\x82\xAC", 0x80},
        {"\xC2\xA0", 0xA0}, {"\xC5\xA0", 0x8A}, {"\xC3\xBF", 0xFF}};
    for (int i = 0; i < 60; i++)
        text.push_back(i % 3 ? kinds[0] : kinds[(i / 3) % 7]);
    for (int run : {7, 15, 6}) { // a lead byte last of eight, or first after them
        text.push_back(kinds[1]);
        for (int i = 0; i < run; i++)
            text.push_back(kinds[0]);
    }
    text.push_back({"\t", -2});
    text.push_back({"\xC3\xA9", 0xE9});
    for (int i = 0; i < 8; i++)
        text.push_back(kinds[0]);
    const size_t left_at = text.size(); // a character outside the set, or a broken one
    text.push_back({"\xCE\xB1", -1});
    text.push_back({"(", '('});
    for (int i = 0; i < 8; i++) // the word loop reaches the sequence
        text.push_back(kinds[0]);
    for (int variant = 0; variant < 4; variant++) {
        const int keep_tab = variant & 1;
        if (variant == 2)
            text[left_at].utf8 = "\xC3"; // no continuation byte after it
        std::string file;
        for (const character& c : text)
            file += c.utf8;
        for (size_t n = 0; n <= file.size(); n++) {
            for (size_t room = 0; room <= 157; room += room < 12 ? 1 : 29) {
                SCOPED_TRACE(std::to_string(n) + " bytes, room " + std::to_string(room) +
                             (keep_tab ? ", tabs kept" : "") + (variant >= 2 ? ", broken" : ""));
                std::vector<unsigned char> in(file.begin(), file.begin() + (long)n);
                std::vector<unsigned char> out(room);
                std::string expected;
                size_t stop = 0;
                int flags = 0;
                for (const character& c : text) {
                    if (expected.size() == room || (c.byte == -2 && !keep_tab))
                        break;
                    if (stop + c.utf8.size() > n || c.byte == -1) {
                        if (stop < n)
                            flags |= FORM_TEXT_LEFT;
                        break;
                    }
                    expected += c.byte == -2 ? '\t' : (char)c.byte; // a kept tab
                    stop += c.utf8.size();
                    if (c.utf8.size() > 1)
                        flags |= FORM_TEXT_DECODED;
                }
                const unsigned char* p = in.data();
                unsigned char* o = out.data();
                int got = 0; // called again while it moves on, as the loader does
                for (;;) {
                    const unsigned char* before = p;
                    got |= form_decode_text(p, in.data() + n, o, out.data() + room, keep_tab);
                    if (p == before || (got & FORM_TEXT_LEFT))
                        break;
                }
                ASSERT_EQ(got, flags);
                ASSERT_EQ((size_t)(p - in.data()), stop);
                ASSERT_EQ(std::string((const char*)out.data(), (size_t)(o - out.data())), expected);
            }
        }
    }
}

TEST(TextForm, LineEndsThatADocumentKeeps)
{
    struct pick {
        form_line_ends ends;
        int choice; // 1 CR LF, 0 LF, -1 the setting
        int mixed;
    };
    const pick picks[] = {
        {{0, 0, 0}, -1, 0}, {{3, 0, 0}, 0, 0}, {{0, 3, 0}, 1, 0},  {{5, 2, 0}, 0, 1},
        {{2, 5, 0}, 1, 1},  {{2, 2, 0}, 1, 1}, {{0, 0, 2}, -1, 1}, {{4, 0, 1}, 0, 1},
    };
    for (const pick& p : picks) {
        SCOPED_TRACE(std::to_string(p.ends.lf) + " LF, " + std::to_string(p.ends.crlf) + " CR LF, " +
                     std::to_string(p.ends.cr) + " CR");
        EXPECT_EQ(form_pick_line_end(p.ends), p.choice);
        EXPECT_EQ(form_line_ends_mixed(p.ends), p.mixed);
    }
}

} // namespace
