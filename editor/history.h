// Undo and redo. Each step holds the lines one user action changed, as they
// were before it (once undone: as they were after it), with the cursor and
// view around it, so that undoing or redoing costs what the action did: the
// held lines and the document's lines swap places, no text is copied.
// The steps together hold at most HISTORY_LIMIT characters of text and
// HISTORY_LINE_LIMIT lines (the records and slots around the text); the
// oldest go first.
#pragma once
#include <cstdint>

// What a step records. A run of actions of one of the first three kinds
// (typing on at the cursor, no break in between) is one step.
enum history_kind {
    HISTORY_TYPE = 0,      // characters typed
    HISTORY_BACKSPACE = 1, // backspace
    HISTORY_DELETE = 2,    // delete
    HISTORY_OTHER = 3      // a step of its own: new line, clear, cut, paste, reflow
};

// Characters of text the steps may hold together: a cut or paste of this
// much can be undone.
const long HISTORY_LIMIT = 4L * 1024 * 1024;
// Lines they may hold together, each with its record (some 50 bytes): two
// full documents' worth.
const long HISTORY_LINE_LIMIT = 200000;

// Forgets every step; no state is known to be the saved one. The document
// model calls it whenever it replaces the whole document.
void history_reset();
// The document as it is now is the one on disk (after loading, saving or
// starting a new document): undo or redo arriving here clears doc_modified.
void history_saved();

// Brackets one editing command. Calls nest: only the outermost pair counts,
// so a command built from others is one step. history_begin keeps what the
// command may change; when that cannot be kept (too big, no memory) the
// command still runs and simply cannot be undone (see history_lost).
void history_begin(history_kind kind);
void history_end();
// Ends the current run: the next action starts a step of its own (a pause,
// a cursor move, a change of keyboard page).
void history_break();

// Undoes the last step, or redoes the last undone one: text, line ends,
// soft breaks, cursor and view as they were. 1 done, 0 nothing to do.
int history_undo();
int history_redo();

// 1 once after an action that was done but could not be kept for undo
// (bigger than HISTORY_LIMIT or HISTORY_LINE_LIMIT, or out of memory);
// reading clears it.
int history_lost();
// Changes whenever the document may have changed (every command, undo,
// redo, reset), so that others can tell their copy of it is stale.
uint32_t history_generation();

// For tests and benchmarks: steps that can be undone, steps that can be
// redone, characters and lines held (the step being built included).
int history_undo_count();
int history_redo_count();
long history_bytes();
long history_lines();
// Steps dropped to stay within the bounds since the last reset.
long history_dropped();
// Test hook: the next n allocations of the history succeed, all later ones
// fail; a negative n makes them all succeed again.
void history_fail_after(int n);

// One command as a scope: begins the step where it is declared, ends it
// when the scope is left, whichever way.
struct history_scope {
    explicit history_scope(history_kind kind)
    {
        history_begin(kind);
    }
    ~history_scope()
    {
        history_end();
    }
    history_scope(const history_scope&) = delete;
    history_scope& operator=(const history_scope&) = delete;
};
