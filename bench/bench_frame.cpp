// Benchmark frame: one full editor frame (the editor picture, 24 rows of 53
// characters with a selection across three lines, the cursor bar, and the
// see-through keyboard with a highlighted cell) and one main menu frame (the
// eight labels and the file-name field drawn over the menu picture) against
// blitting the editor picture alone, in the same run, on the real SDL
// screen with the dummy video driver and the staged pictures and skin. The
// flip is left out of all three: on the dummy driver it measures SDL's
// window emulation, not the frame. Run by hand; the ratios are the last
// lines printed.
#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "ui/editor_screen.h"
#include "editor/document.h"
#include "editor/lines.h"
#include "ui/osk_draw.h"
#include "settings/settings.h"

#include "frame_common.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const int TEXT_ROWS = 24; // rows of the default grid

// Wall time summed over the iterations of the last run of a benchmark.
struct timing {
    double total; // seconds
    long runs;    // iterations
};
timing blit_time, editor_time, menu_time, status_time;

double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double mean_us(const timing& t)
{
    return t.runs > 0 ? t.total / (double)t.runs * 1e6 : 0.0;
}

// The main menu's items as it draws them: label, row, colour (the selected
// item, "New", in cyan).
struct menu_label {
    const char* text; // label
    int y;            // row of the label
    int r, g, b;      // colour
};
const menu_label menu_labels[] = {
    {"File: ", 10, 255, 255, 255}, {"Help", 30, 0, 255, 0},     {"New", 50, 0, 255, 255},
    {"Load", 60, 255, 255, 255},   {"Save", 70, 255, 255, 255}, {"Settings", 90, 255, 255, 255},
    {"Back", 100, 255, 255, 255},  {"Exit", 120, 255, 0, 0},
};

// The reference: an SDL blit of the editor picture as loaded (24-bit
// truecolour onto the 16-bit screen). The program itself shows its pictures
// from a copy converted once at load, which is cheaper still.
void BM_blit(benchmark::State& state)
{
    double t0 = now_s();
    for (auto _ : state) {
        SDL_BlitSurface(editor_image, nullptr, screen, nullptr);
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    blit_time = {now_s() - t0, (long)state.iterations()};
}

void BM_editor_frame(benchmark::State& state)
{
    double t0 = now_s();
    for (auto _ : state) {
        frame_draw_editor();
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    editor_time = {now_s() - t0, (long)state.iterations()};
}

void BM_menu_frame(benchmark::State& state)
{
    uint32_t colours[sizeof menu_labels / sizeof menu_labels[0]];
    for (size_t i = 0; i < sizeof menu_labels / sizeof menu_labels[0]; i++)
        colours[i] = map_rgb(menu_labels[i].r, menu_labels[i].g, menu_labels[i].b);
    // The file-name field: the last 39 characters of the path, filled with
    // spaces to 41.
    char field[PATH_SIZE];
    size_t n = std::strlen(file_path);
    std::snprintf(field, sizeof field, "%-41.39s", n > 39 ? file_path + n - 39 : file_path);
    double t0 = now_s();
    for (auto _ : state) {
        show_background(menu_image);
        select_font(0);
        for (size_t i = 0; i < sizeof menu_labels / sizeof menu_labels[0]; i++) {
            draw_text(10, menu_labels[i].y, menu_labels[i].text, colours[i]);
            if (i == 0)
                draw_text(50, 10, field, colours[0]);
        }
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    menu_time = {now_s() - t0, (long)state.iterations()};
}

// The editor's status line alone, in the bottom row that 22 text rows
// leave free; the frame that carries it draws everything else as above.
void BM_status_line(benchmark::State& state)
{
    int rows = active_settings.screen_h;
    active_settings.screen_h = TEXT_ROWS - 2;
    double t0 = now_s();
    for (auto _ : state) {
        draw_status_line();
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    status_time = {now_s() - t0, (long)state.iterations()};
    active_settings.screen_h = rows;
}

BENCHMARK(BM_blit)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_editor_frame)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_menu_frame)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_status_line)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (frame_setup("bench_frame") != 0)
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double blit = mean_us(blit_time), editor = mean_us(editor_time), menu = mean_us(menu_time);
    double editor_ratio = blit > 0 ? editor / blit : 0.0;
    double menu_ratio = blit > 0 ? menu / blit : 0.0;
    std::printf("\nframe: editor picture blit %.1f us, editor frame %.1f us, main menu frame %.1f us\n", blit,
                editor, menu);
    std::printf("ratio editor frame: %.2f (target <= 4)\n", editor_ratio);
    std::printf("ratio main menu frame: %.2f\n", menu_ratio);
    double status = mean_us(status_time);
    std::printf("status line %.1f us, %.1f%% of the editor frame\n", status,
                editor > 0 ? 100.0 * status / editor : 0.0);
    std::printf("frame ratios: editor frame %.2f (<= 4), main menu frame %.2f\n", editor_ratio, menu_ratio);
    return 0;
}
