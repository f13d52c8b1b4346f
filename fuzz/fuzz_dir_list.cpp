// Directory names into the browser: any names (split at '/' and NUL) are
// sorted into a valid order, and a real directory holding some of them lists
// each exactly once after "..", in that order.
#include "fuzz/fuzz_support.h"

#include "browser/dir_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

// Whether order[0 .. n) is sorted by entry_before.
static bool sorted(dir_entry** order, int n)
{
    for (int i = 0; i + 1 < n; i++)
        if (entry_before(order[i + 1], order[i]))
            return false;
    return true;
}

static void empty_dir(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    fuzz_check(d != nullptr, "open the listing directory");
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            fuzz_check(unlink((dir + "/" + e->d_name).c_str()) == 0, "clear the listing directory");
    closedir(d);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> names;
    std::string cur;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '/' || data[i] == 0) {
            if (!cur.empty() && cur.size() <= 255)
                names.push_back(cur);
            cur.clear();
        } else {
            cur += char(data[i]);
        }
    }
    if (names.size() > (size_t)ENTRY_MAX - 1)
        names.resize(ENTRY_MAX - 1);

    // The sort on its own, files and directories mixed.
    entry_table.entry_count = 0;
    for (size_t i = 0; i < names.size(); i++) {
        dir_entry* e = &entry_table.slots[i];
        std::memset(e, 0, sizeof *e);
        std::snprintf(e->name, ENTRY_NAME_SIZE, "%s", names[i].c_str());
        e->type = (names[i][0] & 1) ? ENTRY_DIR : 8;
        entry_table.order[i] = e;
    }
    int n = (int)names.size();
    entry_table.entry_count = n;
    sort_entries(entry_table.order, 0, n - 1);
    fuzz_check(sorted(entry_table.order, n), "sorted");
    std::set<dir_entry*> seen(entry_table.order, entry_table.order + n);
    fuzz_check((int)seen.size() == n, "the sort is a permutation");

    // A real directory with the first few names as files.
    static std::string dir = fuzz_dir() + "/list";
    static bool made = false;
    if (!made) {
        fuzz_check(mkdir(dir.c_str(), 0755) == 0, "make the listing directory");
        made = true;
    }
    empty_dir(dir);
    std::set<std::string> files;
    for (const std::string& name : names) {
        if (files.size() >= 12)
            break;
        if (name[0] == '.')
            continue; // hidden from the listing
        FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
        if (f) {
            std::fclose(f);
            files.insert(name);
        }
    }
    browse_mode = 1;
    list_directory((dir + "/").c_str());
    fuzz_check(entry_table.entry_count == (int)files.size() + 1, "each file listed once");
    fuzz_check(std::strcmp(entry_table.order[0]->name, "..") == 0, "\"..\" first");
    std::set<std::string> listed;
    for (int i = 1; i < entry_table.entry_count; i++)
        listed.insert(entry_table.order[i]->name);
    fuzz_check(listed == files, "the listing holds the files");
    fuzz_check(sorted(entry_table.order + 1, entry_table.entry_count - 1), "the listing is sorted");
    return 0;
}
