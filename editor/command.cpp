// The editor's command table: looking a keyboard code up in it, and the
// rows' functions that only pass an argument on.
#include "editor/command.h"

#include "editor/history.h"

// No two rows share a name or a key, so a binding or a code means one row.
static constexpr bool rows_distinct()
{
    for (int i = 0; i < COMMAND_COUNT; i++) {
        if (command_row(editor_commands[i].name) != i)
            return false;
        for (int j = i + 1; j < COMMAND_COUNT; j++)
            if (editor_commands[i].key != 0 && editor_commands[i].key == editor_commands[j].key)
                return false;
    }
    return true;
}
static_assert(rows_distinct(), "one row per name and per key");

void command_space()
{
    edit_insert(' ');
}

void command_tab()
{
    edit_insert(KEY_TAB);
}

void command_undo()
{
    history_undo();
}

void command_redo()
{
    history_redo();
}

int command_for_key(int code)
{
    if (code == 0)
        return -1;
    for (int i = 0; i < COMMAND_COUNT; i++)
        if (editor_commands[i].key == code)
            return i;
    if (code > ' ')
        for (int i = 0; i < COMMAND_COUNT; i++)
            if (editor_commands[i].key == COMMAND_CHARACTERS)
                return i;
    return -1;
}

int command_repeats(int code)
{
    int row = command_for_key(code);
    return row >= 0 && editor_commands[row].repeats;
}

const char* command_label(int code)
{
    int row = command_for_key(code);
    return row >= 0 ? editor_commands[row].label : nullptr;
}
