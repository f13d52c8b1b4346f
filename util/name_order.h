// The order of names in listings (the browser's and the keyboard skins'):
// ASCII letters compared without regard to case, the second byte of a Shift
// JIS pair left as it is, bytes compared as signed values, so that a byte of
// 0x80 or above sorts before every ASCII character and before a name's end.
#pragma once
#include <cstddef>

// Writes the comparison key of name into out (size bytes, at least 1): as
// long as the name or size - 1 bytes of it, zero-terminated.
void name_key(const char* name, char* out, size_t size);
// Whether name a sorts before name b; equal keys: false either way.
bool name_before(const char* a, const char* b);
