// Name keys and the ordering of listing entries. Also built with an
// unsigned plain char, as on the console's ARM compiler, where the order
// must come out the same.
#include "browser/dir_list.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

dir_entry make_entry(unsigned char type, const std::string& name)
{
    dir_entry e{};
    e.type = type;
    std::memcpy(e.name, name.data(), name.size() < 256 ? name.size() : 256);
    return e;
}

std::string key_of(const std::string& name)
{
    dir_entry e = make_entry(DT_REG, name);
    char out[ENTRY_KEY_SIZE];
    std::memset(out, 0x7F, sizeof out);
    fold_name(&e, out);
    return std::string(out, name.size() + 1);
}

TEST(DirOrder, FoldNameKeys)
{
    struct fold {
        std::string name, key;
    };
    const fold folds[] = {
        {"apple", "APPLE"},
        {"Zebra~_z{", "ZEBRA~_Z{"},
        {"readme.txt", "README.TXT"},
        {"docs/", "DOCS/"},
        {"\x82\x61", "\x82\x61"}, // the byte after a lead byte is kept
        {"a\x82\x61z", "A\x82\x61Z"},
        {"\x9f\x61\x61", "\x9f\x61\x41"}, // only the one byte after it
        {"\x82\x82\x61", "\x82\x82\x41"}, // a second byte is never a lead byte
        {"\xe0\x7a\xef\x62", "\xe0\x7a\xef\x62"},
        {"\x80\x61\xa0\x61\xf0\x61", "\x80\x41\xa0\x41\xf0\x41"}, // not lead bytes
        {"\xe9t\xe9", "\xe9t\xe9"},                               // Latin-1 letters keep their case
        {"ab\x82", "AB\x82"},                                     // a last lead byte takes the terminator
        {"", ""},
    };
    for (const fold& f : folds)
        EXPECT_EQ(key_of(f.name), f.key + std::string(1, '\0')) << f.name;
}

TEST(DirOrder, FoldNameOfTheLongestName)
{
    std::string name(255, 'q');
    name += '/';
    EXPECT_EQ(key_of(name), std::string(255, 'Q') + "/" + std::string(1, '\0'));
    std::string lead(255, 'q');
    lead += '\x82';
    EXPECT_EQ(key_of(lead), std::string(255, 'Q') + "\x82" + std::string(1, '\0'));
}

TEST(DirOrder, EntryBefore)
{
    struct pair_case {
        unsigned char ta;
        const char* a;
        unsigned char tb;
        const char* b;
        bool a_first;
        bool b_first;
    };
    const unsigned char D = ENTRY_DIR, F = DT_REG, L = DT_LNK, U = DT_UNKNOWN;
    const pair_case cases[] = {
        {F, "apple", F, "Zebra", true, false},
        {F, "readme.txt", F, "README.TXT", false, false}, // equal keys
        {F, "AB", F, "ABC", true, false},
        {F, "AB\x80", F, "AB", true, false}, // high bytes sort before everything
        {F, "AB\xff", F, "AB", true, false},
        {F, "\xe9", F, "a", true, false},
        {F, "\x80", F, "\xff", true, false},           // as signed: -128 < -1
        {F, "a\x82\x61", F, "a\x82\x41", false, true}, // second byte not folded
        {F, "_", F, "a", false, true},                 // 'A' (0x41) < '_' (0x5F)
        {D, "zz/", F, "aa", true, false},              // directories first
        {D, "zz/", L, "aa", true, false},
        {D, "zz/", U, "aa", true, false},
        {F, "aa", L, "bb", false, false},  // different file types: unordered
        {D, "a/", D, "a-b/", false, true}, // '-' (0x2D) < '/' (0x2F)
    };
    for (const pair_case& c : cases) {
        dir_entry a = make_entry(c.ta, c.a), b = make_entry(c.tb, c.b);
        EXPECT_EQ(entry_before(&a, &b), c.a_first) << c.a << " / " << c.b;
        EXPECT_EQ(entry_before(&b, &a), c.b_first) << c.b << " / " << c.a;
    }
}

// Names ending in '/' are directories.
unsigned char type_of(const std::string& name)
{
    return !name.empty() && name.back() == '/' ? ENTRY_DIR : (unsigned char)DT_REG;
}

std::vector<std::string> sorted(const std::vector<std::string>& names, int lo_skip)
{
    std::vector<dir_entry> entries;
    for (const std::string& n : names)
        entries.push_back(make_entry(type_of(n), n));
    std::vector<dir_entry*> order;
    for (dir_entry& e : entries)
        order.push_back(&e);
    sort_entries(order.data() + lo_skip, 0, (int)order.size() - 1 - lo_skip);
    std::vector<std::string> out;
    for (dir_entry* e : order)
        out.push_back(e->name);
    return out;
}

TEST(DirOrder, SortEntries)
{
    EXPECT_EQ(sorted({"zz", "b/", "\x82\x61", "Apple", "a/", "apricot", "_x", "B"}, 0),
              (std::vector<std::string>{"a/", "b/", "\x82\x61", "Apple", "apricot", "B", "zz",
                                        "_x"})); // "ZZ" < "_X"
    // The first element is left alone when the range starts after it.
    EXPECT_EQ(sorted({"..", "c", "a/", "b"}, 1), (std::vector<std::string>{"..", "a/", "b", "c"}));
    // Ranges of one or no element are not changed.
    EXPECT_EQ(sorted({"z", "a"}, 1), (std::vector<std::string>{"z", "a"}));
    EXPECT_EQ(sorted({"z", "a"}, 2), (std::vector<std::string>{"z", "a"}));
}

TEST(DirOrder, SortEntriesOfManyNames)
{
    std::vector<std::string> names;
    for (int i = 0; i < 500; i++) {
        std::string n = "n";
        for (int v = i * 7919 % 1000; v > 0; v /= 3)
            n += (char)("aB\xe9z"[v % 4]);
        names.push_back(i % 5 == 0 ? n + "/" : n);
    }
    std::vector<std::string> out = sorted(names, 0);
    ASSERT_EQ(out.size(), names.size());
    for (size_t i = 1; i < out.size(); i++) {
        dir_entry prev = make_entry(type_of(out[i - 1]), out[i - 1]);
        dir_entry next = make_entry(type_of(out[i]), out[i]);
        EXPECT_FALSE(entry_before(&next, &prev)) << out[i - 1] << " then " << out[i];
    }
    std::vector<std::string> a = names, b = out;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b); // a permutation: nothing lost or doubled
}

} // namespace
