// count_instructions frame|insert|backspace: runs one measured piece of work
// inside a function of its own, for valgrind's callgrind to count its
// instructions (scripts/bench collects only inside measured_work):
//   frame      the worst editor frame: a full screen of text with a
//              selection, the cursor and the see-through keyboard shown,
//              and its present (flip_screen: the scripted present copies
//              the frame out as the console's copies it into its
//              framebuffer);
//   insert     the worst keystroke: one character typed at the start of the
//              65534-character paragraph at line 50000 of a 100000-line
//              document, which re-wraps all of it;
//   backspace  that character deleted again, the same re-wrap;
//   journal    the longest piece of recovery journal work in one idle poll:
//              the first sync of a 6 MB document that has no file to build
//              on (the journal's start and its first piece of the text);
//   recover    recovering a 6 MB document loaded from its file from a
//              journal of 10 000 records.
// The set-up is not counted. Without valgrind it simply runs once.
#include "frame_common.h"
#include "reflow_common.h"

#include "editor/document.h"
#include "editor/edit.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/recovery.h"
#include "editor/text_file.h"
#include "display/screen.h"
#include "settings/settings.h"
#include "ui/editor_screen.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

enum { MEASURE_FRAME, MEASURE_INSERT, MEASURE_BACKSPACE, MEASURE_JOURNAL, MEASURE_RECOVER };
static int mode;
static std::string journal_path; // the journal recovered from

extern "C" __attribute__((noinline)) void measured_work()
{
    if (mode == MEASURE_JOURNAL)
        recovery_idle(RECOVERY_PAUSE_MS + 1);
    else if (mode == MEASURE_RECOVER)
        recovery_load(journal_path.c_str());
    else if (mode == MEASURE_INSERT)
        edit_insert('x');
    else if (mode == MEASURE_BACKSPACE)
        edit_backspace();
    else {
        frame_draw_editor();
        draw_status_line(); // as the editor loop draws it (nothing when no row is free)
        flip_screen();
    }
}

// A 6 MB document of 100000 lines in a scratch program directory: built in
// memory for the journal's first sync, or loaded from its file and given a
// journal of 10 000 records (5000 edits, each synced) to recover from.
static int journal_setup(bool from_file)
{
    static char dir_template[] = "/tmp/iq-count-rec-XXXXXX";
    char* dir = mkdtemp(dir_template);
    if (!dir)
        return 1;
    settings_zero();
    settings_defaults();
    snprintf(text_dir, PATH_SIZE, "%s/", dir);
    snprintf(app_dir, PATH_SIZE, "%s", dir);
    active_settings.wrap_mode = 0;
    editor_init();
    std::mt19937 rng(99);
    std::string text, line;
    for (int i = 0; i < 100000; i++) {
        line.clear();
        int target = rng() % 10 == 0 ? 0 : 1 + int(rng() % 130);
        while (int(line.size()) < target)
            line += char('a' + rng() % 26);
        text += line + "\n";
    }
    std::string doc = std::string(dir) + "/doc.txt";
    FILE* f = std::fopen(doc.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        return 1;
    if (text_load(doc.c_str()) != 0)
        return 1;
    if (!from_file) {
        // The same text, but from no file: its journal must hold all of it.
        recovery_reset();
        ed->cur_line = 50000;
        edit_insert('x');
        recovery_idle(0);
        return 0;
    }
    for (int i = 0; i < 5000; i++) {
        ed->cur_line = int(rng() % 100000);
        ed->cur_col = 0;
        history_break();
        if (i % 10 == 9)
            edit_newline();
        else
            edit_insert('a' + i % 26);
        if (recovery_flush() != 0)
            return 1;
    }
    journal_path = std::string(dir) + "/inkquill.rec";
    doc_new(); // as after a restart: the journal is only read
    return 0;
}

int main(int argc, char** argv)
{
    static const char* const modes[] = {"frame", "insert", "backspace", "journal", "recover"};
    mode = -1;
    for (int i = 0; i < 5; i++)
        if (argc == 2 && std::strcmp(argv[1], modes[i]) == 0)
            mode = i;
    if (mode < 0) {
        std::fprintf(stderr, "usage: count_instructions frame|insert|backspace|journal|recover\n");
        return 2;
    }
    if (mode == MEASURE_JOURNAL || mode == MEASURE_RECOVER) {
        if (journal_setup(mode == MEASURE_RECOVER) != 0)
            return 1;
    } else if (mode != MEASURE_FRAME) {
        int first = reflow_document(REFLOW_PARA_AT, REFLOW_DOC_LINES);
        reflow_keystroke(first); // the first one grows the scratch buffers: not the steady cost
        ed->cur_line = first;
        ed->cur_col = 0;
        if (mode == MEASURE_BACKSPACE)
            edit_insert('x');
    } else {
        if (frame_setup("count_instructions") != 0)
            return 1;
        frame_draw_editor(); // likewise, the first frame converts and caches
        flip_screen();       // and the first present makes its copy of the frame
    }
    measured_work();
    if (mode == MEASURE_JOURNAL || mode == MEASURE_RECOVER) {
        if (mode == MEASURE_RECOVER && ed->line_count < 100000)
            return 1;
        recovery_remove();
        unlink((std::string(app_dir) + "/doc.txt").c_str());
        rmdir(app_dir);
    }
    return 0;
}
