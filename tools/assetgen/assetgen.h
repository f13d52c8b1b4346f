// The pictures assetgen draws, each into a directory given by main.
#pragma once

// Writes splash.png, menu.png, help.png and editor.png into dir. 0 on success.
int assets_backgrounds(const char* dir);
// Writes the 18 pictures of the default skin into dir (graphics/default). 0 on success.
int assets_skin(const char* dir);
// Writes the 32x32 launcher icon (with alpha) to path. 0 on success.
int assets_icon(const char* path);
// Writes the 32x32 icon of the probe's launcher entry to path. 0 on success.
int assets_probe_icon(const char* path);
