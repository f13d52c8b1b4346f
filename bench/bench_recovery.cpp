// Benchmark of the recovery journal on a 6 MB document of 100000 lines,
// loaded from its file as the editor would: a key every 250 ms (and, as a
// slower typist, every 1.25 s) for 60 s of virtual time at the middle of the
// document, with the editor loop's idle polls every 20 ms in between. It
// prints how old the journal's text ever was (the time since the state it
// holds, whenever something unsaved is newer), the bytes written to the card
// per typed character, the syncs, the longest journal work done in one poll
// (wall time here; scripts/bench counts its instructions), and the time to
// recover the document from a journal of 10 000 records.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/document.h"
#include "editor/edit.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/recovery.h"
#include "editor/text_file.h"
#include "settings/settings.h"

namespace {

const int DOC_LINES = 100000;
const uint32_t RUN_MS = 60000;
const uint32_t POLL_MS = 20; // the editor loop's longest idle wait
const int RECORDS = 10000;

double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A 6 MB document written to path and loaded from there.
long document_from_file(const std::string& path)
{
    std::mt19937 rng(99);
    std::string text, line;
    for (int i = 0; i < DOC_LINES; i++) {
        line.clear();
        int target = rng() % 10 == 0 ? 0 : 1 + int(rng() % 130);
        while (int(line.size()) < target)
            line += char(rng() % 7 == 0 ? ' ' : 'a' + rng() % 26);
        text += line + "\n";
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        return -1;
    if (text_load(path.c_str()) != 0)
        return -1;
    return long(text.size());
}

// One typing run; prints its line and returns 0, or 1 when the journal
// could not be written or read back.
int typing_run(const std::string& doc, uint32_t key_ms, double* longest_poll)
{
    if (text_load(doc.c_str()) != 0)
        return 1;
    recovery_remove();
    ed->cur_line = DOC_LINES / 2;
    ed->cur_col = 0;
    long bytes0 = recovery_bytes_written(), syncs0 = recovery_syncs(), commits = recovery_commits();
    int typed = 0;
    uint32_t unsaved_from = 0; // the first change the journal lacks (0: none)
    uint32_t oldest = 0;
    uint32_t next_key = 1;
    for (uint32_t t = 1; t <= RUN_MS; t += POLL_MS) {
        if (t >= next_key) {
            next_key += key_ms;
            edit_insert(typed % 9 == 8 ? ' ' : 'a' + typed % 26);
            typed++;
            if (!unsaved_from)
                unsaved_from = t;
        }
        double p0 = now_s();
        recovery_idle(t);
        double p = now_s() - p0;
        if (p > *longest_poll)
            *longest_poll = p;
        if (recovery_commits() != commits) {
            commits = recovery_commits();
            unsaved_from = 0;
        }
        // How far behind the journal is: it holds the text as it was just
        // before the first change it lacks.
        if (unsaved_from && t - unsaved_from > oldest)
            oldest = t - unsaved_from;
    }
    long bytes = recovery_bytes_written() - bytes0;
    std::printf("key every %u ms: %d characters; journal at most %.2f s behind; %ld bytes written (%.1f a "
                "character); %ld syncs; journal %ld bytes\n",
                key_ms, typed, oldest / 1000.0, bytes, double(bytes) / typed, recovery_syncs() - syncs0,
                recovery_journal_size());
    return typed > 0 && recovery_journal_size() > 0 ? 0 : 1;
}

} // namespace

int main()
{
    char dir_template[] = "/tmp/iq-bench-rec-XXXXXX";
    char* dir = mkdtemp(dir_template);
    if (!dir)
        return 1;
    settings_zero();
    settings_defaults();
    snprintf(text_dir, PATH_SIZE, "%s/", dir);
    snprintf(app_dir, PATH_SIZE, "%s", dir);
    active_settings.wrap_mode = 0;
    editor_init();
    std::string doc = std::string(dir) + "/doc.txt";
    long size = document_from_file(doc);
    if (size < 0)
        return 1;
    std::printf("document: %ld bytes, %d lines, loaded from its file\n", size, ed->line_count);
    double longest = 0;
    if (typing_run(doc, 250, &longest) || typing_run(doc, 1250, &longest))
        return 1;

    // A journal of RECORDS records: an edit and a sync (a replace and a
    // commit) over and over, all over the document.
    if (text_load(doc.c_str()) != 0)
        return 1;
    recovery_remove();
    std::mt19937 rng(5);
    for (int i = 0; i < RECORDS / 2; i++) {
        ed->cur_line = int(rng() % DOC_LINES);
        ed->cur_col = 0;
        history_break();
        if (i % 10 == 9)
            edit_newline();
        else
            edit_insert('a' + i % 26);
        if (recovery_flush() != 0)
            return 1;
    }
    long journal = recovery_journal_size();
    std::string rec = std::string(dir) + "/" + RECOVERY_NAME;
    doc_new(); // as after a restart: the journal is only read

    double r0 = now_s();
    if (recovery_load(rec.c_str()) != RECOVERY_OK)
        return 1;
    double recover = now_s() - r0;
    std::printf("recovery: %d records (%ld bytes of journal) over the 6 MB file in %.1f ms\n", RECORDS,
                journal, recover * 1e3);
    recovery_remove();
    unlink(doc.c_str());
    rmdir(dir);
    std::printf("longest journal work in one poll: %.2f ms (%.3f of a 10 ms key repeat)\n", longest * 1e3,
                longest / 0.010);
    return 0;
}
