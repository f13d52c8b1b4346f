// The recovery journal killed at any moment: a child process edits a
// document (typing, new lines, deletes, undo and redo, big pastes that make
// the journal be written afresh, renames) on a virtual clock, pausing now and
// then so the journal syncs, and notes each sync in a log; it is killed
// (SIGKILL) at a random moment, 250 times (every other one after a fresh
// journal was written). After each kill the journal must
// give the document (lines, soft breaks, name, cursor) exactly as it was
// after some edit no older than the last sync noted, or, before the first
// sync, there is nothing to recover; never a damaged file or other text.
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/edit.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/recovery.h"
#include "editor/selection.h"
#include "editor/view.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int KILLS = 250;
const int STEPS = 6000; // the child stops editing here and waits to be killed

// The document as recovering must give it back.
struct doc_state {
    std::vector<std::string> lines; // text, with a '~' after a soft break
    std::string name;
    int cur_line, cur_col;
    bool operator==(const doc_state& o) const
    {
        return lines == o.lines && name == o.name && cur_line == o.cur_line && cur_col == o.cur_col;
    }
};

doc_state state_now()
{
    doc_state s;
    for (int i = 0; i < ed->line_count; i++) {
        const text_line* rec = line_get(i);
        std::string t = rec && rec->text ? std::string(rec->text, rec->len) : "";
        if (rec && (rec->flags & LINE_SOFT_WRAP))
            t += '~';
        s.lines.push_back(t);
    }
    s.name = file_path;
    s.cur_line = ed->cur_line;
    s.cur_col = ed->cur_col;
    return s;
}

void model_start(const std::string& dir)
{
    settings_zero();
    settings_defaults();
    active_settings.wrap_mode = 1;
    active_settings.wrap_w = 40;
    snprintf(app_dir, PATH_SIZE, "%s", dir.c_str());
    snprintf(text_dir, PATH_SIZE, "%s/", dir.c_str());
    editor_init();
    std::vector<std::string> words = {"the ", "journal ", "keeps ", "every ", "line ", "of ", "text "};
    for (int i = 0; i < 2000; i++) {
        std::string line;
        for (int k = 0; k < 6 + i % 5; k++)
            line += words[size_t(i * 7 + k) % words.size()];
        line_set(i, line.c_str());
    }
    snprintf(file_path, PATH_SIZE, "%s/start.txt", dir.c_str());
    doc_modified = 1;
}

// One step of editing, the same for a seed and a document whoever runs it;
// returns how long the user then waits, in virtual milliseconds.
uint32_t edit_step(std::mt19937& rng, int step, const std::string& dir)
{
    int n = ed->line_count;
    unsigned r = rng() % 100;
    if (r < 50) {
        edit_insert(r % 9 == 0 ? ' ' : 'a' + int(r % 26));
    } else if (r < 56) {
        edit_newline();
    } else if (r < 64) {
        edit_backspace();
    } else if (r < 68) {
        edit_delete();
    } else if (r < 72) {
        history_undo();
    } else if (r < 75) {
        history_redo();
    } else if (r < 85) {
        ed->cur_line = int(rng() % unsigned(n));
        ed->cur_col = int(rng() % 20);
        view_fix_column(1);
        history_break();
    } else if (r < 93) {
        // A few hundred lines copied and pasted: the journal grows fast.
        ed->cur_line = int(rng() % unsigned(n));
        ed->cur_col = 0;
        sel_mark_toggle();
        ed->cur_line = ed->cur_line + 300 < n ? ed->cur_line + 300 : n - 1;
        sel_follow();
        sel_copy();
        sel_mark_toggle();
        if (ed->line_count < 20000)
            clip_paste();
    } else if (r < 96) {
        snprintf(file_path, PATH_SIZE, "%s/renamed%d.txt", dir.c_str(), step);
        doc_is_new = !doc_is_new;
    } else {
        ed->cur_line = int(rng() % unsigned(n));
        ed->cur_col = 0;
        sel_mark_toggle();
        ed->cur_line = ed->cur_line + 5 < n ? ed->cur_line + 5 : n - 1;
        sel_follow();
        sel_cut();
    }
    return rng() % 12 == 0 ? 1500 : 60 + rng() % 200;
}

