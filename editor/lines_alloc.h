// The allocator of the document model: every allocation of the line store,
// the edits, the clipboard, the wrap and the history goes through it, so
// that a test can make it fail on purpose and check that nothing is lost or
// corrupted.
//
// Line records come from pools: blocks of many records, each record with its
// text beside it where that fits, so that a line costs one piece of a block
// (no allocation of its own, no allocator header) and a block goes back to
// the system as its last piece does (emptying the document or the clipboard
// gives back all of theirs at once).
#pragma once
#include <cstddef>
#include <cstdint>

void* lines_alloc(size_t size);
// Like realloc: null on failure, the old block then stays valid.
void* lines_realloc(void* block, size_t size);
void lines_free(void* block);

// The pools: the document's lines (and those the history keeps of them) and
// the clipboard's, apart so that emptying one gives its blocks back whatever
// the other holds.
enum lines_pool_id { POOL_DOC, POOL_CLIP, POOLS };
// Biggest piece the pools hand out; larger texts get a buffer of their own.
const size_t POOL_PIECE_MAX = 2048;

// A piece of size bytes (at most POOL_PIECE_MAX, aligned for a pointer) from
// the pool, in its current block or a fresh one; *block is set to the block's
// number (never 0). Counts as one allocation for the test hook. Null when
// refused or memory runs out.
void* lines_pool_take(lines_pool_id pool, size_t size, uint16_t* block);
// Gives back one piece of block; the block goes with its last piece.
void lines_pool_give(uint16_t block);
// Pieces taken and not given back, over both pools.
long lines_pool_pieces();
// Bytes the pools' blocks hold, headers included.
size_t lines_pool_bytes();

// Test hook: the next n allocations succeed, all later ones fail; a negative
// n makes them all succeed again. Also restarts the count of refusals.
void lines_fail_after(int n);
// Allocations refused since the last lines_fail_after.
int lines_alloc_refused();
