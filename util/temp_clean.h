// The temporary files saves write before renaming them over their target:
// their names (hidden from listings by the leading dot), and the removal at
// start-up of those an interrupted save left behind.
#pragma once

// A save's temporary is PREFIX PID "-" N SUFFIX in the target's directory.
#define TEMP_SAVE_PREFIX ".inkquill-"
#define TEMP_SAVE_SUFFIX ".tmp"

// The process id in a save temporary's name, or 0 when name is none.
long temp_save_owner(const char* name);
// Removes from dir every save temporary whose process is gone (or is this
// one: nothing is being saved at start-up). Returns how many were removed.
int temp_clean_dir(const char* dir);
