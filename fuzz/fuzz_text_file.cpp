// Text files: load, save, load again. The second save must equal the first,
// whatever the word wrap, line ends and tab settings, and loading with word
// wrap on or off must save the same; saving must never fail on a document
// that was loaded. The first two bytes choose the settings.
#include "fuzz/fuzz_support.h"

#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <string>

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
    active_settings.wrap_w = 1 + data[1] % 80;
    const std::string in = fuzz_dir() + "/in.txt", first = fuzz_dir() + "/first.txt",
                      second = fuzz_dir() + "/second.txt";
    fuzz_write(in, data + 2, size - 2);
    if (text_load(in.c_str()) != 0)
        return 0; // more lines than the document holds
    fuzz_check(text_dump(first.c_str()) == 0, "saving a loaded document");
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
