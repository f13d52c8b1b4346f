// CRC-32 by zlib's own routine, which the program links anyway for its
// pictures: several bytes a step, so a 6 MB load or save sums its bytes for
// a small part of its time.
#include "editor/crc32.h"

#include <zlib.h>

uint32_t crc32_add(uint32_t crc, const void* bytes, uint32_t n)
{
    return (uint32_t)crc32(crc, static_cast<const Bytef*>(bytes), n);
}
