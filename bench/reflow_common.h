// Shared set-up of the reflow benchmarks: a document holding one long
// soft-wrapped paragraph, and one timed keystroke at its start.
#pragma once

const int REFLOW_PARA_CHARS = 65534; // characters of the paragraph
const int REFLOW_WRAP_W = 53;        // wrap width
const int REFLOW_DOC_LINES = 100000; // lines of the long document (the table's size)
const int REFLOW_PARA_AT = 50000;    // first line of the paragraph in it

// Mean of the iteration times of one measurement.
struct reflow_timing {
    double total; // seconds summed over iterations
    long runs;    // iterations
};
double reflow_mean(const reflow_timing& t);

// A fresh editing state in wrap mode holding the paragraph at line at, with
// short lines before it and after it up to total_lines lines, less a few
// slots of headroom so that the paragraph may grow by a piece. With
// total_lines 0 the paragraph is alone (followed by the empty line a
// wrapped load leaves). Returns the paragraph's first line.
int reflow_document(int at, int total_lines);
// Types one character at the start of the paragraph and returns the
// seconds it took; then takes it back out again (not timed), so the
// document is the same for the next keystroke.
double reflow_keystroke(int first);
// Seconds since some fixed point.
double reflow_now();

namespace benchmark {
class State;
}
// The timed loop of a keystroke benchmark: the paragraph at line at of a
// document of total_lines lines (0: alone), one keystroke per iteration,
// the times also summed into timing.
void reflow_keystrokes(benchmark::State& state, int at, int total_lines, reflow_timing& timing);
// Runs the registered benchmarks; 1 when the command line is not understood.
int reflow_run_benchmarks(int* argc, char** argv);
