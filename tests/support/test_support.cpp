// Test fixtures shared by every test folder.
#include "tests/support/test_support.h"

#include "display/screen.h"

#include <SDL.h>
#include <png.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

std::string tmp_dir_make(const char* tag)
{
    std::string pattern = std::string("/tmp/iq-") + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        return "";
    return buf.data();
}

static int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    std::remove(path);
    return 0;
}

void tmp_dir_remove(const std::string& path)
{
    if (path.size() < 6 || path.compare(0, 5, "/tmp/") != 0)
        return; // never remove anything outside /tmp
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
    return lstat(path.c_str(), &st) == 0;
}

bool file_write(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Copies a tree with cp -R: the test machine has coreutils, and the paths are
// our own temporary and build directories.
static bool copy_tree(const std::string& from, const std::string& to)
{
    pid_t pid = fork();
    if (pid == 0) {
        execlp("cp", "cp", "-R", from.c_str(), to.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string stage_program_dir(const char* tag)
{
    std::string dir = tmp_dir_make(tag);
    std::string stage = IQ_STAGE_DIR;
    const char* files[] = {"splash.png", "menu.png", "help.png", "editor.png", "help.txt"};
    for (const char* f : files)
        copy_tree(stage + "/" + f, dir + "/" + f);
    copy_tree(stage + "/graphics", dir + "/graphics");
    mkdir((dir + "/txt").c_str(), 0755);
    return dir;
}

replay_result replay_run(const std::string& dir, const std::string& script)
{
    replay_result r{-1, "", "", ""};
    if (!file_write(dir + "/script.txt", script))
        return r;
    std::remove((dir + "/replay.log").c_str());
    std::string out_path = dir + "/.replay-stdout", err_path = dir + "/.replay-stderr";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0)
            _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        alarm(60);
        execl(IQ_REPLAY_BIN, IQ_REPLAY_BIN, "script.txt", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = file_read(out_path);
    r.err = file_read(err_path);
    r.log = file_read(dir + "/replay.log");
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return r;
}

shot_image shot_read(const std::string& path)
{
    shot_image img{false, 0, 0, {}};
    png_image raw;
    std::memset(&raw, 0, sizeof raw);
    raw.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&raw, path.c_str()))
        return img;
    raw.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(raw));
    if (!png_image_finish_read(&raw, nullptr, img.rgb.data(), 0, nullptr)) {
        png_image_free(&raw);
        img.rgb.clear();
        return img;
    }
    img.ok = true;
    img.w = (int)raw.width;
    img.h = (int)raw.height;
    return img;
}

unsigned shot_pixel(const shot_image& image, int x, int y)
{
    if (!image.ok || x < 0 || y < 0 || x >= image.w || y >= image.h)
        return 0xFFFFFFFFu;
    const unsigned char* p = &image.rgb[((size_t)y * (size_t)image.w + (size_t)x) * 3];
    return ((unsigned)p[0] << 16) | ((unsigned)p[1] << 8) | p[2];
}

void test_screen_open()
{
    if (screen)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    char error[256];
    ASSERT_EQ(screen_open(error, sizeof error), 1) << error;
}

unsigned rgb565_to_rgb(unsigned pixel)
{
    unsigned r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}
