// The document as a whole: emptying it, and a fresh untitled document named
// inside the text directory. It sits above the line store and the history,
// which it resets, and the document's form.
#include "editor/document.h"

#include <cstdio>
#include <cstring>

#include "editor/history.h"
#include "editor/lines.h"
#include "editor/text_form.h"
#include "settings/settings.h"
#include "util/path.h"

#include <unistd.h>

static const int NEW_NAME_LAST = 999; // highest number of "newfile_%03d.txt"

void doc_clear()
{
    lines_reset();
    history_reset();
}

void doc_new()
{
    doc_clear();
    text_form_new();
    doc_is_new = 1;
    doc_modified = 0;
    history_saved();
    // text_dir is read through a terminated copy, whatever it holds.
    char dir[PATH_SIZE];
    memcpy(dir, text_dir, PATH_SIZE);
    dir[PATH_SIZE - 1] = 0;
    char candidate[PATH_SIZE] = "";
    char next[PATH_SIZE];
    char name[32];
    for (int n = 0; n <= NEW_NAME_LAST; n++) {
        if (n == 0)
            snprintf(name, sizeof name, "newfile.txt");
        else
            snprintf(name, sizeof name, "newfile_%03d.txt", n);
        // Names that no longer fit after text_dir end the search, as if all
        // the rest existed: the last one that fitted stays (or none at all).
        if (path_join(next, PATH_SIZE, dir, name) != 0)
            break;
        memcpy(candidate, next, strlen(next) + 1);
        // Only whether the name is taken: opening it could block on a FIFO.
        if (access(candidate, F_OK) != 0)
            break;
    }
    memcpy(file_path, candidate, strlen(candidate) + 1);
}
