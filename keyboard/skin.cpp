// Keyboard skins on disk: the pictures' names, the scan of the skin
// directory and the choice of a skin ("default/" preferred). A failure is
// reported to the caller; the keyboard never ends the program.
#include "keyboard/skin.h"

#include "util/dir_type.h"
#include "util/name_order.h"

#include <cstring>
#include <dirent.h>
#include <strings.h>

const char* const osk_image_names[OSK_IMAGE_COUNT] = {
    "/keys.png",    "/keys_t.png",    "/keys_s.png",    "/keys_c.png",  "/keys_c_t.png",  "/keys_s_c.png",
    "/nums.png",    "/nums_t.png",    "/nums_s.png",    "/nums_c.png",  "/nums_c_t.png",  "/nums_s_c.png",
    "/keys5_c.png", "/keys5_c_t.png", "/keys5_s_c.png", "/keys4_c.png", "/keys4_c_t.png", "/keys4_s_c.png"};

const char* const OSK_SKIN_DIR = "./graphics/";
static const int LONGEST_IMAGE_NAME = 14; // "/keys5_c_t.png"

char skin_names[OSK_SKIN_MAX][OSK_SKIN_NAME_SIZE];
int skin_count = 0;
int skin_index = 0;

// Sorts names[0 .. count) by the listings' name order; names with equal
// keys keep the order they were read in.
static void sort_names(char names[][OSK_SKIN_NAME_SIZE], int count)
{
    for (int i = 1; i < count; i++) {
        char row[OSK_SKIN_NAME_SIZE];
        std::memcpy(row, names[i], OSK_SKIN_NAME_SIZE);
        int j = i;
        for (; j > 0 && name_before(row, names[j - 1]); j--)
            std::memcpy(names[j], names[j - 1], OSK_SKIN_NAME_SIZE);
        std::memcpy(names[j], row, OSK_SKIN_NAME_SIZE);
    }
}

int skin_list_subdirs(const char* path, int limit, char names[][OSK_SKIN_NAME_SIZE])
{
    DIR* dir = opendir(path);
    if (!dir)
        return 0;
    int count = 0;
    while (count < limit) {
        struct dirent* d = readdir(dir);
        if (!d)
            break;
        if (d->d_name[0] == '.' || dir_entry_type(path, d->d_name, d->d_type) != DT_DIR)
            continue;
        size_t len = std::strlen(d->d_name);
        if (len + 2 > (size_t)OSK_SKIN_NAME_SIZE)
            continue; // no room for the name with its '/'
        std::memcpy(names[count], d->d_name, len);
        names[count][len] = '/';
        names[count][len + 1] = 0;
        count++;
    }
    closedir(dir);
    sort_names(names, count);
    return count;
}

int skin_scan(const char* base)
{
    int found = skin_list_subdirs(base, OSK_SKIN_MAX, skin_names);
    // Keep only the skins whose every image path fits the path buffer.
    int room = OSK_PATH_SIZE - 1 - LONGEST_IMAGE_NAME - (int)std::strlen(base);
    skin_count = 0;
    for (int i = 0; i < found; i++) {
        if ((int)std::strlen(skin_names[i]) > room)
            continue;
        if (skin_count != i)
            std::memcpy(skin_names[skin_count], skin_names[i], OSK_SKIN_NAME_SIZE);
        skin_count++;
    }
    skin_index = 0;
    for (int i = 0; i < skin_count; i++) {
        if (strcasecmp(skin_names[i], "default/") == 0) {
            skin_index = i;
            break;
        }
    }
    return skin_count;
}

int skin_choose()
{
    return skin_scan(OSK_SKIN_DIR) == 0 ? 1 : 0;
}
