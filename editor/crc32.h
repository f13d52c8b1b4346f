// CRC-32 (the polynomial of zip and PNG): the text files sum the bytes of the
// file a document came from, the recovery journal its header and records.
#pragma once
#include <cstdint>

// The CRC of n more bytes, continued from crc (0 to start): the same sum
// whatever pieces the bytes come in.
uint32_t crc32_add(uint32_t crc, const void* bytes, uint32_t n);
