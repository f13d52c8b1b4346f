// Benchmark load_save: text_load then text_save of a generated 100000-line
// file of about 6 MB, with and without word wrap, against copying the same
// file with read and write calls and one fsync, in the same directory and
// the same run; the same text as UTF-8 (its accents two bytes each, with
// curly quotes, dashes and euro signs of three), loaded and saved against
// the 8-bit file. Also the resident memory a load adds, against the file
// size. Run by hand; the ratios are the last lines printed.
//
// The measures take turns, round after round, and each ratio is the median
// of the rounds' own ratios: a shared machine's load drifts over seconds,
// and measures taken one after the other would see different machines.
#include "load_save_text.h"

#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int FILE_LINES = LOAD_SAVE_LINES;
const int BENCH_WRAP_W = LOAD_SAVE_WRAP_W;
const int ROUNDS = 41; // an odd count: the median is one round's

// The two files of the run: the text as 8-bit bytes and as UTF-8.
enum { FORM_8BIT, FORM_UTF8, FORMS };

std::string bench_dir;          // working directory of the run
std::string source_path[FORMS]; // the generated files
size_t source_size[FORMS];      // their sizes in bytes

// Wall times of one round, in milliseconds.
struct round_times {
    double copy[FORMS];    // the copy of each file
    double load[FORMS][2]; // text_load, by file and wrap_mode
    double save[FORMS][2]; // text_save after it
    double load_save(int form, int wrap) const
    {
        return load[form][wrap] + save[form][wrap];
    }
};

double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The baseline: the file copied with read and write calls and one fsync.
// Its time in milliseconds, negative when it failed.
double copy_once(int form)
{
    static char buffer[1 << 16];
    std::string target = bench_dir + "/copy.txt";
    double t0 = now_ms();
    int in = open(source_path[form].c_str(), O_RDONLY);
    int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    bool ok = in >= 0 && out >= 0;
    ssize_t n;
    while (ok && (n = read(in, buffer, sizeof buffer)) > 0)
        ok = write(out, buffer, (size_t)n) == n;
    ok = ok && fsync(out) == 0;
    if (out >= 0)
        close(out);
    if (in >= 0)
        close(in);
    return ok ? now_ms() - t0 : -1.0;
}

// One load of the file and its save under another name; false when either
// failed.
bool load_save_once(int form, int wrap, double& load_ms, double& save_ms)
{
    load_save_settings(wrap);
    double t0 = now_ms();
    if (text_load(source_path[form].c_str()) != 0)
        return false;
    double t1 = now_ms();
    std::snprintf(file_path, sizeof file_path, "%s", (bench_dir + "/saved.txt").c_str());
    if (text_save() != 0)
        return false;
    load_ms = t1 - t0;
    save_ms = now_ms() - t1;
    return true;
}

// One round of every measure; false when one failed. The two wrap modes
// swap places every other round, so that neither always comes right after
// the copy.
bool run_round(round_times& r, int n)
{
    for (int form = 0; form < FORMS; form++) {
        r.copy[form] = copy_once(form);
        if (r.copy[form] < 0)
            return false;
        for (int k = 0; k <= 1; k++) {
            int wrap = k ^ (n & 1);
            if (!load_save_once(form, wrap, r.load[form][wrap], r.save[form][wrap]))
                return false;
        }
    }
    return true;
}

// Median of what f gives for each round.
template <typename F> double median(const std::vector<round_times>& rounds, F f)
{
    std::vector<double> v;
    for (const round_times& r : rounds)
        v.push_back(f(r));
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Resident and peak resident kilobytes of this process.
void memory_kb(long& rss, long& peak)
{
    rss = peak = -1;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            rss = std::strtol(line + 6, nullptr, 10);
        else if (std::strncmp(line, "VmHWM:", 6) == 0)
            peak = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(f);
}

// Growth of the resident memory by one load into a fresh editor, measured
// in a child process so that earlier loads do not blur it.
struct growth {
    long after_kb; // resident after the load, minus before
    long peak_kb;  // peak resident during the load, minus before
};

growth memory_growth(int wrap_mode)
{
    growth g = {-1, -1};
    int fds[2];
    if (pipe(fds) != 0)
        return g;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        editor_init();
        load_save_settings(wrap_mode);
        long rss0, peak0, rss1, peak1;
        memory_kb(rss0, peak0);
        growth r = {-1, -1};
        if (text_load(source_path[FORM_8BIT].c_str()) == 0) {
            memory_kb(rss1, peak1);
            r.after_kb = rss1 - rss0;
            r.peak_kb = peak1 - rss0;
        }
        ssize_t put = write(fds[1], &r, sizeof r);
        _exit(put == (ssize_t)sizeof r ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &g, sizeof g) != (ssize_t)sizeof g)
            g = {-1, -1};
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return g;
}

