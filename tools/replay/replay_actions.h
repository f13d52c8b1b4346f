// The replay tool's shot and dump commands.
#pragma once

// The screen as it is now, as a 320x240 PNG. 0, or 1 on failure.
int replay_shot(const char* path);
// The document as saving would write it. 0, or 1 on failure.
int replay_dump(const char* path);
