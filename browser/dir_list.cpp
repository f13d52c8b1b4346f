// Directory listing and ordering for the file browser and the skin scan.
// Names compare by a key with ASCII letters upper-cased and the second byte
// of a Shift JIS pair left alone; bytes compare as signed values.
#include "browser/dir_list.h"

#include "util/path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

// Room for a listed directory's path (the browser keeps it within 512 bytes)
// and a name of up to 255 bytes.
static const int ENTRY_PATH_SIZE = 1024;

dir_table entry_table;
int browse_mode = 1;

unsigned char dir_entry_type(const char* dir, const char* name, unsigned char reported)
{
    if (reported != DT_UNKNOWN)
        return reported;
    // Some file systems leave the type to the caller. lstat, so that a link
    // to a directory stays a link (a file here), as where the type is reported.
    char path[ENTRY_PATH_SIZE];
    struct stat st;
    if (path_join(path, sizeof path, dir, name) != 0 || lstat(path, &st) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(st.st_mode))
        return DT_DIR;
    if (S_ISLNK(st.st_mode))
        return DT_LNK;
    if (S_ISREG(st.st_mode))
        return DT_REG;
    return DT_UNKNOWN;
}

unsigned char dir_link_type(const char* dir, const char* name)
{
    char path[ENTRY_PATH_SIZE];
    struct stat st;
    if (path_join(path, sizeof path, dir, name) == 0 && stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return DT_DIR;
    return DT_REG;
}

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
    const unsigned char* b = reinterpret_cast<const unsigned char*>(entry->name);
    size_t len = strnlen(entry->name, ENTRY_NAME_SIZE - 1);
    size_t i = 0;
    while (i <= len) {
        unsigned char c = b[i];
        if ((c >= 0xE0 && c <= 0xEF) || (c >= 0x81 && c <= 0x9F)) {
            // A Shift JIS lead byte: its pair stays as it is. A lead byte
            // just before the terminator copies the terminator with it.
            out[i] = (char)c;
            out[i + 1] = (char)b[i + 1];
            i += 2;
        } else {
            out[i] = (char)(c >= 'a' && c <= 'z' ? c - 32 : c);
            i++;
        }
    }
}

// A key byte as a signed 8-bit value, the same wherever plain char is unsigned.
static int signed_byte(char c)
{
    int v = (unsigned char)c;
    return v >= 0x80 ? v - 256 : v;
}

bool entry_before(const dir_entry* a, const dir_entry* p)
{
    if (a->type != p->type)
        return a->type == ENTRY_DIR;
    char ka[ENTRY_KEY_SIZE];
    char kp[ENTRY_KEY_SIZE];
    fold_name(a, ka);
    fold_name(p, kp);
    for (size_t i = 0;; i++) {
        if (ka[i] != kp[i])
            return signed_byte(ka[i]) < signed_byte(kp[i]);
        if (ka[i] == 0)
            return false;
    }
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
