// CRC-32 by a table of the 256 byte values, made at the first call.
#include "editor/crc32.h"

static uint32_t crc_table[256];
static bool crc_ready = false;

uint32_t crc32_add(uint32_t crc, const void* bytes, uint32_t n)
{
    if (!crc_ready) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc_table[i] = c;
        }
        crc_ready = true;
    }
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    crc = ~crc;
    while (n--)
        crc = crc_table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
