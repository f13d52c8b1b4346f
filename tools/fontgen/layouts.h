// The character layout of each built-in font: which Unicode character each of
// its 256 byte values shows.
#pragma once
#include <cstdint>

// Code point meaning "this byte shows nothing".
const uint32_t LAYOUT_BLANK = 0;

void layout_6x10(uint32_t codes[256]);
void layout_8x8_1(uint32_t codes[256]);
// The layout shared by the one design in five heights (8x8 ... 8x16).
void layout_family(uint32_t codes[256]);
void layout_16x22(uint32_t codes[256]);
