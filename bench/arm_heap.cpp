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
#include "editor/clipboard.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

const int FILE_LINES = 100000; // lines of each generated file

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

// Mixed line lengths (a tenth empty, the rest up to 136 bytes), words of
// ASCII and Latin-1 letters, some tabs, now and then a Windows-1252 mark:
// about 60 bytes a line, LF line ends; the seed picks the text.
std::string make_text(unsigned seed)
{
    std::mt19937 rng(seed);
    std::string text;
    text.reserve((size_t)FILE_LINES * 64);
    for (int i = 0; i < FILE_LINES; i++) {
        int target = rng() % 10 == 0 ? 0 : 1 + (int)(rng() % 136);
        int len = 0;
        while (len < target) {
            int word = 1 + (int)(rng() % 9);
            for (int k = 0; k < word && len < target; k++, len++) {
                unsigned r = rng() % 40;
                text += r < 26 ? (char)('a' + r) : r < 34 ? (char)('A' + r - 26) : (char)(0xC0 + rng() % 64);
            }
            if (len < target && rng() % 16 == 0) {
                static const char marks[] = "\x93\x94\x96\x97\x80";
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

bool write_file(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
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
        std::string a = make_text(12345);
        std::string b = make_text(54321);
        size = a.size();
        if (!write_file(first, a) || !write_file(second, b)) {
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
