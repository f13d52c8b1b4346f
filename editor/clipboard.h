// The clipboard of copied lines, and the selection commands that fill it
// (copy, cut) and empty it into the document (paste).
#pragma once
#include <cstdint>

struct text_line;

// One copied line of the clipboard.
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

void sel_copy();
void sel_cut();
void clip_paste();
// Releases every clipboard node.
void clip_clear();
