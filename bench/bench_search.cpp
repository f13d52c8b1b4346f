// Benchmark search: finding a text that is not there in a 100000-line
// document of about 6 MB (every line scanned, the wrap-around included),
// against memchr looking for a byte that is not there in the same lines.
// Run by hand; the ratio is the last line printed (target: at most 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/search.h"
#include "settings/settings.h"

namespace {

const int DOC_LINES = 100000;

struct timing {
    double total; // seconds summed over iterations
    long runs;    // iterations
};
timing scan_time, search_time[2];
long doc_bytes = 0;

double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double mean(const timing& t)
{
    return t.runs ? t.total / double(t.runs) : 0.0;
}

// Lines of about 60 bytes: words of small and capital ASCII and Latin-1
// letters, a tenth of the lines empty.
void build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    settings_zero();
    settings_defaults();
    snprintf(text_dir, PATH_SIZE, "/tmp/");
    active_settings.wrap_mode = 0;
    editor_init();
    std::mt19937 rng(2024);
    std::string text;
    for (int i = 0; i < DOC_LINES; i++) {
        text.clear();
        int target = rng() % 10 == 0 ? 0 : 1 + int(rng() % 130);
        while (int(text.size()) < target) {
            int word = 1 + int(rng() % 9);
            for (int k = 0; k < word; k++) {
                unsigned r = rng() % 40;
                text += r < 26 ? char('a' + r) : r < 34 ? char('A' + r - 26) : char(0xC0 + rng() % 64);
            }
            text += ' ';
        }
        line_set(i, text.c_str());
        doc_bytes += long(text.size());
    }
}

void memchr_scan(benchmark::State& state)
{
    build();
    long hits = 0;
    for (auto _ : state) {
        double t0 = now_s();
        for (int i = 0; i < ed->line_count; i++) {
            const text_line* rec = ed->lines[i];
            if (rec && rec->len && memchr(rec->text, 0x01, rec->len))
                hits++;
        }
        double took = now_s() - t0;
        state.SetIterationTime(took);
        scan_time.total += took;
        scan_time.runs++;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["bytes"] = double(doc_bytes);
}

// A word, and a text whose first and last letters are the commonest.
const char* const needles[2] = {"Quixotic", "Aeaeaeae"};

void search_missing(benchmark::State& state, int which)
{
    build();
    for (auto _ : state) {
        int l, k;
        double t0 = now_s();
        int found = search_find(needles[which], 0, 0, &l, &k);
        double took = now_s() - t0;
        if (found) {
            state.SkipWithError("the text is there after all");
            return;
        }
        state.SetIterationTime(took);
        search_time[which].total += took;
        search_time[which].runs++;
    }
}

void search_word(benchmark::State& state)
{
    search_missing(state, 0);
}

void search_common_letters(benchmark::State& state)
{
    search_missing(state, 1);
}

} // namespace

BENCHMARK(memchr_scan)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(search_word)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(search_common_letters)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double scan = mean(scan_time);
    double worst = 0;
    printf("document: %ld bytes in %d lines; memchr scan %.1f us\n", doc_bytes, DOC_LINES, scan * 1e6);
    for (int i = 0; i < 2; i++) {
        double s = mean(search_time[i]);
        double ratio = scan > 0 ? s / scan : 0;
        if (ratio > worst)
            worst = ratio;
        printf("search \"%s\": %.1f us, ratio %.3f\n", needles[i], s * 1e6, ratio);
    }
    printf("search ratio (against the memchr scan, the worse text): %.3f (target <= 3)\n", worst);
    return 0;
}
