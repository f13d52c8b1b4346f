// The editor's set-up. It sits at the top of the document model: the only
// module that knows both the modules that tell of changes and the recovery
// journal that follows them.
#include "editor/editor.h"

#include <cstring>

#include "editor/changes.h"
#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/recovery.h"

void editor_init()
{
    changes_hooks hooks;
    hooks.touch = recovery_touch;
    hooks.reset = recovery_reset;
    hooks.source_set = recovery_source_set;
    hooks.source_get = recovery_source_get;
    hooks.source_keep = recovery_source_keep;
    changes_hooks_set(hooks);
    // A second call (tests) releases what the first one built.
    for (int i = 0; i < MAX_LINES; i++)
        line_record_free(ed->lines[i]);
    lines_free(ed->scratch);
    clip_clear();
    std::memset(ed, 0, sizeof *ed);
    clipboard->head = nullptr;
    clipboard->tail = nullptr;
    clipboard->count = 0;
    ed->max_lines = MAX_LINES;
    ed->max_line_len = MAX_LINE_LEN;
    ed->scratch = static_cast<char*>(lines_alloc(size_t(SCRATCH_START) + 1));
    if (ed->scratch) {
        ed->scratch[0] = 0;
        ed->scratch_size = SCRATCH_START;
    }
    doc_new();
}
