// A load short of memory: when the heap and the new file would pass the
// load's share of the machine's memory, an old document that is exactly its
// file on disk goes before the new one is in, and a failed load reads it
// back; every other old document is kept aside as always. The machine's
// memory is lowered with text_memory_set, so small real files in a
// temporary directory make memory short.
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/line_ops.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/text_file.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <malloc.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A machine this small makes memory short for TOO_MANY_LINES lines (a load
// may take three eighths of it, and a document costs about twice its file)
// whatever the heap holds, yet holds the file.
const long long SMALL_MEMORY = 1024 * 1024;
// One so small that it does so for the small files too (the heap may read
// as empty: the sanitizers' allocator does not tell).
const long long TINY_MEMORY = 64;
// More lines than the table holds, and more than the 256 KB after which a
// load tells its progress: it fails, after the progress was told.
const int TOO_MANY_LINES = 150000;

std::string old_text()
{
    return "first\nsecond line\nthird\n";
}

// What the progress hook does to the old document's file during the load.
enum file_action { LEAVE, REWRITE, REMOVE };
file_action during_load = LEAVE;
std::string old_file_path;

void on_progress(int, const char*, long, long)
{
    if (during_load == REWRITE)
        file_write(old_file_path, "written meanwhile\n");
    else if (during_load == REMOVE)
        unlink(old_file_path.c_str());
    during_load = LEAVE;
}

class LoadShortOfMemory : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("text_file_memory");
        ASSERT_FALSE(dir.empty());
        settings_zero();
        settings_defaults();
        active_settings.wrap_mode = 0;
        std::snprintf(text_dir, sizeof text_dir, "%s/", dir.c_str());
        editor_init();
        old_file_path = dir + "/old.txt";
        during_load = LEAVE;
        std::string many;
        for (int i = 0; i < TOO_MANY_LINES; i++)
            many += "x\n";
        ASSERT_TRUE(file_write(dir + "/many.txt", many));
        ASSERT_TRUE(file_write(dir + "/new.txt", "the new\ndocument\n"));
        // The old document, loaded as the file browser does.
        ASSERT_TRUE(file_write(old_file_path, old_text()));
        ASSERT_EQ(text_load(old_file_path.c_str()), 0);
        doc_is_new = 0;
    }
    void TearDown() override
    {
        text_memory_set(0);
        text_progress_set(nullptr);
        lines_fail_after(-1);
        tmp_dir_remove(dir);
    }
    std::string dir; // the temporary text directory
};

std::string doc_string()
{
    std::string s;
    for (int i = 0; i < ed->line_count; i++) {
        const text_line* rec = ed->lines[i];
        s += rec && rec->text ? std::string(rec->text, rec->len) : "";
        s += "|";
    }
    return s;
}

// How the old document stands when the load starts.
enum old_state { AS_LOADED, EDITED, FILE_CHANGED, SETTINGS_CHANGED, MADE_NEW, ENOUGH_MEMORY };

struct kept_case {
    const char* name;
    old_state state;
    int let_go;             // the load lets the old document go
    const char* after_fail; // the document after the failed load
    int modified_after;     // doc_modified after it
};

std::ostream& operator<<(std::ostream& out, const kept_case& c)
{
    return out << c.name;
}

class KeepOrLetGo : public LoadShortOfMemory, public ::testing::WithParamInterface<kept_case> {
  protected:
    void prepare(long long memory)
    {
        text_memory_set(memory);
        switch (GetParam().state) {
        case AS_LOADED:
            break;
        case EDITED:
            ASSERT_EQ(line_char_insert(0, 5, '!'), 0);
            doc_modified = 1;
            break;
        case FILE_CHANGED:
            ASSERT_TRUE(file_write(old_file_path, "changed on disk\n"));
            break;
        case SETTINGS_CHANGED:
            active_settings.expand_tab = !active_settings.expand_tab;
            break;
        case MADE_NEW:
            doc_is_new = 1;
            break;
        case ENOUGH_MEMORY:
            text_memory_set(0);
            break;
        }
        // The cursor, view and selection somewhere of their own.
        ed->cur_line = 1;
        ed->cur_col = 4;
        ed->top_line = 1;
        ed->sel_active = 1;
        ed->sel_start_line = 0;
        ed->sel_start_col = 2;
        ed->sel_end_line = 1;
        ed->sel_end_col = 4;
    }
};

// A load that fails (more lines than the table) gives the old document back
// in every case, whether it was kept aside or read back from its file.
TEST_P(KeepOrLetGo, FailedLoadGivesTheOldDocumentBack)
{
    prepare(SMALL_MEMORY);
    std::string path_before = file_path;
    EXPECT_EQ(text_load((dir + "/many.txt").c_str()), 1);
    EXPECT_EQ(text_load_error(), TEXT_ERROR_TOO_BIG);
    EXPECT_EQ(text_load_let_go(), GetParam().let_go);
    EXPECT_EQ(doc_string(), GetParam().after_fail);
    EXPECT_EQ(doc_modified, GetParam().modified_after);
    EXPECT_EQ(file_path, path_before);
    EXPECT_EQ(ed->cur_line, 1);
    EXPECT_EQ(ed->cur_col, 4);
    EXPECT_EQ(ed->top_line, 1);
    EXPECT_EQ(ed->sel_active, 1);
    EXPECT_EQ(ed->sel_start_col, 2);
    EXPECT_EQ(ed->sel_end_line, 1);
    EXPECT_EQ(ed->sel_end_col, 4);
}

