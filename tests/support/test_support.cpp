// Test fixtures shared by every test folder.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

// Gives tests scratch directories, whole-file access and a cap on file size. With IQ_REPLAY_KEEP
// set and not empty, directory names are derived from the running test, otherwise mkdtemp picks
// them. Failures come back as an empty string, false or a cleared ok, so the caller has to look.
const char* replay_keep_dir()
{
    const char* d = std::getenv("IQ_REPLAY_KEEP");
    return d && *d ? d : nullptr;
}

std::string current_test_name()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return "none";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Six letters from the test name and a count, in place of mkdtemp's random ones.
static std::string stable_suffix(const std::string& name, unsigned count)
{
    // FNV-1a in fixed 32-bit arithmetic, so the suffix is the same in both builds, which std::hash
    // would not promise.
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ (unsigned char)c) * 16777619u;
    h = (h ^ count) * 16777619u;
    std::string out;
    for (int i = 0; i < 6; i++, h /= 36)
        out += "0123456789abcdefghijklmnopqrstuvwxyz"[h % 36];
    return out;
}

std::string tmp_dir_make(const char* tag)
{
    // When the replays' outputs are kept for comparing two builds, each
    // test's directories get names that depend only on the test, so paths
    // shown on screen or written to files are the same in both builds.
    if (replay_keep_dir()) {
        static std::string last_test;
        static unsigned count;
        std::string name = current_test_name();
        // The count restarts with each new test, so the names don't depend on which tests ran
        // before.
        if (name != last_test) {
            last_test = name;
            count = 0;
        }
        std::string path = std::string("/tmp/iq-") + tag + "-" + stable_suffix(name, count++);
        // An earlier run may have left this directory, and mkdir fails on an existing one.
        tmp_dir_remove(path);
        if (mkdir(path.c_str(), 0700) != 0)
            return "";
        return path;
    }
    std::string pattern = std::string("/tmp/iq-") + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp rewrites the X's in place, so it needs a writable, terminated buffer.
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        return "";
    return buf.data();
}

static int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    // The result is ignored and 0 returned so that one failed removal doesn't stop the walk.
    std::remove(path);
    return 0;
}

void tmp_dir_remove(const std::string& path)
{
    // The length test also turns away "/tmp/" itself and the empty string of a failed
    // tmp_dir_make.
    if (path.size() < 6 || path.compare(0, 5, "/tmp/") != 0)
        return; // never remove anything outside /tmp
    // FTW_DEPTH visits the contents before their directory, which must be empty to be removed.
    // FTW_PHYS doesn't follow links, so a link's target stays.
    nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string file_read(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "";
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

bool file_exists(const std::string& path)
{
    struct stat st;
    // lstat looks at the link itself, so a dangling link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

bool file_write(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that it runs even after a short write; it flushes the buffer, so a
    // write error may only show here.
    return std::fclose(f) == 0 && ok;
}

file_size_limit::file_size_limit(unsigned long bytes) : ok(false), saved_cur(0)
{
    // By default this signal would kill the process instead of letting the write fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    saved_cur = (unsigned long)limit.rlim_cur;
    // Only the soft limit is lowered; the hard limit stays, so the destructor may raise it again
    // without privileges.
    limit.rlim_cur = bytes;
    ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

file_size_limit::~file_size_limit()
{
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = (rlim_t)saved_cur;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    signal(SIGXFSZ, SIG_DFL);
}
