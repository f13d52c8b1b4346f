// Bootstrap backgrounds: plain pictures until the real drawings land.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/canvas.h"

#include <string>

int assets_backgrounds(const char* dir)
{
    const char* names[] = {"splash.png", "menu.png", "help.png", "editor.png"};
    rgba fills[] = {{20, 30, 60, 255}, {10, 20, 40, 255}, {10, 20, 40, 255}, {240, 235, 220, 255}};
    for (int i = 0; i < 4; i++) {
        canvas c = canvas_make(320, 240, fills[i]);
        if (canvas_save(c, (std::string(dir) + "/" + names[i]).c_str(), 0) != 0)
            return 1;
    }
    return 0;
}
