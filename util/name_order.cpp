// The order of names in listings. A Shift JIS lead byte (0x81..0x9F,
// 0xE0..0xEF) keeps the byte after it as it is; every other byte has a..z
// upper-cased.
#include "util/name_order.h"

static bool sjis_lead(unsigned char c)
{
    return (c >= 0xE0 && c <= 0xEF) || (c >= 0x81 && c <= 0x9F);
}

// The key byte of c; paired says c is the second byte of a Shift JIS pair,
// and is set for the byte after c.
static unsigned char key_byte(unsigned char c, bool& paired)
{
    if (paired) {
        paired = false;
        return c;
    }
    paired = sjis_lead(c);
    return (unsigned char)(c >= 'a' && c <= 'z' ? c - 32 : c);
}

// A key byte as a signed 8-bit value, the same wherever plain char is unsigned.
static int signed_byte(unsigned char c)
{
    return c >= 0x80 ? c - 256 : c;
}

void name_key(const char* name, char* out, size_t size)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(name);
    bool paired = false;
    size_t i = 0;
    for (; i + 1 < size && b[i]; i++)
        out[i] = (char)key_byte(b[i], paired);
    out[i] = 0;
}

bool name_before(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    bool x_paired = false;
    bool y_paired = false;
    for (size_t i = 0;; i++) {
        unsigned char kx = key_byte(x[i], x_paired);
        unsigned char ky = key_byte(y[i], y_paired);
        if (kx != ky)
            return signed_byte(kx) < signed_byte(ky);
        if (kx == 0)
            return false;
    }
}
