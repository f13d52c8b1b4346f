// count_clipboard copy|cut|paste|load|save: one clipboard command or one
// load or save of a 6 MB document inside a function of its own, for
// valgrind's callgrind to count its instructions (bench/clipboard_budgets.sh
// collects only inside measured_work):
//   copy   the whole document selected and copied;
//   cut    the whole document selected and cut;
//   paste  the whole document, cut before, pasted back into the emptied one;
//   load   the 6 MB file loaded into a fresh editor;
//   save   that document saved.
// The document: 100000 lines of up to 130 letters, a tenth empty, about
// 6 MB, loaded from its file with word wrap off. The set-up is not counted.
// Without valgrind it simply runs once, and checks what the work left.
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/selection.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

enum { MEASURE_COPY, MEASURE_CUT, MEASURE_PASTE, MEASURE_LOAD, MEASURE_SAVE };
static int mode;
static std::string doc_path; // the 6 MB file

extern "C" __attribute__((noinline)) void measured_work()
{
    if (mode == MEASURE_COPY)
        sel_copy();
    else if (mode == MEASURE_CUT)
        sel_cut();
    else if (mode == MEASURE_PASTE)
        clip_paste();
    else if (mode == MEASURE_LOAD)
        text_load(doc_path.c_str());
    else
        text_save();
}

// Marks the whole document as the selection, the cursor at its end.
static void select_all()
{
    int last = ed->line_count - 1;
    ed->cur_line = 0;
    ed->cur_col = 0;
    sel_mark_toggle();
    ed->cur_line = last;
    ed->cur_col = line_len(last);
    ed->sel_end_line = last;
    ed->sel_end_col = line_len(last);
}

static long document_bytes()
{
    long n = 0;
    for (int i = 0; i < ed->line_count; i++)
        n += line_len(i) + 1;
    return n;
}

int main(int argc, char** argv)
{
    static const char* const modes[] = {"copy", "cut", "paste", "load", "save"};
    mode = -1;
    for (int i = 0; argc == 2 && i < 5; i++)
        if (std::strcmp(argv[1], modes[i]) == 0)
            mode = i;
    if (mode < 0) {
        std::fprintf(stderr, "usage: count_clipboard copy|cut|paste|load|save\n");
        return 2;
    }
    static char dir_template[] = "/tmp/iq-count-clip-XXXXXX";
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
    doc_path = std::string(dir) + "/doc.txt";
    FILE* f = std::fopen(doc_path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        return 1;
    if (mode != MEASURE_LOAD && text_load(doc_path.c_str()) != 0)
        return 1;
    if (mode == MEASURE_COPY || mode == MEASURE_CUT)
        select_all();
    if (mode == MEASURE_PASTE) {
        select_all();
        sel_cut();
    }
    long before = document_bytes();
    measured_work();
    long after = document_bytes();
    // What the work must have left, so that a count of a failed command is
    // never taken for a fast one.
    bool ok = true;
    if (mode == MEASURE_COPY)
        ok = clipboard->count == 100000 && after == before;
    else if (mode == MEASURE_CUT)
        ok = clipboard->count == 100000 && ed->line_count == 1 && line_len(0) == 0;
    else if (mode == MEASURE_PASTE)
        ok = ed->line_count == 100000 && after == long(text.size());
    else if (mode == MEASURE_LOAD)
        ok = ed->line_count == 100000 && after == long(text.size());
    if (!ok)
        std::fprintf(stderr, "count_clipboard %s: the work did not do what it should\n", argv[1]);
    unlink(doc_path.c_str());
    std::string bak = doc_path + "~";
    unlink(bak.c_str());
    rmdir(dir);
    return ok ? 0 : 1;
}
