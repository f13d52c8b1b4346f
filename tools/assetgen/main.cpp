// assetgen OUT_DIR: draws the program's pictures, keyboard skin and launcher
// icons into a program directory.
#include "tools/assetgen/assetgen.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

// Makes the output directories, then draws the backgrounds, the skin and the two icons, stopping
// at the first failure; pictures already written stay. It exits with 2 for a wrong argument count,
// 1 for a failed step and 0 when all are done.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUT_DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::string skin = dir + "/graphics/default";
    // mkdir makes one level at a time, so parents come first. On a repeated run it fails because
    // the directories exist, which does no harm.
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/graphics").c_str(), 0755);
    mkdir(skin.c_str(), 0755);
    if (assets_backgrounds(dir.c_str()) != 0) {
        std::fprintf(stderr, "assetgen: can't write the background pictures into %s\n", dir.c_str());
        return 1;
    }
    if (assets_skin(skin.c_str()) != 0) {
        std::fprintf(stderr, "assetgen: can't write the keyboard skin into %s\n", skin.c_str());
        return 1;
    }
    if (assets_icon((dir + "/inkquill.png").c_str()) != 0) {
        std::fprintf(stderr, "assetgen: can't write the launcher icon into %s\n", dir.c_str());
        return 1;
    }
    if (assets_probe_icon((dir + "/probe.png").c_str()) != 0) {
        std::fprintf(stderr, "assetgen: can't write the probe's icon into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
