// The size of the editor's colour list, as plain numbers: the display holds
// the colours and their names, the settings bound the colour settings with
// it, neither knowing the other.
#pragma once

const int PALETTE_SIZE = 17;  // 16 solid colours and "image"
const int PALETTE_IMAGE = 16; // the last entry; as a background: the editor picture
