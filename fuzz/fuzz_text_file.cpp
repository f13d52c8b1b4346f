// Text files: any bytes, loaded and saved unchanged, come back as they were
// or with just the changes the load told (line ends made one kind, control
// codes made spaces; tabs expanded when the setting says so), in the file's
// own form (UTF-8 or 8-bit). Load, save, load again: the second save equals
// the first, with word wrap on or off; saving never fails on a document
// that was loaded. The first two bytes choose the settings.
#include "fuzz/fuzz_support.h"

#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"
#include "util/text_form.h"

#include <string>

// What saving the loaded document must give: the file's text (decoded when
// it loaded as UTF-8) with the told changes made, written back in its form.
static std::string expected_save(const std::string& in, int changes, int tab_stop, int expand)
{
    std::string text = in;
    const int utf8 = text_form_utf8();
    if (utf8) {
        form_decoder d;
        form_decoder_start(d);
        std::string out(in.size() + 4, '\0');
        size_t n = form_decode(d, (const unsigned char*)in.data(), in.size(), (unsigned char*)&out[0]);
        n += form_decode_end(d, (unsigned char*)&out[n]);
        fuzz_check(d.state != FORM_SCAN_8BIT, "a file loaded as UTF-8 is UTF-8 of the set");
        text = out.substr(0, n);
    }
    const std::string end = text_form_crlf() ? "\r\n" : "\n";
    std::string body;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            body += end;
        } else if (c == '\t' && expand) {
            body += std::string((size_t)tab_stop, ' ');
        } else if (c < 32 && c != '\t') {
            fuzz_check((changes & (c == 0 ? TEXT_LOAD_NUL : TEXT_LOAD_CONTROLS)) != 0, "control codes told");
            body += ' ';
        } else {
            body += (char)c;
        }
    }
    std::string bytes = body;
    if (utf8) {
        bytes.assign(body.size() * 3 + 3, '\0');
        size_t taken = 0;
        size_t n = 0;
        if (text_form_bom()) {
            bytes.replace(0, 3, "\xEF\xBB\xBF");
            n = 3;
        }
        n += form_encode((const unsigned char*)body.data(), body.size(), (unsigned char*)&bytes[n],
                         bytes.size() - n, &taken);
        bytes.resize(n);
    }
    return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    fuzz_model_reset();
    uint8_t mode = data[0];
    active_settings.wrap_mode = mode & 1;
    active_settings.dos_mode = (mode >> 1) & 1;
    active_settings.expand_tab = (mode >> 2) & 1;
    active_settings.tab_stop = (mode >> 3) & 7;
    active_settings.utf8_text = (mode >> 6) & 1;
    active_settings.wrap_w = 1 + data[1] % 80;
    const std::string in = fuzz_dir() + "/in.txt", first = fuzz_dir() + "/first.txt",
                      second = fuzz_dir() + "/second.txt";
    fuzz_write(in, data + 2, size - 2);
    if (text_load(in.c_str()) != 0)
        return 0; // more lines than the document holds
    fuzz_check(text_dump(first.c_str()) == 0, "saving a loaded document");
    const int changes = text_load_changes();
    const int expand = active_settings.expand_tab == 1 && active_settings.tab_stop > 0;
    // A line split for its length is the one change not worked out here.
    if (!(changes & TEXT_LOAD_SPLIT)) {
        const std::string bytes((const char*)data + 2, size - 2);
        const std::string saved = fuzz_read(first);
        fuzz_check(saved == expected_save(bytes, changes, active_settings.tab_stop, expand),
                   "saved as loaded, but for the changes told");
        if (changes == 0 && !expand)
            fuzz_check(saved == bytes, "nothing told, nothing changed");
    }
    fuzz_check(text_load(first.c_str()) == 0, "loading what was saved");
    fuzz_check(text_dump(second.c_str()) == 0, "saving it again");
    fuzz_check(fuzz_read(first) == fuzz_read(second), "the second save equals the first");
    // Soft wrap never changes the bytes: loaded with the other wrap setting,
    // the file saves the same.
    active_settings.wrap_mode ^= 1;
    if (text_load(in.c_str()) != 0)
        return 0;
    fuzz_check(text_dump(second.c_str()) == 0, "saving with the other wrap setting");
    fuzz_check(fuzz_read(first) == fuzz_read(second), "wrap on and off save the same");
    return 0;
}
