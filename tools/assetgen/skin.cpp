// Bootstrap skin: blank faces and sheets until the real skin lands.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/canvas.h"

#include <string>

int assets_skin(const char* dir)
{
    const char* names[18] = {"keys", "keys_t", "keys_s", "keys_c", "keys_c_t", "keys_s_c",
                             "nums", "nums_t", "nums_s", "nums_c", "nums_c_t", "nums_s_c",
                             "keys5_c", "keys5_c_t", "keys5_s_c", "keys4_c", "keys4_c_t", "keys4_s_c"};
    for (int i = 0; i < 18; i++) {
        int size = i % 3 == 2 ? 192 : 150;
        canvas c = canvas_make(size, size, {60, 60, 70, (unsigned char)(i % 3 == 1 ? 128 : 255)});
        if (canvas_save(c, (std::string(dir) + "/" + names[i] + ".png").c_str(), 1) != 0)
            return 1;
    }
    return 0;
}
