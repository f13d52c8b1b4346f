// Benchmark undo: a 65534-character paste into line 50000 of a 100000-line
// document (undo step included, as in the program), against undoing and
// redoing it. Without word wrap the paste fills one line of the full table;
// with word wrap (the document a little shorter, so the pieces fit) it
// becomes about 1240 lines inserted in the middle of the table.
// Run by hand; the ratio is the last line printed (target: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "editor/clipboard.h"
#include "editor/cursor.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/selection.h"
#include "settings/settings.h"

namespace {

const int DOC_LINES = 100000;
const int PASTE_AT = 50000;
const int PASTE_CHARS = 65534;
// Lines left free for the pieces of the wrapped paste.
const int WRAP_ROOM = 1400;

double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct timing {
    double total; // seconds summed over iterations
    long runs;    // iterations
};
timing paste_time[2], undo_redo_time[2];

double mean(const timing& t)
{
    return t.runs ? t.total / double(t.runs) : 0.0;
}

// Words of 1..12 letters and single spaces.
std::string paste_text()
{
    std::mt19937 rng(777);
    std::string text;
    while (int(text.size()) < PASTE_CHARS) {
        int len = 1 + int(rng() % 12);
        for (int i = 0; i < len; i++)
            text += char('a' + rng() % 26);
        text += ' ';
    }
    text.resize(size_t(PASTE_CHARS));
    text.back() = 'z';
    return text;
}

// The document, with the clipboard holding the text and line PASTE_AT empty.
void build(int wrap)
{
    settings_zero();
    settings_defaults();
    snprintf(text_dir, PATH_SIZE, "/tmp/");
    active_settings.wrap_mode = wrap;
    active_settings.wrap_w = 53;
    editor_init();
    int lines = wrap ? DOC_LINES - WRAP_ROOM : DOC_LINES;
    char line[64];
    for (int i = 0; i < lines; i++) {
        snprintf(line, sizeof line, "line %d of the document, some words", i);
        line_set(i, line);
    }
    std::string text = paste_text();
    line_set(PASTE_AT, text.c_str());
    ed->cur_line = PASTE_AT;
    ed->cur_col = 0;
    sel_mark_toggle();
    cursor_line_end();
    sel_copy();
    line_set(PASTE_AT, "");
    history_reset();
    doc_modified = 0;
}

void paste_then_undo_redo(benchmark::State& state, int wrap)
{
    build(wrap);
    for (auto _ : state) {
        ed->cur_line = PASTE_AT;
        ed->cur_col = 0;
        ed->top_line = PASTE_AT;
        ed->sel_active = 0;
        double t0 = now_s();
        clip_paste();
        history_break(); // the step is finished: it belongs to the paste
        double t1 = now_s();
        if (history_undo() != 1 || history_redo() != 1) {
            state.SkipWithError("undo or redo did nothing");
            return;
        }
        double t2 = now_s();
        state.SetIterationTime(t2 - t1);
        paste_time[wrap].total += t1 - t0;
        paste_time[wrap].runs++;
        undo_redo_time[wrap].total += t2 - t1;
        undo_redo_time[wrap].runs++;
        history_undo(); // back to the empty line for the next paste
    }
    state.counters["lines"] = ed->line_count;
}

void undo_redo_no_wrap(benchmark::State& state)
{
    paste_then_undo_redo(state, 0);
}

void undo_redo_wrap(benchmark::State& state)
{
    paste_then_undo_redo(state, 1);
}

} // namespace

BENCHMARK(undo_redo_no_wrap)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(undo_redo_wrap)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double worst = 0;
    for (int wrap = 0; wrap < 2; wrap++) {
        double paste = mean(paste_time[wrap]);
        double both = mean(undo_redo_time[wrap]);
        double ratio = paste > 0 ? both / paste : 0;
        if (ratio > worst)
            worst = ratio;
        printf("%s: paste %.1f us, undo + redo %.1f us, ratio %.3f\n", wrap ? "word wrap" : "no wrap",
               paste * 1e6, both * 1e6, ratio);
    }
    printf("undo ratio (undo + redo against the paste, the worse of the two): %.3f (target <= 1.5)\n", worst);
    return 0;
}