// The child: edits and idles as the editor loop does, noting each sync
// (the step it followed) and each fresh journal in the log.
[[noreturn]] void child_run(const std::string& dir, unsigned seed)
{
    int log = open((dir + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    model_start(dir);
    std::mt19937 rng(seed);
    uint32_t now = 0;
    long commits = recovery_commits();
    long size = 0;
    for (int step = 0; step < STEPS; step++) {
        uint32_t wait = edit_step(rng, step, dir);
        for (uint32_t end = now + wait; now < end; now += 20) {
            recovery_idle(now);
            char line[32];
            int len = 0;
            if (recovery_journal_size() < size)
                len = snprintf(line, sizeof line, "fresh\n");
            size = recovery_journal_size();
            if (recovery_commits() != commits) {
                commits = recovery_commits();
                len += snprintf(line + len, sizeof line - size_t(len), "%d\n", step);
            }
            if (len > 0 && write(log, line, size_t(len)) != len)
                _exit(2);
        }
    }
    for (;;)
        pause();
}

struct kill_outcome {
    int last_sync;  // step of the last sync noted (-1: none)
    int fresh;      // fresh journals noted
    bool renamed;   // the document it gave had been renamed
    bool recovered; // the journal gave a document
    int at_step;    // the step whose document it gave (-1: none matched)
    recovery_result result;
};

kill_outcome check_after_kill(const std::string& dir, unsigned seed)
{
    kill_outcome o = {-1, 0, false, false, -1, RECOVERY_NONE};
    FILE* f = std::fopen((dir + "/log").c_str(), "r");
    char line[32];
    while (f && std::fgets(line, sizeof line, f)) {
        if (std::strcmp(line, "fresh\n") == 0)
            o.fresh++;
        else
            o.last_sync = std::atoi(line);
    }
    if (f)
        std::fclose(f);
    settings_zero();
    settings_defaults();
    snprintf(app_dir, PATH_SIZE, "%s", dir.c_str());
    snprintf(text_dir, PATH_SIZE, "%s/", dir.c_str());
    editor_init();
    std::string rec = dir + "/" + RECOVERY_NAME;
    o.result = recovery_load(rec.c_str());
    if (o.result != RECOVERY_OK)
        return o;
    o.recovered = true;
    doc_state got = state_now();
    o.renamed = got.name.find("renamed") != std::string::npos;
    recovery_remove();
    // The same edits again, to the first step whose document it is.
    model_start(dir);
    std::mt19937 rng(seed);
    for (int step = 0; step < STEPS; step++) {
        edit_step(rng, step, dir);
        if (step >= o.last_sync && state_now() == got) {
            o.at_step = step;
            break;
        }
    }
    return o;
}

// Waits (at most 20 s) until the child's log notes a fresh journal.
void wait_for_fresh(const std::string& dir)
{
    for (int i = 0; i < 20000; i++) {
        std::string log = file_read(dir + "/log");
        if (log.find("fresh") != std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(JournalKill, EveryKillLeavesAStateTheDocumentHad)
{
    int recovered = 0, nothing = 0, damaged = 0, wrong = 0, newer = 0, during_fresh = 0, renamed = 0;
    std::mt19937 pick(2024);
    for (int k = 0; k < KILLS; k++) {
        std::string dir = tmp_dir_make("journal-kill");
        ASSERT_FALSE(dir.empty());
        unsigned seed = 1000u + unsigned(k);
        pid_t pid = fork();
        if (pid == 0)
            child_run(dir, seed);
        ASSERT_GT(pid, 0);
        // Every other kill comes once a journal has been written afresh, so
        // those moments are covered however fast the child runs.
        if (k % 2 == 1)
            wait_for_fresh(dir);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + pick() % 200));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself at kill " << k;
        kill_outcome o = check_after_kill(dir, seed);
        SCOPED_TRACE("kill " + std::to_string(k));
        if (o.result == RECOVERY_NONE) {
            EXPECT_EQ(o.last_sync, -1) << "a sync was noted, and no journal";
            nothing++;
        } else if (!o.recovered) {
            ADD_FAILURE() << "the journal was refused: " << int(o.result);
            damaged++;
        } else if (o.at_step < 0) {
            ADD_FAILURE() << "the journal gave a document that never was (last sync at step " << o.last_sync
                          << ")";
            wrong++;
        } else {
            recovered++;
            newer += o.at_step > o.last_sync;
            during_fresh += o.fresh > 0;
            renamed += o.renamed;
        }
        tmp_dir_remove(dir);
    }
    std::printf(
        "journal kill: %d kills; %d recovered (%d of a state newer than the last sync noted, %d after "
        "a fresh journal, %d after a rename), %d before the first sync, %d refused, %d wrong\n",
        KILLS, recovered, newer, during_fresh, renamed, nothing, damaged, wrong);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(recovered, KILLS / 2);
    EXPECT_GE(during_fresh, KILLS / 2) << "kills after a journal was written afresh";
}

} // namespace
