// Edit sequences on the document model: each input byte is one command of
// the editor's command table (typing, deleting, new lines, cursor moves, the
// mark, copy, cut, paste, the reflow, undo, redo ...) or a wrap toggle. After every step the model's invariants are
// checked; at the end the document saved, loaded and saved again must not
// change. The first two bytes choose the settings.
#include "fuzz/fuzz_support.h"

#include "editor/clipboard.h"
#include "editor/command.h"
#include "editor/document.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <string>
#include <vector>

static void check_model()
{
    fuzz_check(ed->line_count >= 1 && ed->line_count <= ed->max_lines, "line count within bounds");
    fuzz_check(ed->cur_line >= 0 && ed->cur_line < ed->line_count, "cursor line inside the document");
    fuzz_check(ed->cur_col >= 0 && ed->cur_col <= ed->max_line_len, "cursor column within bounds");
    fuzz_check(ed->top_line >= 0 && ed->top_line <= ed->cur_line, "view above the cursor");
    fuzz_check(ed->left_col >= 0 && ed->left_col <= ed->cur_col, "view left of the cursor");
    for (int i = 0; i < ed->line_count; i++) {
        const text_line* rec = ed->lines[i];
        if (!rec)
            continue;
        fuzz_check(rec->len <= rec->cap && rec->len <= ed->max_line_len, "line length within bounds");
        fuzz_check(!rec->text ? rec->len == 0 : rec->text[rec->len] == 0, "line terminated");
        fuzz_check((rec->flags & ~LINE_SOFT_WRAP) == 0, "only known line flags");
    }
    if (ed->sel_active)
        fuzz_check(ed->sel_start_line < ed->sel_end_line ||
                       (ed->sel_start_line == ed->sel_end_line && ed->sel_start_col <= ed->sel_end_col),
                   "selection runs forwards");
    int count = 0;
    for (const clip_node* n = clipboard->head; n; n = n->next)
        count++;
    fuzz_check(count == clipboard->count, "clipboard list well formed");
}

// The commands of the editor's table the model runs by itself.
static std::vector<int> model_rows()
{
    std::vector<int> rows;
    for (int i = 0; i < COMMAND_COUNT; i++)
        if (command_in_model(editor_commands[i]))
            rows.push_back(i);
    return rows;
}

// A byte is a row of the table (typing a character the higher bits pick)
// or, past the rows, a wrap toggle.
static void step(uint8_t b)
{
    static const std::vector<int> rows = model_rows();
    static const char typed[] = {'a', 'b', ' ', '\t', '\xe9', 'c', '.', ' '};
    const unsigned n = unsigned(rows.size()) + 1;
    const unsigned k = b % n;
    if (k == rows.size()) {
        active_settings.wrap_mode ^= 1;
        return;
    }
    const editor_command& c = editor_commands[rows[k]];
    if (c.type)
        c.type((unsigned char)typed[(b / n) % 8]);
    else
        c.run();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    fuzz_model_reset();
    clip_clear();
    active_settings.wrap_mode = data[0] & 1;
    active_settings.expand_tab = (data[0] >> 1) & 1;
    active_settings.tab_stop = 1 + ((data[0] >> 2) & 3);
    active_settings.move_on_text = (data[0] >> 4) & 1;
    active_settings.screen_h = 1 + ((data[0] >> 5) & 7);
    active_settings.wrap_w = 1 + data[1] % 24;
    for (size_t i = 2; i < size; i++) {
        step(data[i]);
        check_model();
    }
    const std::string first = fuzz_dir() + "/edit1.txt", second = fuzz_dir() + "/edit2.txt";
    fuzz_check(text_dump(first.c_str()) == 0, "saving the edited document");
    if (text_load(first.c_str()) != 0) {
        // Only a file of more bytes than the table has lines may not fit
        // when loaded (each piece takes at least one byte).
        fuzz_check(fuzz_read(first).size() > (size_t)MAX_LINES, "loading it");
        return 0;
    }
    check_model();
    fuzz_check(text_dump(second.c_str()) == 0, "saving it again");
    fuzz_check(fuzz_read(first) == fuzz_read(second), "dump, load, dump is stable");
    return 0;
}