void remove_dir()
{
    const char* const names[] = {"/source.txt", "/source-utf8.txt", "/copy.txt", "/saved.txt"};
    for (const char* name : names)
        std::remove((bench_dir + name).c_str());
    rmdir(bench_dir.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : ROUNDS;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: %s [ROUNDS]\n", argv[0]);
        return 1;
    }

    // The files live in a fresh directory beside this program (in the build
    // tree, a real disk where fsync costs what it costs).
    char self[PATH_SIZE];
    ssize_t self_len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (self_len <= 0) {
        std::perror("/proc/self/exe");
        return 1;
    }
    self[self_len] = 0;
    std::string pattern = std::string(self, (size_t)(std::strrchr(self, '/') - self)) + "/load_save.XXXXXX";
    std::vector<char> dir_name(pattern.begin(), pattern.end());
    dir_name.push_back(0);
    if (!mkdtemp(dir_name.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    bench_dir = dir_name.data();
    source_path[FORM_8BIT] = bench_dir + "/source.txt";
    source_path[FORM_UTF8] = bench_dir + "/source-utf8.txt";
    std::string text[FORMS];
    text[FORM_8BIT] = load_save_text();
    text[FORM_UTF8] = load_save_as_utf8(text[FORM_8BIT]);
    for (int form = 0; form < FORMS; form++) {
        source_size[form] = text[form].size();
        if (!load_save_write(source_path[form], text[form])) {
            std::perror(source_path[form].c_str());
            remove_dir();
            return 1;
        }
        text[form].clear();
        text[form].shrink_to_fit();
    }

    settings_zero();
    settings_defaults();
    std::snprintf(app_dir, sizeof app_dir, "%s", bench_dir.c_str());
    std::snprintf(text_dir, sizeof text_dir, "%s/", bench_dir.c_str());
    growth mem[2] = {memory_growth(0), memory_growth(1)};
    editor_init();

    // A first round warms the caches and the allocator, and is not counted.
    std::vector<round_times> all;
    for (int n = 0; n <= rounds; n++) {
        round_times r;
        if (!run_round(r, n)) {
            std::perror("load_save round");
            remove_dir();
            return 1;
        }
        if (n > 0)
            all.push_back(r);
    }
    remove_dir();

    const size_t size8 = source_size[FORM_8BIT];
    double mb = (double)size8 / (1024.0 * 1024.0);
    std::printf("load_save: %d lines, %.2f MB, wrap_w %d for wrap_mode 1; medians of %d rounds\n", FILE_LINES,
                mb, BENCH_WRAP_W, rounds);
    for (int form = 0; form < FORMS; form++) {
        std::printf("%s file: %.2f MB, copy (read/write, one fsync) %.1f ms\n", form ? "UTF-8" : "8-bit",
                    (double)source_size[form] / (1024.0 * 1024.0),
                    median(all, [form](const round_times& r) { return r.copy[form]; }));
        for (int wrap = 0; wrap <= 1; wrap++)
            std::printf("  wrap_mode %d: load %.1f ms + save %.1f ms; load and save %.1f ms\n", wrap,
                        median(all, [form, wrap](const round_times& r) { return r.load[form][wrap]; }),
                        median(all, [form, wrap](const round_times& r) { return r.save[form][wrap]; }),
                        median(all, [form, wrap](const round_times& r) { return r.load_save(form, wrap); }));
    }
    double utf8_ratio[2], copy_ratio[2];
    for (int wrap = 0; wrap <= 1; wrap++) {
        utf8_ratio[wrap] = median(all, [wrap](const round_times& r) {
            return r.load_save(FORM_UTF8, wrap) / r.load_save(FORM_8BIT, wrap);
        });
        copy_ratio[wrap] = median(
            all, [wrap](const round_times& r) { return r.load_save(FORM_8BIT, wrap) / r.copy[FORM_8BIT]; });
    }
    // The same text as UTF-8 loads and saves in at most 1.25 times the
    // 8-bit file's time.
    const double UTF8_GOAL = 1.25;
    for (int wrap = 0; wrap <= 1; wrap++)
        std::printf(
            "UTF-8 load and save against 8-bit, wrap_mode %d (wall time): %.2f (goal: at most %.2f): %s\n",
            wrap, utf8_ratio[wrap], UTF8_GOAL, utf8_ratio[wrap] <= UTF8_GOAL ? "met" : "NOT MET");
    double limit_kb = 2.5 * (double)size8 / 1024.0 + 2048.0;
    for (int wrap = 0; wrap <= 1; wrap++)
        std::printf("memory wrap_mode %d: resident +%.2f MB after load (peak +%.2f MB) = %.2f x file size; "
                    "limit 2.5 x file + 2 MB = %.2f MB; ratio to limit %.2f (target <= 1)\n",
                    wrap, (double)mem[wrap].after_kb / 1024.0, (double)mem[wrap].peak_kb / 1024.0,
                    (double)mem[wrap].after_kb * 1024.0 / (double)size8, limit_kb / 1024.0,
                    (double)mem[wrap].after_kb / limit_kb);
    // Loading and saving 6 MB of 8-bit text costs at most twice the copy.
    const double LOAD_SAVE_GOAL = 2.0;
    for (int wrap = 0; wrap <= 1; wrap++)
        std::printf("8-bit load and save, wrap_mode %d: %.2f x the copy (goal: at most %.0f): %s\n", wrap,
                    copy_ratio[wrap], LOAD_SAVE_GOAL, copy_ratio[wrap] <= LOAD_SAVE_GOAL ? "met" : "NOT MET");
    std::printf("load_save ratios: wrap_mode 0 %.2f (<= 2), wrap_mode 1 %.2f (<= 2), memory %.2f x file size "
                "(<= 2.5 x + 2 MB: %.2f of the limit), UTF-8 %.2f / %.2f x 8-bit (<= 1.25)\n",
                copy_ratio[0], copy_ratio[1], (double)mem[0].after_kb * 1024.0 / (double)size8,
                (double)mem[0].after_kb / limit_kb, utf8_ratio[0], utf8_ratio[1]);
    return 0;
}
