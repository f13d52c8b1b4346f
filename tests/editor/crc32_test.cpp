// The CRC of the journal and of a document's file: the standard check values,
// and the same sum whatever pieces, lengths and alignments the bytes come in.
#include "editor/crc32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

// A bit at a time, straight from the polynomial: the oracle.
static uint32_t crc_bitwise(const unsigned char* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

TEST(Crc32, CheckValues)
{
    struct {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crc32_add(0, c.text, (uint32_t)std::strlen(c.text)), c.crc) << c.text;
}

TEST(Crc32, AnyPiecesLengthsAndAlignments)
{
    unsigned char buf[1031];
    uint32_t x = 12345;
    for (unsigned char& b : buf) {
        x = x * 1103515245u + 12345u;
        b = (unsigned char)(x >> 16);
    }
    for (size_t start = 0; start < 8; start++) {
        for (size_t len = 0; len + start <= sizeof buf; len += len < 40 ? 1 : 97) {
            const unsigned char* p = buf + start;
            uint32_t whole = crc32_add(0, p, (uint32_t)len);
            ASSERT_EQ(whole, crc_bitwise(p, len)) << "start " << start << " length " << len;
            for (size_t cut : {len / 3, len / 2, len - len / 5}) {
                uint32_t pieces = crc32_add(crc32_add(0, p, (uint32_t)cut), p + cut, (uint32_t)(len - cut));
                ASSERT_EQ(pieces, whole) << "start " << start << " length " << len << " cut " << cut;
            }
        }
    }
}
