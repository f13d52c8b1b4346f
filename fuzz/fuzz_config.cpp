// The config file: read, write, read. The second read must give the same
// settings and text directory as the first, whatever the file held.
#include "fuzz/fuzz_support.h"

#include "settings/settings.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_model_reset();
    const std::string cfg = std::string(app_dir) + "/inkquill.cfg";
    fuzz_write(cfg, data, size);
    settings_defaults();
    config_read();
    settings_record first = active_settings;
    std::string first_dir = text_dir;
    if (config_write() != 0)
        return 0; // refused: nothing to read back
    settings_defaults();
    fuzz_check(config_read() == 0, "reading what was written");
    fuzz_check(std::memcmp(&first, &active_settings, sizeof first) == 0, "the settings read back");
    fuzz_check(first_dir == text_dir, "the text directory read back");
    return 0;
}
