// arm_heap: the document model's heap as the C library's allocator counts it
// (mallinfo2: bytes handed out, small blocks and mapped ones), meant for the
// console build run under the emulator, where pointers and allocator blocks
// have the console's own sizes. Two figures, one line each:
//   heap after loading a generated 6 MB file (100000 lines of mixed
//   length), over the empty document's heap;
//   the worst peak: that document, all of it copied into the clipboard,
//   then another such file loaded while the old document may be kept aside.
// The peak is the largest heap seen after each step and at every progress
// report of the loads (each 64 KB of the file), so it misses at most what
// one 64 KB piece of a load allocates.
//   arm_heap [MEMORY]: the loads judge their room as on a machine of MEMORY
//   bytes (text_memory_set; the emulator reports its host's memory).
#include "load_save_text.h"

#include "editor/clipboard.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

size_t peak = 0; // the largest heap in use seen so far

// Bytes of the heap in use: small blocks and mapped ones.
size_t heap_in_use()
{
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void sample()
{
    size_t n = heap_in_use();
    if (n > peak)
        peak = n;
}

void on_progress(int, const char*, long, long)
{
    sample();
}

} // namespace

int main(int argc, char** argv)
{
    char dir[] = "/tmp/iq-arm-heap-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string first = std::string(dir) + "/first.txt";
    std::string second = std::string(dir) + "/second.txt";
    size_t size;
    {
        std::string a = load_save_text(12345);
        std::string b = load_save_text(54321);
        size = a.size();
        if (!load_save_write(first, a) || !load_save_write(second, b)) {
            std::fprintf(stderr, "arm_heap: cannot write the files in %s\n", dir);
            return 1;
        }
    }
    settings_zero();
    settings_defaults();
    active_settings.wrap_mode = 0;
    active_settings.dos_mode = 0;
    active_settings.expand_tab = 0;
    std::snprintf(text_dir, sizeof text_dir, "%s/", dir);
    editor_init();
    if (argc > 1)
        text_memory_set(std::atoll(argv[1]));
    text_progress_set(on_progress);

    size_t empty = heap_in_use();
    int failed = text_load(first.c_str());
    size_t loaded = heap_in_use();
    peak = loaded;
    // As the file browser does after a load: the document is that file's.
    doc_is_new = 0;
    if (!failed) {
        int last = ed->line_count - 1;
        failed = clip_copy(0, 0, last, line_len(last));
        sample();
    }
    if (!failed) {
        failed = text_load(second.c_str());
        sample();
    }
    unlink(first.c_str());
    unlink(second.c_str());
    rmdir(dir);
    if (failed) {
        std::fprintf(stderr, "arm_heap: a load or the copy failed\n");
        return 1;
    }
    // One line each: the figure's name, then "NAME: BYTES".
    std::printf("file: %zu\n", size);
    std::printf("empty document: %zu\n", empty);
    std::printf("after load: %zu\n", loaded - empty);
    std::printf("peak: %zu\n", peak);
    std::printf("old document let go: %d\n", text_load_let_go());
    return 0;
}
