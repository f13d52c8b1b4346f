/*
 * Makes the text that the load and save measurements work on, turns it into UTF-8 on request, sets
 * the settings they run under and writes the bytes to a file. The same seed gives the same text.
 */
#include "load_save_text.h"

#include "settings/settings.h"
#include "util/text_form.h"

#include <cstdio>
#include <random>

std::string load_save_text(unsigned seed)
{
    std::mt19937 rng(seed);
    std::string text;
    // A line averages 0.9 * 68.5 bytes plus its newline, about 63, so 64 seldom needs regrowing.
    text.reserve((size_t)LOAD_SAVE_LINES * 64);
    for (int i = 0; i < LOAD_SAVE_LINES; i++) {
        int target = rng() % 10 == 0 ? 0 : 1 + (int)(rng() % 136);
        int len = 0;
        while (len < target) {
            int word = 1 + (int)(rng() % 9);
            for (int k = 0; k < word && len < target; k++, len++) {
                // For example, 30 gives 'E'; 34 to 39 draw again for a byte from 0xC0 to 0xFF.
                unsigned r = rng() % 40;
                text += r < 26 ? (char)('a' + r) : r < 34 ? (char)('A' + r - 26) : (char)(0xC0 + rng() % 64);
            }
            if (len < target && rng() % 16 == 0) {
                static const char marks[] = "\x93\x94\x96\x97\x80";
                // Five, not sizeof marks, keeps the closing zero out.
                text += marks[rng() % 5];
                len++;
            }
            if (len < target) {
                text += rng() % 8 == 0 ? '\t' : ' ';
                len++;
            }
        }
        text += '\n';
    }
    return text;
}

std::string load_save_as_utf8(const std::string& bytes)
{
    // Room for three bytes per input byte, then cut to the length form_encode returns.
    std::string out(bytes.size() * 3, '\0');
    size_t taken = 0;
    out.resize(form_encode((const unsigned char*)bytes.data(), bytes.size(), (unsigned char*)&out[0],
                           out.size(), &taken));
    return out;
}

void load_save_settings(int wrap_mode)
{
    active_settings.wrap_mode = wrap_mode;
    active_settings.wrap_w = LOAD_SAVE_WRAP_W;
    active_settings.dos_mode = 0;
    active_settings.expand_tab = 0;
}

bool load_save_write(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first, so the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}
