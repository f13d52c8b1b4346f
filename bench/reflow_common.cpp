// Shared set-up of the reflow benchmarks.
#include "reflow_common.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "editor/edit.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/wrap.h"
#include "settings/settings.h"

// Slots left free in the long document, so that a keystroke that adds a
// piece to the paragraph is still re-wrapped.
static const int HEADROOM = 16;

// The steady clock is never set back, so the difference of two readings is a valid duration; a
// single reading means nothing by itself.
double reflow_now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double reflow_mean(const reflow_timing& t)
{
    // No runs gives 0.0 instead of a division by zero, as when a command-line filter leaves a
    // benchmark out.
    return t.runs ? t.total / double(t.runs) : 0.0;
}

// Words of 1..12 letters separated by single spaces.
static std::string paragraph_text()
{
    // The fixed seed gives the same words on each run, so timings stay comparable.
    std::mt19937 rng(4242);
    std::string text;
    while (int(text.size()) < REFLOW_PARA_CHARS) {
        int len = 1 + int(rng() % 12);
        for (int i = 0; i < len; i++)
            text += char('a' + rng() % 26);
        text += ' ';
    }
    // The last word may overshoot the length, so the text is cut to it; the cut can leave a space
    // at the end, which the next line turns into a letter.
    text.resize(size_t(REFLOW_PARA_CHARS));
    text.back() = 'z';
    return text;
}

int reflow_document(int at, int total_lines)
{
    settings_zero();
    settings_defaults();
    snprintf(text_dir, PATH_SIZE, "/tmp/");
    active_settings.wrap_mode = 1;
    active_settings.wrap_w = REFLOW_WRAP_W;
    editor_init();
    char line[64];
    for (int i = 0; i < at; i++) {
        snprintf(line, sizeof line, "line %d before the paragraph", i);
        line_set(i, line);
    }
    std::string text = paragraph_text();
    lines_scratch_reserve(int(text.size()));
    memcpy(ed->scratch, text.c_str(), text.size() + 1);
    int after = wrap_insert(at, -1);
    if (total_lines == 0) {
        line_set(after, "");
    } else {
        // With 100000 total lines the last one filled is 99983, leaving 16 slots free.
        for (int i = after; i < total_lines - HEADROOM; i++) {
            snprintf(line, sizeof line, "line %d after the paragraph", i);
            line_set(i, line);
        }
    }
    doc_modified = 0;
    return at;
}

double reflow_keystroke(int first)
{
    ed->cur_line = first;
    ed->cur_col = 0;
    double start = reflow_now();
    edit_insert('x');
    double took = reflow_now() - start;
    edit_backspace();
    return took;
}

void reflow_keystrokes(benchmark::State& state, int at, int total_lines, reflow_timing& timing)
{
    // The library may call this function several times while it settles the iteration count; each
    // call rebuilds the document, and timing keeps adding up over all of them.
    int first = reflow_document(at, total_lines);
    state.counters["lines"] = ed->line_count;
    for (auto _ : state) {
        double took = reflow_keystroke(first);
        // Counts only for benchmarks registered with UseManualTime, which keeps the untimed
        // backspace out of the reported time.
        state.SetIterationTime(took);
        timing.total += took;
        timing.runs++;
    }
}

int reflow_run_benchmarks(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is an error.
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
