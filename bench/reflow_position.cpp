// Benchmark reflow_position: one keystroke at the start of a 65534-character
// paragraph (wrap width 53) at line 50000 of a 100000-line document, against
// the same keystroke with the paragraph alone in its document. The cost of a
// re-wrap should depend on the paragraph, not on where it stands.
// Run by hand; the ratio is the last line printed (target: at most 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "editor/lines.h"
#include "reflow_common.h"

static reflow_timing in_long_document, alone;

static void keystroke_at_line_50000(benchmark::State& state)
{
    reflow_keystrokes(state, REFLOW_PARA_AT, REFLOW_DOC_LINES, in_long_document);
}

static void keystroke_paragraph_alone(benchmark::State& state)
{
    reflow_keystrokes(state, 0, 0, alone);
}

BENCHMARK(keystroke_at_line_50000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(keystroke_paragraph_alone)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (reflow_run_benchmarks(&argc, argv) != 0)
        return 1;
    double position = reflow_mean(in_long_document);
    double base = reflow_mean(alone);
    printf("keystroke at line 50000: %.1f us, paragraph alone: %.1f us\n", position * 1e6, base * 1e6);
    printf("reflow_position ratio: %.3f (target <= 1.5)\n", base > 0 ? position / base : 0.0);
    return 0;
}
