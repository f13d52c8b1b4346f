// The editor's commands, one table: a row per command with its function, how
// the history takes it, whether it repeats when held, and its key on the
// on-screen keyboard with the label the keyboard shows. The pad's bindings
// name rows, the keyboard's codes find theirs here, and the random tests
// and fuzzers draw from the same rows, so a command added here is bound,
// repeated, undone and exercised by what the row says.
#pragma once
#include "editor/clipboard.h"
#include "editor/cursor.h"
#include "editor/edit.h"
#include "editor/selection.h"
#include "util/key_codes.h"

// How the history takes a command.
enum command_history {
    COMMAND_STEP, // an undo step of its own
    COMMAND_RUN,  // part of a typing run: goes on with the run unless a pause came first
    COMMAND_NONE  // no step (it changes no text, or opens a screen); ends a typing run
};

// The key of the row that types every character it is given (codes above
// the space: letters, digits, punctuation and the UTF-8 pairs).
const int COMMAND_CHARACTERS = -1;

// One command.
struct editor_command {
    const char* name;        // what the bindings and the tests call it
    void (*run)();           // the model's function; null for typing and for a screen's own command
    void (*type)(int code);  // typing: takes the key's character code; null otherwise
    command_history history; // how the history takes it
    int repeats;             // a held button or key gives it again at the repeat rate; 0: once a press
    int key;                 // its code on the keyboard, COMMAND_CHARACTERS, or 0 for none
    const char* label;       // what the keyboard's face shows for the key (at most 4 characters), or null
};

// Functions of the rows that only call another with an argument.
void command_space();
void command_tab();
void command_undo();
void command_redo();

// clang-format off
inline constexpr editor_command editor_commands[] = {
    {"up",          cursor_up,          nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"down",        cursor_down,        nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"left",        cursor_left,        nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"right",       cursor_right,       nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"line start",  cursor_line_start,  nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"line end",    cursor_line_end,    nullptr,     COMMAND_NONE, 1, KEY_END,            "End"},
    {"top",         cursor_doc_top,     nullptr,     COMMAND_NONE, 1, KEY_TOP,            "Top"},
    {"end",         cursor_doc_end,     nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"page up",     cursor_page_up,     nullptr,     COMMAND_NONE, 1, KEY_PAGE_UP,        "PgUp"},
    {"page down",   cursor_page_down,   nullptr,     COMMAND_NONE, 1, KEY_PAGE_DOWN,      "PgDn"},
    {"word left",   cursor_word_left,   nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"word right",  cursor_word_right,  nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"type",        nullptr,            edit_insert, COMMAND_RUN,  0, COMMAND_CHARACTERS, nullptr},
    {"space",       command_space,      nullptr,     COMMAND_RUN,  1, ' ',                nullptr},
    {"tab",         command_tab,        nullptr,     COMMAND_RUN,  0, KEY_TAB,            "TAB"},
    {"backspace",   edit_backspace,     nullptr,     COMMAND_RUN,  1, KEY_BACKSPACE,      "DEL"},
    {"delete",      edit_delete,        nullptr,     COMMAND_RUN,  1, 0,                  nullptr},
    {"new line",    edit_newline,       nullptr,     COMMAND_STEP, 1, KEY_ENTER,          "ENT"},
    {"clear line",  edit_clear_line,    nullptr,     COMMAND_STEP, 0, KEY_CLEAR,          "CLR"},
    {"mark",        sel_mark_toggle,        nullptr,     COMMAND_NONE, 0, 0,                  nullptr},
    {"copy",        sel_copy,           nullptr,     COMMAND_NONE, 1, 0,                  nullptr},
    {"cut",         sel_cut,            nullptr,     COMMAND_STEP, 1, 0,                  nullptr},
    {"paste",       clip_paste,         nullptr,     COMMAND_STEP, 1, 0,                  nullptr},
    {"reflow",      edit_reflow,        nullptr,     COMMAND_STEP, 1, 0,                  nullptr},
    {"undo",        command_undo,       nullptr,     COMMAND_NONE, 0, KEY_UNDO,           "Undo"},
    {"redo",        command_redo,       nullptr,     COMMAND_NONE, 0, KEY_REDO,           "Redo"},
    {"find",        nullptr,            nullptr,     COMMAND_NONE, 0, KEY_FIND,           "Find"},
    {"find next",   nullptr,            nullptr,     COMMAND_NONE, 0, KEY_FIND_NEXT,      "Next"},
    {"main menu",   nullptr,            nullptr,     COMMAND_NONE, 0, 0,                  nullptr},
    {"help",        nullptr,            nullptr,     COMMAND_NONE, 0, 0,                  nullptr},
    {"pick word",   nullptr,            nullptr,     COMMAND_STEP, 0, 0,                  nullptr},
};
// clang-format on

const int COMMAND_COUNT = int(sizeof editor_commands / sizeof editor_commands[0]);

// The row called name, or -1: bindings name their rows, checked when built.
constexpr int command_row(const char* name)
{
    for (int i = 0; i < COMMAND_COUNT; i++) {
        const char* a = editor_commands[i].name;
        int k = 0;
        while (a[k] && a[k] == name[k])
            k++;
        if (a[k] == name[k])
            return i;
    }
    return -1;
}

// The row a keyboard code runs, or -1 when the code does nothing.
int command_for_key(int code);
// Whether a held key with this code gives it again.
int command_repeats(int code);
// What the keyboard's face shows for an editing code; null for characters
// and for codes no command has.
const char* command_label(int code);
// Whether the model runs the row by itself (a screen's own commands, the
// main menu for one, need the screen).
constexpr bool command_in_model(const editor_command& c)
{
    return c.run != nullptr || c.type != nullptr;
}
