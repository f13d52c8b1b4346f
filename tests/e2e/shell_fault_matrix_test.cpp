// Failing storage, end to end through inkquill-replay on real file systems:
// a full file system (a small tmpfs), a read-only directory (a read-only
// bind mount), a target that is a directory, a path too long, a file gone
// when it is loaded, and a text directory that is gone. In each the old
// file stays intact, the user is told, the document stays in the editor,
// and a later save to a good place works. Mounting needs root: without it
// those cases are skipped and say why.
#include "tests/e2e/shell_support.h"

#include "keyboard/layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";
const std::string OLD = "old text\n";

// Where the failure is made.
enum class fault { full, read_only, target_is_dir, path_too_long, file_gone, text_dir_gone };

struct matrix_case {
    const char* name;
    fault what;
    bool needs_mount;
};

const matrix_case cases[] = {
    {"full file system", fault::full, true},
    {"read-only directory", fault::read_only, true},
    {"the target is a directory", fault::target_is_dir, false},
    {"a path too long", fault::path_too_long, false},
    {"the file gone when it is loaded", fault::file_gone, false},
    {"the text directory gone", fault::text_dir_gone, false},
};

class FaultMatrix : public ShellTest {
  protected:
    void TearDown() override
    {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            run_quietly("umount '" + *it + "'");
        mounts.clear();
        ShellTest::TearDown();
    }
    static bool run_quietly(const std::string& cmd)
    {
        return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
    }
    bool mount_tmpfs(const std::string& where, const char* size)
    {
        if (!run_quietly("mount -t tmpfs -o size=" + std::string(size) + " tmpfs '" + where + "'"))
            return false;
        mounts.push_back(where);
        return true;
    }
    bool mount_read_only(const std::string& from, const std::string& where)
    {
        if (!run_quietly("mount --bind '" + from + "' '" + where + "'"))
            return false;
        mounts.push_back(where);
        return run_quietly("mount -o remount,bind,ro '" + where + "'");
    }
    // Writes a file until the file system has no room left.
    static void fill(const std::string& path)
    {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    std::vector<std::string> mounts;
};

// Script: from main menu item `from`, the file-name field set to name.
std::string rename_to(int from, const std::string& name, osk_typist& t)
{
    std::string s;
    for (int i = 0; i < from; i++)
        s += key("UP");
    // One statement each: the typist follows the keyboard in order.
    s += key("SELECT");
    s += osk_key(KEY_CLEAR, t);
    s += osk_type(name, t);
    return s + key("MENU", 20, 100);
}

// Script: from main menu item `from`, Save.
std::string save_from(int from)
{
    std::string s;
    for (int i = from; i < 4; i++)
        s += key("DOWN");
    return s + key("X");
}

bool notice_shown(const shot_image& s, const char* text, unsigned colour)
{
    std::string why;
    bool ok = text_shown(s, 150, 60, text, colour, &why);
    if (!ok)
        ADD_FAILURE() << text << ": " << why;
    return ok;
}

TEST_F(FaultMatrix, StorageFaultsKeepTheOldFileAndTheDocument)
{
    bool root = geteuid() == 0;
    for (const matrix_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_mount && !root) {
            std::printf("[ SKIPPED  ] %s: needs root to mount a tmpfs or a read-only bind\n", c.name);
            continue;
        }
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp()); // never go on without the program directory
        ASSERT_EQ(mkdir(at("good").c_str(), 0755), 0);
        std::string old_path = at("txt/old.txt");
        osk_typist t = typist(osk_held_pace);
        // Load old.txt (entry 1 after ".."), type a space in it, back to the
        // menu on "Load": the usual way in; each case changes a part of it.
        std::string load =
            boot() + key("DOWN") + key("X", 20, 100) + key("DOWN") + key("X") + "shot loaded.png\n" + NOTICE;
        std::string edit = key("B") + key("MENU", 20, 100);
        int from = 3;
        std::string before_save;
        bool save_fails = c.what != fault::file_gone;
        const char* load_notice = "File loaded !";
        switch (c.what) {
        case fault::full:
            if (!mount_tmpfs(at("txt"), "64k")) {
                std::printf(
                    "[ SKIPPED  ] %s: mounting a tmpfs was refused (a container without the right?)\n",
                    c.name);
                continue;
            }
            ASSERT_TRUE(file_write(old_path, OLD));
            fill(at("txt/zz-filler"));
            break;
        case fault::read_only:
            ASSERT_TRUE(file_write(old_path, OLD));
            if (!mount_read_only(at("txt"), at("txt"))) {
                std::printf(
                    "[ SKIPPED  ] %s: a read-only bind mount was refused (a container without the right?)\n",
                    c.name);
                continue;
            }
            break;
        case fault::target_is_dir:
            // A name with a "/" is taken from the program directory.
            ASSERT_TRUE(file_write(old_path, OLD));
            ASSERT_EQ(mkdir(at("sub").c_str(), 0755), 0);
            ASSERT_TRUE(file_write(at("sub/inside"), "x\n"));
            before_save = rename_to(from, "./sub", t);
            from = 0;
            break;
        case fault::path_too_long: {
            // A text directory of 490 bytes: a bare name of 30 more no longer fits.
            std::string deep = at("txt");
            while (deep.size() < 489 - 200)
                deep += "/" + std::string(200, 'p');
            deep += "/" + std::string(489 - deep.size() - 1, 'q');
            ASSERT_EQ(std::system(("mkdir -p '" + deep + "'").c_str()), 0);
            old_path = deep + "/old.txt";
            ASSERT_TRUE(file_write(old_path, OLD));
            config("kio_txtdir=" + deep + "/\n");
            before_save = rename_to(from, "abcdefghijklmnopqrstuvwxyz.txt", t);
            from = 0;
            break;
        }
        case fault::file_gone:
            // Listed by its name, gone when it is opened: a link whose file
            // was removed. The empty new document stays; a space goes in.
            ASSERT_TRUE(file_write(old_path, OLD));
            ASSERT_EQ(symlink(at("txt/removed.txt").c_str(), at("txt/a-link.txt").c_str()), 0);
            load_notice = "Can't load file !";
            edit = key("A", 20, 100) + key("B") + key("MENU", 20, 100);
            break;
        case fault::text_dir_gone:
            // The new document's name lies in the missing text directory.
            tmp_dir_remove(at("txt"));
            load = boot();
            edit = key("A", 20, 100) + key("B") + key("MENU", 20, 100);
            from = 2;
            load_notice = nullptr;
            break;
        }
        // The failing save (none where the fault is in the load), what the
        // editor holds then, and the save to a good place.
        std::string failing = save_fails ? save_from(from) + "shot failed.png\n" + NOTICE : "";
        std::string script = load + edit + before_save + failing + "dump kept.txt\n" +
                             rename_to(save_fails ? 4 : from, "good/a.txt", t) + save_from(0) +
                             "shot saved.png\n" + NOTICE + "wait 10\n";
        replay_result r = run(script);
        EXPECT_EQ(r.status, 3);
        if (load_notice && c.what == fault::file_gone) {
            EXPECT_TRUE(notice_shown(shot("loaded.png"), load_notice, RED));
        }
        if (save_fails) {
            EXPECT_TRUE(notice_shown(shot("failed.png"), "Can't save file !", RED)) << "the user is told";
        }
        EXPECT_TRUE(notice_shown(shot("saved.png"), "File saved !", YELLOW))
            << "a later save to a good place";
        // The document is still in the editor, and what the good save wrote.
        std::string kept = file_read(at("kept.txt"));
        EXPECT_EQ(kept.substr(0, 1), " ") << "the typed space";
        if (c.what != fault::file_gone && c.what != fault::text_dir_gone) {
            EXPECT_EQ(kept, " old text\n"); // the file's own line ends
        }
        EXPECT_EQ(file_read(at("good/a.txt")), kept);
        // The old file is intact.
        if (c.what != fault::text_dir_gone) {
            EXPECT_EQ(file_read(old_path), OLD);
        }
        if (c.what == fault::target_is_dir) {
            EXPECT_EQ(file_read(at("sub/inside")), "x\n") << "the directory is intact";
        }
        if (c.what == fault::full) {
            // Nothing of the failed save is left taking room.
            std::vector<std::string> names;
            DIR* d = opendir(at("txt").c_str());
            while (dirent* e = d ? readdir(d) : nullptr)
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            if (d)
                closedir(d);
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"old.txt", "zz-filler"}));
        }
        int sleeps = 0;
        for (size_t p = r.log.find("sleep 1"); p != std::string::npos; p = r.log.find("sleep 1", p + 1))
            sleeps++;
        EXPECT_EQ(sleeps, (load_notice ? 1 : 0) + (save_fails ? 1 : 0) + 1) << r.log;
    }
}

} // namespace
