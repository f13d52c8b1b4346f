// The document model's allocator, with the test hook that makes it fail.
#include "editor/lines_alloc.h"

#include <cstdlib>

// Allocations still allowed before they start failing; negative: no limit.
static int allocs_left = -1;
// Allocations refused since the limit was last set.
static int allocs_refused = 0;

static bool alloc_allowed()
{
    if (allocs_left < 0)
        return true;
    if (allocs_left == 0) {
        allocs_refused++;
        return false;
    }
    allocs_left--;
    return true;
}

void* lines_alloc(size_t size)
{
    if (!alloc_allowed())
        return nullptr;
    return malloc(size ? size : 1);
}

void* lines_realloc(void* block, size_t size)
{
    if (!alloc_allowed())
        return nullptr;
    return realloc(block, size ? size : 1);
}

void lines_free(void* block)
{
    free(block);
}

void lines_fail_after(int n)
{
    allocs_left = n;
    allocs_refused = 0;
}

int lines_alloc_refused()
{
    return allocs_refused;
}
