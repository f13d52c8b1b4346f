// count_instructions frame|insert|backspace: runs one measured piece of work
// inside a function of its own, for valgrind's callgrind to count its
// instructions (scripts/bench collects only inside measured_work):
//   frame      the worst editor frame: a full screen of text with a
//              selection, the cursor and the see-through keyboard shown;
//   insert     the worst keystroke: one character typed at the start of the
//              65534-character paragraph at line 50000 of a 100000-line
//              document, which re-wraps all of it;
//   backspace  that character deleted again, the same re-wrap.
// The set-up is not counted. Without valgrind it simply runs once.
#include "frame_common.h"
#include "reflow_common.h"

#include "editor/edit.h"
#include "editor/lines.h"
#include "ui/editor_screen.h"

#include <cstdio>
#include <cstring>

enum { MEASURE_FRAME, MEASURE_INSERT, MEASURE_BACKSPACE };
static int mode;

extern "C" __attribute__((noinline)) void measured_work()
{
    if (mode == MEASURE_INSERT)
        edit_insert('x');
    else if (mode == MEASURE_BACKSPACE)
        edit_backspace();
    else {
        frame_draw_editor();
        draw_status_line(); // as the editor loop draws it (nothing when no row is free)
    }
}

int main(int argc, char** argv)
{
    static const char* const modes[] = {"frame", "insert", "backspace"};
    mode = -1;
    for (int i = 0; i < 3; i++)
        if (argc == 2 && std::strcmp(argv[1], modes[i]) == 0)
            mode = i;
    if (mode < 0) {
        std::fprintf(stderr, "usage: count_instructions frame|insert|backspace\n");
        return 2;
    }
    if (mode != MEASURE_FRAME) {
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
    }
    measured_work();
    return 0;
}
