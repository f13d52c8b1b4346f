// Directory listing and ordering for the file browser: directories before
// files, each by the name order of util/name_order.
#include "browser/dir_list.h"

#include "util/name_order.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

dir_table entry_table;
int browse_mode = 1;

void list_directory(const char* path)
{
    entry_table.entry_count = 0;
    bool with_parent = std::strcmp(path, "/") != 0;
    if (with_parent) {
        dir_entry* up = &entry_table.slots[0];
        std::memcpy(up->name, "..", 3);
        up->type = ENTRY_DIR;
        entry_table.order[0] = up;
        entry_table.entry_count = 1;
    }
    DIR* dir = opendir(path);
    if (!dir)
        return;
    while (entry_table.entry_count < ENTRY_MAX) {
        dir_entry* slot = &entry_table.slots[entry_table.entry_count];
        std::memset(slot, 0, sizeof *slot);
        struct dirent* d = readdir(dir);
        if (!d)
            break;
        if (d->d_name[0] == '.')
            continue;
        // Names are at most 255 bytes; the bound keeps room for the '/'.
        std::snprintf(slot->name, ENTRY_NAME_SIZE - 1, "%s", d->d_name);
        slot->type = dir_entry_type(path, d->d_name, d->d_type);
        if (slot->type == DT_LNK)
            slot->type = dir_link_type(path, d->d_name);
        if (slot->type == ENTRY_DIR) {
            size_t len = std::strlen(slot->name);
            slot->name[len] = '/';
            slot->name[len + 1] = 0;
        } else if (browse_mode != 1) {
            continue;
        }
        entry_table.order[entry_table.entry_count] = slot;
        entry_table.entry_count++;
    }
    closedir(dir);
    if (with_parent)
        sort_entries(&entry_table.order[1], 0, entry_table.entry_count - 2);
    else
        sort_entries(entry_table.order, 0, entry_table.entry_count - 1);
}

void fold_name(const dir_entry* entry, char* out)
{
    name_key(entry->name, out, ENTRY_NAME_SIZE);
}

bool entry_before(const dir_entry* a, const dir_entry* p)
{
    if (a->type != p->type)
        return a->type == ENTRY_DIR;
    return name_before(a->name, p->name);
}

static void swap_entries(dir_entry** base, int i, int j)
{
    dir_entry* t = base[i];
    base[i] = base[j];
    base[j] = t;
}

static void quicksort(dir_entry** base, int lo, int hi)
{
    if (lo >= hi)
        return;
    dir_entry* pivot = base[lo];
    int last = lo;
    for (int i = lo + 1; i <= hi; i++)
        if (entry_before(base[i], pivot))
            swap_entries(base, ++last, i);
    swap_entries(base, lo, last);
    quicksort(base, lo, last - 1);
    quicksort(base, last + 1, hi);
}

void sort_entries(dir_entry** base, int lo, int hi)
{
    // The shuffle keeps already sorted listings from the quicksort's worst case.
    int n = hi - lo;
    for (int k = 0; k < n; k++)
        swap_entries(base, k, std::rand() % n);
    quicksort(base, lo, hi);
}
