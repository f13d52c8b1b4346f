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

// The entry that sorts last of the n kept ones is at base[0]: no entry is
// after the one above it. Sifts base[i] down to its place.
static void heap_down(dir_entry** base, int n, int i)
{
    for (;;) {
        int last = i;
        for (int c = 2 * i + 1; c <= 2 * i + 2 && c < n; c++)
            if (entry_before(base[last], base[c]))
                last = c;
        if (last == i)
            return;
        dir_entry* t = base[i];
        base[i] = base[last];
        base[last] = t;
        i = last;
    }
}

// An entry read while the table is full, before it is kept or dropped.
static dir_entry incoming;

int list_directory(const char* path)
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
        return 0;
    // Once the table is full, the kept entries form a heap with the one
    // that sorts last on top: an entry read then replaces it when it sorts
    // before it, so the table ends with the first entries of the whole
    // directory, whatever order the file system returns them in.
    dir_entry** kept = &entry_table.order[with_parent ? 1 : 0];
    const int kept_max = ENTRY_MAX - (with_parent ? 1 : 0);
    int cut = 0;
    for (;;) {
        const bool full = entry_table.entry_count == ENTRY_MAX;
        dir_entry* slot = full ? &incoming : &entry_table.slots[entry_table.entry_count];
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
        if (!full) {
            entry_table.order[entry_table.entry_count] = slot;
            entry_table.entry_count++;
            continue;
        }
        if (!cut) {
            for (int i = kept_max / 2 - 1; i >= 0; i--)
                heap_down(kept, kept_max, i);
            cut = 1;
        }
        if (entry_before(slot, kept[0])) {
            *kept[0] = *slot;
            heap_down(kept, kept_max, 0);
        }
    }
    closedir(dir);
    sort_entries(kept, 0, entry_table.entry_count - (with_parent ? 2 : 1));
    return cut;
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
