// replay-compare DESKTOP CONSOLE [NAME NAME]: compares what every replay left behind in
// the two builds (saved files, dumps, replay.log, output, shots), file by
// file. Files must be equal byte for byte; a shot may differ only where a
// blend rounds differently: each 5- or 6-bit channel by at most one step.
// Prints the shots that needed that allowance; status 1 on any other
// difference or a file found in one tree only.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

// A shot read back as 8-bit RGB.
struct picture {
    bool ok;
    unsigned w, h;
    std::vector<unsigned char> rgb;
};

static picture picture_read(const std::string& path)
{
    picture p{false, 0, 0, {}};
    png_image raw;
    std::memset(&raw, 0, sizeof raw);
    raw.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&raw, path.c_str()))
        return p;
    raw.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(raw));
    if (!png_image_finish_read(&raw, nullptr, p.rgb.data(), 0, nullptr)) {
        png_image_free(&raw);
        return p;
    }
    p.ok = true;
    p.w = raw.width;
    p.h = raw.height;
    return p;
}

static std::string file_bytes(const std::string& path)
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

// Every regular file below root, as paths relative to it.
static void list_files(const std::string& root, const std::string& rel, std::set<std::string>& out)
{
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string child = rel.empty() ? name : rel + "/" + name;
        struct stat st;
        if (lstat((root + "/" + child).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            list_files(root, child, out);
        else
            out.insert(child);
    }
    closedir(d);
}

// The widest difference of the two shots in 5/6-bit channel steps; -1 when
// they cannot be compared (unreadable, or of different sizes).
static int shot_steps(const std::string& a, const std::string& b)
{
    picture pa = picture_read(a), pb = picture_read(b);
    if (!pa.ok || !pb.ok || pa.w != pb.w || pa.h != pb.h)
        return -1;
    int worst = 0;
    for (size_t i = 0; i < pa.rgb.size(); i++) {
        int shift = i % 3 == 1 ? 2 : 3; // green has 6 bits, red and blue 5
        int d = std::abs((pa.rgb[i] >> shift) - (pb.rgb[i] >> shift));
        if (d > worst)
            worst = d;
    }
    return worst;
}

// The recovery journal's header holds the modification time of the file the
// text came from, which is the moment that run wrote it: two journals are the
// same when they are equal but for that time and the header's checksum over it.
static bool is_journal(const std::string& name)
{
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return base.compare(0, 12, "inkquill.rec") == 0;
}

static bool same_journal(std::string a, std::string b)
{
    static const unsigned char magic[8] = {0x89, 'I', 'Q', 'J', 0x0D, 0x0A, 0x1A, 0x0A};
    const size_t mtime_at = 28, path_len_at = 64, fixed = 68;
    if (a.size() != b.size() || a.size() < fixed + 4 || a.compare(0, 8, (const char*)magic, 8) != 0)
        return false;
    uint32_t path_len = 0;
    for (int i = 3; i >= 0; i--)
        path_len = path_len << 8 | (unsigned char)a[path_len_at + i];
    if (fixed + path_len + 4 > a.size())
        return false;
    for (std::string* s : {&a, &b}) {
        s->replace(mtime_at, 8, 8, '\0');
        s->replace(fixed + path_len, 4, 4, '\0');
    }
    return a == b;
}

static bool is_png(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: replay-compare DESKTOP_DIR CONSOLE_DIR [NAME NAME]\n");
        return 2;
    }
    std::string da = argv[1], db = argv[2];
    const char* name_a = argc == 5 ? argv[3] : "desktop";
    const char* name_b = argc == 5 ? argv[4] : "console";
    std::set<std::string> fa, fb, all;
    list_files(da, "", fa);
    list_files(db, "", fb);
    all = fa;
    all.insert(fb.begin(), fb.end());
    int failures = 0, equal = 0, journals = 0;
    std::vector<std::string> tolerated;
    for (const std::string& f : all) {
        if (!fa.count(f) || !fb.count(f)) {
            std::printf("only in the %s run: %s\n", fa.count(f) ? name_a : name_b, f.c_str());
            failures++;
            continue;
        }
        if (file_bytes(da + "/" + f) == file_bytes(db + "/" + f)) {
            equal++;
            continue;
        }
        if (is_journal(f) && same_journal(file_bytes(da + "/" + f), file_bytes(db + "/" + f))) {
            journals++;
            continue;
        }
        int steps = is_png(f) ? shot_steps(da + "/" + f, db + "/" + f) : -1;
        if (steps == 1) {
            tolerated.push_back(f);
            continue;
        }
        std::printf("differs: %s%s\n", f.c_str(), steps > 1 ? " (a channel by more than one step)" : "");
        failures++;
    }
    std::printf(
        "%zu files compared: %d equal byte for byte, %d recovery journals equal but for their source's "
        "time, %zu shots within one channel step\n",
        all.size(), equal, journals, tolerated.size());
    for (const std::string& f : tolerated)
        std::printf("  one step: %s\n", f.c_str());
    if (all.empty()) {
        std::printf("no replay outputs found\n");
        return 1;
    }
    return failures ? 1 : 0;
}
