// The allocator of the document model: every allocation of the line store,
// the edits, the clipboard, the wrap and the history goes through it, so
// that a test can make it fail on purpose and check that nothing is lost or
// corrupted.
#pragma once
#include <cstddef>

void* lines_alloc(size_t size);
// Like realloc: null on failure, the old block then stays valid.
void* lines_realloc(void* block, size_t size);
void lines_free(void* block);

// Test hook: the next n allocations succeed, all later ones fail; a negative
// n makes them all succeed again. Also restarts the count of refusals.
void lines_fail_after(int n);
// Allocations refused since the last lines_fail_after.
int lines_alloc_refused();
