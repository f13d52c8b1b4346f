// Files that are not regular files, read through the model: FIFOs, devices,
// directories and files larger than their reader can use are refused at
// once (an alarm ends the test if anything blocks), and a refused load
// leaves the document as it was.
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "editor/text_file.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "util/file_read.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at the path a reader is given.
enum class thing { regular, fifo, link_to_zero, link_to_null, directory, missing, dangling_link };

struct hostile_case {
    const char* name;
    thing what;
    bool readable; // a reader may open it
};

const hostile_case cases[] = {
    {"regular file", thing::regular, true},
    {"FIFO without a writer", thing::fifo, false},
    {"link to /dev/zero", thing::link_to_zero, false},
    {"link to /dev/null", thing::link_to_null, false},
    {"directory", thing::directory, false},
    {"missing", thing::missing, false},
    {"dangling link", thing::dangling_link, false},
};

class FileRead : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("file_read");
        ASSERT_FALSE(dir.empty());
        // Anything that blocks or runs away ends the test instead of hanging it.
        alarm(20);
    }
    void TearDown() override
    {
        alarm(0);
        tmp_dir_remove(dir);
    }
    // Puts the thing at dir/name and returns the path.
    std::string make(thing what, const std::string& name = "x")
    {
        std::string p = dir + "/" + name;
        switch (what) {
        case thing::regular:
            EXPECT_TRUE(file_write(p, "hello\nworld\n"));
            break;
        case thing::fifo:
            EXPECT_EQ(mkfifo(p.c_str(), 0644), 0);
            break;
        case thing::link_to_zero:
            EXPECT_EQ(symlink("/dev/zero", p.c_str()), 0);
            break;
        case thing::link_to_null:
            EXPECT_EQ(symlink("/dev/null", p.c_str()), 0);
            break;
        case thing::directory:
            EXPECT_EQ(mkdir(p.c_str(), 0755), 0);
            break;
        case thing::missing:
            break;
        case thing::dangling_link:
            EXPECT_EQ(symlink((dir + "/nowhere").c_str(), p.c_str()), 0);
            break;
        }
        return p;
    }
    std::string dir;
};

TEST_F(FileRead, OnlyRegularFilesOpen)
{
    for (const hostile_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = make(c.what, std::string("f_") + std::to_string(&c - cases));
        int fd = file_open_read(p.c_str(), 1 << 20);
        EXPECT_EQ(fd >= 0, c.readable);
        if (fd >= 0)
            close(fd);
        FILE* f = file_fopen_read(p.c_str(), 1 << 20);
        EXPECT_EQ(f != nullptr, c.readable);
        if (f)
            fclose(f);
        size_t len = 99;
        char* whole = file_read_whole(p.c_str(), 1 << 20, &len);
        EXPECT_EQ(whole != nullptr, c.readable);
        if (whole) {
            EXPECT_EQ(std::string(whole, len), "hello\nworld\n");
            EXPECT_EQ(whole[len], 0);
        } else {
            EXPECT_EQ(len, 0u);
        }
        std::free(whole);
    }
}

TEST_F(FileRead, SizeLimitIsInclusive)
{
    std::string p = make(thing::regular); // 12 bytes
    size_t len = 0;
    char* at_limit = file_read_whole(p.c_str(), 12, &len);
    EXPECT_NE(at_limit, nullptr);
    EXPECT_EQ(len, 12u);
    std::free(at_limit);
    EXPECT_EQ(file_read_whole(p.c_str(), 11, &len), nullptr);
    EXPECT_EQ(file_open_read(p.c_str(), 11), -1);
    EXPECT_EQ(file_open_read(nullptr, 100), -1);
    EXPECT_EQ(file_open_read("", 100), -1);
}

