// The text of the load and save measurements: a 100000-line file of about
// 6 MB, as 8-bit bytes and as the same text in UTF-8.
#pragma once
#include <string>

const int LOAD_SAVE_LINES = 100000; // lines of the generated file
// Wide enough that no generated line wraps: the table holds 100000 lines,
// so a 100000-line file only fits in wrap mode when every line is one piece.
const int LOAD_SAVE_WRAP_W = 140;

// Mixed line lengths (a tenth empty, the rest up to 136 bytes), words of
// ASCII and Latin-1 letters, some tabs, now and then a curly quote, a dash
// or a euro sign: about 60 bytes a line, LF line ends; the same for the
// same seed (the measurements' file is seed 12345).
std::string load_save_text(unsigned seed = 12345);
// The same bytes of the 8-bit set as UTF-8 (accents two bytes each, the
// quotes, dashes and euro signs three).
std::string load_save_as_utf8(const std::string& bytes);
// Writes bytes to path; false when it cannot.
bool load_save_write(const std::string& path, const std::string& bytes);
// The settings both measurements load and save with: wrap_mode as given,
// wrap width LOAD_SAVE_WRAP_W, LF for new documents, tabs kept.
void load_save_settings(int wrap_mode);
