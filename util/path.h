// Joining a directory and a name into a fixed path buffer, refusing a result
// that does not fit rather than cutting it.
#pragma once

// Writes dir, a "/" unless dir already ends in one (or is empty), and name
// into out (size bytes). Returns 0, or 1 with out emptied when it would not fit.
int path_join(char* out, int size, const char* dir, const char* name);
