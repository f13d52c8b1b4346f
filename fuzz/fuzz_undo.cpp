// Undo and redo under edit sequences: each input byte is one command of the
// editor's command table (the edits, cursor moves, the mark, copy, cut,
// paste, the reflow, undo and redo) or a pause that ends a typing run. Then undoing everything must give the
// document byte for byte as it began (unless pastes grew it so far that the
// oldest steps had to go to keep the bound, or a paste was too big to keep),
// and redoing everything the document as it ended. The first two bytes
// choose the settings.
#include "fuzz/fuzz_support.h"

#include "editor/clipboard.h"
#include "editor/command.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <string>
#include <vector>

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
// or, past the rows, a pause that ends a typing run.
static void step(uint8_t b)
{
    static const std::vector<int> rows = model_rows();
    static const char typed[] = {'a', 'b', ' ', '\t', '\xe9', 'c', '.', ' '};
    const unsigned n = unsigned(rows.size()) + 1;
    const unsigned k = b % n;
    if (k == rows.size()) {
        history_break();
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
    const std::string start = fuzz_dir() + "/undo0.txt", end = fuzz_dir() + "/undo1.txt",
                      now = fuzz_dir() + "/undo2.txt";
    fuzz_check(text_dump(start.c_str()) == 0, "saving the empty document");
    bool lost = false; // an action too big to keep emptied the history
    for (size_t i = 2; i < size; i++) {
        step(data[i]);
        fuzz_check(ed->line_count >= 1 && ed->line_count <= ed->max_lines, "line count within bounds");
        fuzz_check(ed->cur_line >= 0 && ed->cur_line < ed->line_count, "cursor line inside the document");
        if (history_lost()) {
            lost = true;
            fuzz_check(history_undo_count() == 0 && history_redo_count() == 0,
                       "nothing kept after a lost action");
        }
    }
    fuzz_check(text_dump(end.c_str()) == 0, "saving the edited document");
    int undone = 0;
    while (history_undo())
        undone++;
    fuzz_check(text_dump(now.c_str()) == 0, "saving the undone document");
    if (!lost && history_dropped() == 0)
        fuzz_check(fuzz_read(now) == fuzz_read(start), "undo to the start gives the start");
    else
        fuzz_check(history_bytes() <= HISTORY_LIMIT, "steps were dropped only to keep the bound");
    for (int i = 0; i < undone; i++)
        fuzz_check(history_redo() == 1, "every undone step redoes");
    fuzz_check(text_dump(now.c_str()) == 0, "saving the redone document");
    fuzz_check(fuzz_read(now) == fuzz_read(end), "redo to the end gives the end");
    return 0;
}
