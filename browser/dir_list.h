// Directory listing and ordering: reads one directory into the shared entry
// table (".." first, then directories, then files, each by name without
// regard to ASCII case).
#pragma once
#include "util/dir_type.h"

const int ENTRY_MAX = 2048;        // listing size, ".." included
const int ENTRY_NAME_SIZE = 257;   // 255 name bytes, the appended '/', the zero
const int ENTRY_KEY_SIZE = 264;    // buffer a comparison key is folded into
const unsigned char ENTRY_DIR = 4; // type byte of a directory (libc's DT_DIR)

// One listed entry.
struct dir_entry {
    unsigned char type;         // ENTRY_DIR, or anything else for a file
    char name[ENTRY_NAME_SIZE]; // zero-terminated; directories end in '/'
};

// The one listing of the browser.
struct dir_table {
    dir_entry slots[ENTRY_MAX];  // storage, in the order entries were read
    dir_entry* order[ENTRY_MAX]; // display order, permuted by the sort
    int entry_count;             // valid pointers in order
};

extern dir_table entry_table;
// 1: files are listed too; anything else: only directories.
extern int browse_mode;

// Lists path (ending in '/') into entry_table in display order; a directory
// that can't be opened leaves just ".." (nothing for "/"). A directory with
// more entries than the table holds keeps those that come first in display
// order, as if the whole directory had been sorted; 1 then, else 0.
int list_directory(const char* path);
// Sorts base[lo..hi] with entry_before after a pseudo-random pre-shuffle.
void sort_entries(dir_entry** base, int lo, int hi);
// Whether a must come before the pivot p.
bool entry_before(const dir_entry* a, const dir_entry* p);
// Writes the comparison key of the entry's name into out (ENTRY_KEY_SIZE bytes).
void fold_name(const dir_entry* entry, char* out);
