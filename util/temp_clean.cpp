// Stale save temporaries. A save killed between creating its temporary and
// the rename leaves it behind; the target itself is intact either way.
#include "util/temp_clean.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// Recognises save temporaries by their exact name and deletes those whose process is gone. The
// parser returns 0 for every other name, which the directory sweep takes as a reason to skip:
// .inkquill-123-4.tmp gives 123, .inkquill-123.tmp gives 0.
long temp_save_owner(const char* name)
{
    const size_t pre = sizeof TEMP_SAVE_PREFIX - 1, suf = sizeof TEMP_SAVE_SUFFIX - 1;
    size_t len = std::strlen(name);
    if (len <= pre + suf || std::strncmp(name, TEMP_SAVE_PREFIX, pre) != 0 ||
        std::strcmp(name + len - suf, TEMP_SAVE_SUFFIX) != 0)
        return 0;
    // Digits, one '-', digits.
    long pid = 0;
    size_t i = pre;
    for (; i < len - suf && name[i] >= '0' && name[i] <= '9'; i++) {
        // Tested before multiplying, so pid stays at or below 999999999 and fits a 32-bit long; a
        // tenth significant digit rejects the name.
        if (pid > 99999999)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    if (pid <= 0 || i == pre || name[i] != '-' || i + 1 == len - suf)
        return 0;
    for (i++; i < len - suf; i++)
        if (name[i] < '0' || name[i] > '9')
            return 0;
    return pid;
}

int temp_clean_dir(const char* dir)
{
    if (!dir || !dir[0])
        return 0;
    DIR* d = opendir(dir);
    if (!d)
        return 0;
    int removed = 0;
    size_t dir_len = std::strlen(dir);
    const char* sep = dir[dir_len - 1] == '/' ? "" : "/";
    while (struct dirent* e = readdir(d)) {
        long pid = temp_save_owner(e->d_name);
        if (pid == 0)
            continue;
        // Signal 0 delivers nothing and only probes the process. EPERM also means it exists, so
        // only ESRCH lets the file go.
        if (pid != (long)getpid() && (kill((pid_t)pid, 0) == 0 || errno != ESRCH))
            continue; // another running program may still be saving it
        char path[1024];
        int n = std::snprintf(path, sizeof path, "%s%s%s", dir, sep, e->d_name);
        struct stat st;
        // A cut path could name another file; lstat does not follow a symbolic link, so one is
        // skipped.
        if (n < 0 || n >= (int)sizeof path || lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (unlink(path) == 0)
            removed++;
    }
    closedir(d);
    return removed;
}
