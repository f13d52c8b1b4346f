// What a directory entry is, for the listings (the browser's and the
// keyboard skins'): the type readdir reports, looked up where it reports none.
#pragma once

// The entry type for a listing: the type readdir reported, or when it
// reported none (DT_UNKNOWN), the type lstat finds for dir/name.
unsigned char dir_entry_type(const char* dir, const char* name, unsigned char reported);
// What the browser lists a link as: a directory when it leads to one (by
// stat), else a file, a broken link included, so that links sort with what
// they point to.
unsigned char dir_link_type(const char* dir, const char* name);