TEST_F(FileRead, ReadsAfterTheCheckBlockAsUsual)
{
    // The descriptor is switched back to blocking reads once checked.
    int fd = file_open_read(make(thing::regular).c_str(), 100);
    ASSERT_GE(fd, 0);
    int fl = fcntl(fd, F_GETFL);
    EXPECT_EQ(fl & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    close(fd);
}

class HostileLoad : public FileRead {
  protected:
    void SetUp() override
    {
        FileRead::SetUp();
        settings_zero();
        settings_defaults();
        std::snprintf(text_dir, sizeof text_dir, "%s/", dir.c_str());
        editor_init();
    }
};

TEST_F(HostileLoad, RefusedLoadKeepsTheDocument)
{
    for (int wrap : {0, 1})
        for (const hostile_case& c : cases) {
            if (c.readable)
                continue;
            SCOPED_TRACE(std::string(c.name) + (wrap ? ", wrap on" : ", wrap off"));
            active_settings.wrap_mode = wrap;
            std::string keep = make(thing::regular, "keep.txt");
            ASSERT_EQ(text_load(keep.c_str()), 0);
            int lines = ed->line_count;
            doc_modified = 1;
            std::string p =
                make(c.what, std::string("h_") + std::to_string(wrap) + std::to_string(&c - cases));
            EXPECT_EQ(text_load(p.c_str()), 1);
            EXPECT_EQ(ed->line_count, lines);
            EXPECT_STREQ(ed->lines[0]->text, "hello");
            EXPECT_EQ(std::string(file_path), keep);
            EXPECT_EQ(doc_modified, 1);
        }
}

TEST_F(HostileLoad, FileLargerThanTheDocumentCanHoldIsRefusedUnread)
{
    // A sparse file one byte over every line of the table full with a CR LF
    // after it: refused at once, before a byte is read (an alarm ends the
    // test otherwise).
    std::string p = dir + "/huge.txt";
    long long size = (long long)MAX_LINES * (MAX_LINE_LEN - 1 + 2) + 1;
    FILE* f = std::fopen(p.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(truncate(p.c_str(), (off_t)size), 0);
    EXPECT_EQ(text_load(p.c_str()), 1);
    EXPECT_EQ(ed->line_count, 1);
}

TEST_F(HostileLoad, NewDocumentNameSkipsAFifoWithoutOpeningIt)
{
    // The fresh name is looked for by whether it exists: a FIFO named like
    // the first candidate is taken, not opened (which would block).
    make(thing::fifo, "newfile.txt");
    doc_new();
    EXPECT_EQ(std::string(file_path), dir + "/newfile_001.txt");
}

} // namespace

namespace {

TEST_F(HostileLoad, LoadTellsWhatItChangedInTheText)
{
    const int MAX = MAX_LINE_LEN; // longest line the loader builds: the longest the editor makes
    struct {
        const char* name;
        std::string bytes;
        int expand_tab; // tabs become 4 spaces
        int changes;
    } cases[] = {
        {"plain text", "abc\r\ndef\r\n", 0, 0},
        {"mixed line ends", "abc\r\ndef\n", 0, TEXT_LOAD_MIXED_ENDS},
        {"control codes but no NUL",
         "a\x07"
         "b\x1b\n",
         0, TEXT_LOAD_CONTROLS},
        {"UTF-8 the 8-bit set lacks", "\xCE\xB1\n", 0, TEXT_LOAD_NOT_8BIT},
        {"NUL", std::string("a\0b\n", 4), 0, TEXT_LOAD_NUL},
        {"longest line", std::string(MAX, 'x') + "\n", 0, 0},
        {"one byte too long", std::string(MAX + 1, 'x') + "\n", 0, TEXT_LOAD_SPLIT},
        {"too long at the end of the file", std::string(MAX + 1, 'x'), 0, TEXT_LOAD_SPLIT},
        {"tabs expanded past the limit", std::string(MAX - 2, 'x') + "\t\n", 1, TEXT_LOAD_SPLIT},
        {"both", std::string(MAX, 'x') + std::string("\0", 1), 0, TEXT_LOAD_SPLIT | TEXT_LOAD_NUL},
    };
    for (int wrap : {0, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wrap ? ", wrap on" : ", wrap off"));
            active_settings.wrap_mode = wrap;
            active_settings.expand_tab = c.expand_tab;
            active_settings.tab_stop = 4;
            std::string p = dir + "/in.txt";
            ASSERT_TRUE(file_write(p, c.bytes));
            ASSERT_EQ(text_load(p.c_str()), 0);
            EXPECT_EQ(text_load_changes(), c.changes);
        }
    // A failed load leaves the report of the last good one.
    std::string nul = dir + "/nul.txt";
    ASSERT_TRUE(file_write(nul, std::string("\0", 1)));
    ASSERT_EQ(text_load(nul.c_str()), 0);
    EXPECT_EQ(text_load(dir.c_str()), 1);
    EXPECT_EQ(text_load_changes(), TEXT_LOAD_NUL);
}

} // namespace
