// The pictures of a keyboard skin, by name.
#include "keyboard/skin.h"

const char* const osk_image_names[OSK_IMAGE_COUNT] = {
    "/keys.png",    "/keys_t.png",    "/keys_s.png",    "/keys_c.png",  "/keys_c_t.png",  "/keys_s_c.png",
    "/nums.png",    "/nums_t.png",    "/nums_s.png",    "/nums_c.png",  "/nums_c_t.png",  "/nums_s_c.png",
    "/keys5_c.png", "/keys5_c_t.png", "/keys5_s_c.png", "/keys4_c.png", "/keys4_c_t.png", "/keys4_s_c.png"};
