// Benchmark recovery: writing the recovery file of a 100000-line document of
// about 6 MB, as the editor does in a pause: a piece per idle poll, each
// synced. What matters for typing is the longest single piece (a key
// pressed meanwhile waits at most that long); the whole write is compared
// with saving the same document as a text file.
// Run by hand; the last line gives the longest piece against one frame of
// the editor's fast key repeat (10 ms).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/document.h"
#include "editor/lines.h"
#include "editor/recovery.h"
#include "editor/text_file.h"
#include "settings/settings.h"

namespace {

const int DOC_LINES = 100000;
const int RUNS = 5;

double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long build()
{
    settings_zero();
    settings_defaults();
    snprintf(text_dir, PATH_SIZE, "/tmp/");
    active_settings.wrap_mode = 0;
    editor_init();
    std::mt19937 rng(99);
    std::string text;
    long bytes = 0;
    for (int i = 0; i < DOC_LINES; i++) {
        text.clear();
        int target = rng() % 10 == 0 ? 0 : 1 + int(rng() % 130);
        while (int(text.size()) < target)
            text += char('a' + rng() % 26);
        line_set(i, text.c_str());
        bytes += long(text.size()) + 1;
    }
    doc_modified = 1;
    return bytes;
}

} // namespace

int main()
{
    char dir_template[] = "/tmp/iq-bench-rec-XXXXXX";
    char* dir = mkdtemp(dir_template);
    if (!dir)
        return 1;
    long text_bytes = build();
    std::string rec = std::string(dir) + "/inkquill.rec";
    snprintf(file_path, PATH_SIZE, "%s/doc.txt", dir);
    double whole = 0, longest = 0, save = 0;
    int pieces = 0;
    for (int run = 0; run < RUNS; run++) {
        double t0 = now_s();
        if (recovery_write_begin(rec.c_str()) != 0)
            return 1;
        int r;
        int n = 0;
        do {
            double p0 = now_s();
            r = recovery_write_step(RECOVERY_PIECE);
            double p = now_s() - p0;
            if (p > longest)
                longest = p;
            n++;
        } while (r == 0);
        if (r != 1)
            return 1;
        whole += now_s() - t0;
        pieces = n;
        double s0 = now_s();
        if (text_save() != 0)
            return 1;
        save += now_s() - s0;
    }
    struct stat st;
    stat(rec.c_str(), &st);
    whole /= RUNS;
    save /= RUNS;
    printf("document: %ld bytes as text; recovery file %ld bytes\n", text_bytes, (long)st.st_size);
    printf("recovery write: %.1f ms in %d pieces of %d bytes; text save: %.1f ms; ratio %.3f\n", whole * 1e3,
           pieces, RECOVERY_PIECE, save * 1e3, save > 0 ? whole / save : 0.0);
    printf("longest piece: %.2f ms (%.3f of a 10 ms key repeat)\n", longest * 1e3, longest / 0.010);
    unlink(rec.c_str());
    unlink(file_path);
    rmdir(dir);
    return 0;
}
