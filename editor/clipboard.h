// The clipboard of copied lines: filling it with a range of the document
// (the selection's copy and cut) and emptying it into the document (paste).
#pragma once
#include <cstdint>

struct text_line;

// One copied line of the clipboard: one piece of the clipboard's pool holds
// the node, its record and, where it fits, the text.
struct clip_node {
    clip_node* next; // following node, null for the last
    text_line* line; // private copy of the copied characters; text null when none
};

// The clipboard: one node per copied line, in order. Survives New and Load.
struct clip_list {
    clip_node* head; // first node, null when empty
    clip_node* tail; // last node
    int32_t count;   // number of nodes
};

// The one clipboard; valid from program start.
extern clip_list* clipboard;

// A clipboard node holding characters from .. to (inclusive, cut at the
// line's end) of line index; null when memory runs out.
clip_node* clip_node_make(int index, int from, int to);

// Copies lines first .. last into the clipboard in place of what it held:
// from first_col on the first line, up to last_col (inclusive) on the last.
// Only when every line could be copied; returns 0, or 1 (nothing changed).
int clip_copy(int first, int first_col, int last, int last_col);
// The paste command: the clipboard goes in at the cursor (not while a
// selection is marked).
void clip_paste();
// Releases every clipboard node.
void clip_clear();
