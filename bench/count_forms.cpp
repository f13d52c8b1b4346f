// count_forms 8bit|utf8 0|1: one load and one save of the 6 MB file of the
// load and save measurement, as 8-bit bytes or as the same text in UTF-8,
// with word wrap off (0) or on (1), each inside a function of its own for
// valgrind's callgrind to count (bench/form_budgets.sh collects inside
// measured_load and measured_save). A first load and save, not counted,
// grows the line records and buffers to their steady size. Without
// valgrind it simply runs once.
#include "load_save_text.h"

#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static std::string source; // the file loaded
static std::string target; // the file saved
static int failed;         // a load or save failed

extern "C" __attribute__((noinline)) void measured_load()
{
    failed |= text_load(source.c_str());
}

extern "C" __attribute__((noinline)) void measured_save()
{
    std::snprintf(file_path, sizeof file_path, "%s", target.c_str());
    failed |= text_save();
}

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "8bit") != 0 && std::strcmp(argv[1], "utf8") != 0) ||
        (std::strcmp(argv[2], "0") != 0 && std::strcmp(argv[2], "1") != 0)) {
        std::fprintf(stderr, "usage: count_forms 8bit|utf8 0|1\n");
        return 2;
    }
    const bool utf8 = argv[1][0] == 'u';
    char dir_template[] = "/tmp/iq-count-forms-XXXXXX";
    char* dir = mkdtemp(dir_template);
    if (!dir)
        return 1;
    source = std::string(dir) + "/source.txt";
    target = std::string(dir) + "/saved.txt";
    // Both texts are made and kept to the end whichever is measured, so the
    // heap is alike in both runs (a large block freed moves the C library's
    // mmap threshold, and with it the cost of the line records).
    const std::string bytes = load_save_text();
    const std::string bytes_utf8 = load_save_as_utf8(bytes);
    const std::string& text = utf8 ? bytes_utf8 : bytes;
    if (!load_save_write(source, text))
        return 1;
    settings_zero();
    settings_defaults();
    std::snprintf(app_dir, sizeof app_dir, "%s", dir);
    std::snprintf(text_dir, sizeof text_dir, "%s/", dir);
    editor_init();
    load_save_settings(argv[2][0] - '0');
    failed |= text_load(source.c_str());
    std::snprintf(file_path, sizeof file_path, "%s", target.c_str());
    failed |= text_save();
    measured_load();
    measured_save();
    // The saved file must be the loaded one, byte for byte.
    std::string saved;
    FILE* f = std::fopen(target.c_str(), "rb");
    if (f) {
        char buffer[1 << 16];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            saved.append(buffer, n);
        std::fclose(f);
    }
    std::remove(source.c_str());
    std::remove(target.c_str());
    rmdir(dir);
    if (failed || saved != text || ed->line_count != LOAD_SAVE_LINES) {
        std::fprintf(stderr, "count_forms: the load and save did not give the file back\n");
        return 1;
    }
    return 0;
}
