/*
 * Gives the fuzz targets scratch files and a fresh model for each input. The first use of the
 * directory creates it, and one static string keeps its path for later calls and for the exit
 * handler. Failed checks end the process through abort(), which runs no exit handlers, so the
 * directory then stays on disk.
 */
#include "fuzz/fuzz_support.h"

#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static std::string made_dir;

static void remove_dir()
{
    if (made_dir.empty())
        return;
    std::string cmd = "rm -rf '" + made_dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", made_dir.c_str());
}

const std::string& fuzz_dir()
{
    if (made_dir.empty()) {
        struct stat st;
        std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/inkquill-fuzz-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable buffer.
        std::string buf = pattern;
        fuzz_check(mkdtemp(&buf[0]) != nullptr, "mkdtemp");
        made_dir = buf;
        // Registered after made_dir was constructed, so it runs before that string is destroyed.
        std::atexit(remove_dir);
    }
    return made_dir;
}

std::string fuzz_read(const std::string& path)
{
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

void fuzz_write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    fuzz_check(f != nullptr, "open for writing");
    // Empty input skips fwrite; "wb" has already left an empty file.
    fuzz_check(size == 0 || std::fwrite(data, 1, size, f) == size, "write");
    // Buffered bytes may reach the disk only here, so closing can reveal a failed write.
    fuzz_check(std::fclose(f) == 0, "close");
}

void fuzz_model_reset()
{
    static bool started = false;
    settings_zero();
    std::snprintf(app_dir, sizeof app_dir, "%s", fuzz_dir().c_str());
    settings_defaults();
    std::snprintf(text_dir, sizeof text_dir, "%s/", fuzz_dir().c_str());
    if (!started) {
        editor_init();
        started = true;
    }
    doc_clear();
    doc_modified = 0;
    doc_is_new = 0;
}

void fuzz_check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