// A load that goes through gives the new document whichever way it went.
TEST_P(KeepOrLetGo, LoadGivesTheNewDocument)
{
    prepare(TINY_MEMORY);
    EXPECT_EQ(text_load((dir + "/new.txt").c_str()), 0);
    EXPECT_EQ(text_load_let_go(), GetParam().let_go);
    EXPECT_EQ(doc_string(), "the new|document|");
    EXPECT_EQ(doc_modified, 0);
    EXPECT_EQ(file_path, dir + "/new.txt");
}

const kept_case kept_cases[] = {
    {"UnchangedFileIsReadBack", AS_LOADED, 1, "first|second line|third|", 0},
    {"UnsavedChangesAreKept", EDITED, 0, "first!|second line|third|", 1},
    {"FileChangedOnDiskIsKept", FILE_CHANGED, 0, "first|second line|third|", 0},
    {"OtherLoadSettingsAreKept", SETTINGS_CHANGED, 0, "first|second line|third|", 0},
    {"NewDocumentIsKept", MADE_NEW, 0, "first|second line|third|", 0},
    {"EnoughMemoryKeeps", ENOUGH_MEMORY, 0, "first|second line|third|", 0},
};

INSTANTIATE_TEST_SUITE_P(TextFile, KeepOrLetGo, ::testing::ValuesIn(kept_cases),
                         [](const ::testing::TestParamInfo<kept_case>& info) {
                             return std::string(info.param.name);
                         });

// The old document's file changes while the failing load runs, after the
// document went: the document is what the file holds now, from the top,
// with nothing unsaved.
TEST_F(LoadShortOfMemory, FileChangedMeanwhileIsWhatComesBack)
{
    text_memory_set(SMALL_MEMORY);
    during_load = REWRITE;
    text_progress_set(on_progress);
    EXPECT_EQ(text_load((dir + "/many.txt").c_str()), 1);
    EXPECT_EQ(text_load_let_go(), 1);
    EXPECT_EQ(doc_string(), "written meanwhile|");
    EXPECT_EQ(file_path, old_file_path);
    EXPECT_EQ(doc_modified, 0);
    EXPECT_EQ(ed->cur_line, 0);
    EXPECT_EQ(ed->sel_active, 0);
    // Loading it again now lets it go, as its file is what it is again.
    EXPECT_EQ(text_load((dir + "/many.txt").c_str()), 1);
    EXPECT_EQ(text_load_let_go(), 1);
    EXPECT_EQ(doc_string(), "written meanwhile|");
}

// The file went away meanwhile: a new document takes the old one's place;
// nothing is saved over anything.
TEST_F(LoadShortOfMemory, FileRemovedMeanwhileLeavesANewDocument)
{
    text_memory_set(SMALL_MEMORY);
    during_load = REMOVE;
    text_progress_set(on_progress);
    EXPECT_EQ(text_load((dir + "/many.txt").c_str()), 1);
    EXPECT_EQ(text_load_let_go(), 1);
    EXPECT_EQ(doc_string(), "|");
    EXPECT_EQ(doc_is_new, 1);
    EXPECT_EQ(doc_modified, 0);
    EXPECT_NE(file_path, old_file_path);
    EXPECT_FALSE(file_exists(old_file_path));
}

// Memory runs out during the load after the old document went: the load
// fails, and the old document is read back or, when even that finds no
// memory, a new one stands in; never part of either. With enough memory
// the load goes through.
TEST_F(LoadShortOfMemory, AllocationFailureReadsBackOrStartsNew)
{
    text_memory_set(TINY_MEMORY);
    int loaded_after = -1;
    for (int allowed = 0; allowed < 50; allowed++) {
        ASSERT_TRUE(file_write(old_file_path, old_text()));
        ASSERT_EQ(text_load(old_file_path.c_str()), 0);
        doc_is_new = 0;
        lines_fail_after(allowed);
        int result = text_load((dir + "/new.txt").c_str());
        lines_fail_after(-1);
        ASSERT_EQ(text_load_let_go(), 1) << allowed << " allocations allowed";
        if (result == 0) {
            loaded_after = allowed;
            break;
        }
        std::string doc = doc_string();
        if (doc_is_new)
            ASSERT_EQ(doc, "|") << allowed << " allocations allowed";
        else
            ASSERT_EQ(doc, "first|second line|third|") << allowed << " allocations allowed";
        ASSERT_EQ(doc_modified, 0);
        ASSERT_EQ(file_read(old_file_path), old_text());
    }
    ASSERT_GT(loaded_after, 0);
    EXPECT_EQ(doc_string(), "the new|document|");
}

// Memory that turns short only as the lines come in: the file alone would
// fit the share, but short lines cost many times their bytes, and the heap
// is looked at again every 256 KB of the file. The load fails (one line
// more than the table) after the old document went, which is read back.
TEST_F(LoadShortOfMemory, ShortLinesLetGoAsTheyComeIn)
{
    std::string lines;
    for (int i = 0; i <= MAX_LINES; i++)
        lines += "ab\n";
    ASSERT_TRUE(file_write(dir + "/short.txt", lines));
    long long size = (long long)lines.size();
    std::string().swap(lines);
    struct mallinfo2 m = mallinfo2();
    long long heap = (long long)(m.uordblks + m.hblkhd);
    if (heap == 0)
        GTEST_SKIP() << "the allocator tells no heap (sanitizers)";
    // The share: the heap now, twice the file and a little to spare, far
    // less than the lines' records and text.
    long long share = heap + 2 * size + 64 * 1024;
    text_memory_set(share / 3 * 8);
    EXPECT_EQ(text_load((dir + "/short.txt").c_str()), 1);
    EXPECT_EQ(text_load_error(), TEXT_ERROR_TOO_BIG);
    EXPECT_EQ(text_load_let_go(), 1);
    EXPECT_EQ(doc_string(), "first|second line|third|");
    EXPECT_EQ(doc_modified, 0);
    EXPECT_EQ(file_path, old_file_path);
}

} // namespace
