// Directory entry types, with lstat or stat where the listing itself cannot
// tell.
#include "util/dir_type.h"

#include "util/path.h"

#include <dirent.h>
#include <sys/stat.h>

// Room for a listed directory's path (the browser keeps it within 512 bytes)
// and a name of up to 255 bytes.
static const int ENTRY_PATH_SIZE = 1024;

unsigned char dir_entry_type(const char* dir, const char* name, unsigned char reported)
{
    if (reported != DT_UNKNOWN)
        return reported;
    // Some file systems leave the type to the caller. lstat, so that a link
    // to a directory stays a link (a file here), as where the type is reported.
    char path[ENTRY_PATH_SIZE];
    struct stat st;
    if (path_join(path, sizeof path, dir, name) != 0 || lstat(path, &st) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(st.st_mode))
        return DT_DIR;
    if (S_ISLNK(st.st_mode))
        return DT_LNK;
    if (S_ISREG(st.st_mode))
        return DT_REG;
    return DT_UNKNOWN;
}

unsigned char dir_link_type(const char* dir, const char* name)
{
    char path[ENTRY_PATH_SIZE];
    struct stat st;
    if (path_join(path, sizeof path, dir, name) == 0 && stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return DT_DIR;
    return DT_REG;
}
