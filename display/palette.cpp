// The colour list of the editor's text and background settings.
#include "display/palette.h"

#include "display/screen.h"

const char* const colour_names[PALETTE_SIZE] = {
    "white",        "black", "dark blue",   "green", "red",  "brown", "magenta",     "orange", "yellow",
    "bright green", "cyan",  "bright blue", "blue",  "pink", "gray",  "bright gray", "image"};

// Red, green, blue of each entry; "image" is white where its name is drawn.
static const unsigned char palette_rgb[PALETTE_SIZE][3] = {
    {255, 255, 255}, {0, 0, 0},     {0, 0, 85},     {0, 170, 0},     {170, 0, 0},    {170, 85, 0},
    {170, 0, 170},   {255, 170, 0}, {255, 255, 85}, {0, 255, 0},     {0, 170, 170},  {85, 85, 255},
    {0, 0, 170},     {255, 0, 255}, {85, 85, 85},   {170, 170, 170}, {255, 255, 255}};

uint32_t palette[PALETTE_SIZE];

void palette_init()
{
    for (int i = 0; i < PALETTE_SIZE; i++)
        palette[i] = map_rgb(palette_rgb[i][0], palette_rgb[i][1], palette_rgb[i][2]);
}

uint32_t palette_contrast(int index)
{
    const unsigned char* c = palette_rgb[index];
    int luma = (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000;
    return luma >= 128 ? map_rgb(0, 0, 0) : map_rgb(255, 255, 255);
}
