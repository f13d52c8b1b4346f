// Path joining for every fixed path buffer of the program.
#include "util/path.h"

#include <cstring>

int path_join(char* out, int size, const char* dir, const char* name)
{
    if (size <= 0)
        return 1;
    size_t d = std::strlen(dir);
    size_t sep = (d > 0 && dir[d - 1] != '/') ? 1 : 0;
    size_t n = std::strlen(name);
    if (d + sep + n >= (size_t)size) {
        out[0] = 0;
        return 1;
    }
    // dir or name may lie in out itself: move them in place, name first.
    std::memmove(out + d + sep, name, n + 1);
    std::memmove(out, dir, d);
    if (sep)
        out[d] = '/';
    return 0;
}
