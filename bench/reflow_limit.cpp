// Benchmark reflow_limit: one keystroke at the start of a 65534-character
// paragraph (wrap width 53) at line 50000 of a 100000-line document, against
// the work no re-wrap can avoid: copying the paragraph's 65534 bytes once and
// moving 50000 line pointers once, measured in the same run.
// Run by hand; the ratio is the last line printed (target: at most 30).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/lines.h"
#include "reflow_common.h"

static reflow_timing keystroke, irreducible;

static void keystroke_at_line_50000(benchmark::State& state)
{
    reflow_keystrokes(state, REFLOW_PARA_AT, REFLOW_DOC_LINES, keystroke);
}

static void copy_paragraph_and_move_pointers(benchmark::State& state)
{
    std::vector<char> from(size_t(REFLOW_PARA_CHARS), 'p');
    std::vector<char> to(size_t(REFLOW_PARA_CHARS), 0);
    std::vector<void*> table(size_t(REFLOW_PARA_AT) + 1, nullptr);
    for (size_t i = 0; i < table.size(); i++)
        table[i] = &table[i];
    for (auto _ : state) {
        double start = reflow_now();
        memcpy(to.data(), from.data(), from.size());
        memmove(table.data() + 1, table.data(), size_t(REFLOW_PARA_AT) * sizeof(void*));
        benchmark::ClobberMemory();
        double took = reflow_now() - start;
        state.SetIterationTime(took);
        irreducible.total += took;
        irreducible.runs++;
    }
    benchmark::DoNotOptimize(to.data());
    benchmark::DoNotOptimize(table.data());
}

BENCHMARK(keystroke_at_line_50000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(copy_paragraph_and_move_pointers)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (reflow_run_benchmarks(&argc, argv) != 0)
        return 1;
    double work = reflow_mean(keystroke);
    double limit = reflow_mean(irreducible);
    printf("keystroke at line 50000: %.1f us, irreducible work: %.1f us\n", work * 1e6, limit * 1e6);
    printf("reflow_limit ratio: %.3f (target <= 30)\n", limit > 0 ? work / limit : 0.0);
    return 0;
}
