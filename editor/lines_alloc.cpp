// The document model's allocator, with the test hook that makes it fail, and
// the line pools: blocks handed out piece by piece from their start, each
// counting its pieces still in use, so that giving one back costs no search
// and an empty block is freed at once.
#include "editor/lines_alloc.h"

#include <cstdlib>

// Under AddressSanitizer every piece is followed by a poisoned gap and the
// room not handed out is poisoned, so that writing past a line's text is
// caught as it would be past a buffer of its own.
#if defined(__SANITIZE_ADDRESS__)
#define IQ_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IQ_POOL_ASAN 1
#endif
#endif
#ifdef IQ_POOL_ASAN
#include <sanitizer/asan_interface.h>
static const size_t PIECE_GAP = 16;
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
static const size_t PIECE_GAP = 0;
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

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

// One block of a pool; its pieces follow the header.
struct pool_block {
    uint32_t live; // pieces handed out and not given back
    uint32_t used; // bytes handed out from the start of the room
    uint32_t room; // bytes after the header
    uint8_t pool;  // the pool it belongs to
};

static const size_t PIECE_ALIGN = alignof(void*);
static const size_t BLOCK_HEAD = (sizeof(pool_block) + 15) & ~size_t(15);
// Room of a pool's first block; each further one doubles it up to the most.
static const size_t ROOM_FIRST = 4096;
static const size_t ROOM_MOST = 65536 - 64;
static const int BLOCKS_MOST = 65535; // block numbers fit 16 bits; 0 is none

// Every block by number (slot 0 unused; a freed block's slot is null).
static pool_block** blocks = nullptr;
static int blocks_cap = 0;
static int block_hint = 1;      // no free slot lies below it
static int current[POOLS];      // block each pool fills; 0: none yet
static int pool_count[POOLS];   // blocks each pool holds
static long pieces_live = 0;    // over all blocks
static size_t blocks_bytes = 0; // over all blocks

static void block_release(int n)
{
    pool_block* b = blocks[n];
    POOL_UNPOISON(reinterpret_cast<char*>(b) + BLOCK_HEAD, b->room);
    pool_count[b->pool]--;
    blocks_bytes -= BLOCK_HEAD + b->room;
    free(b);
    blocks[n] = nullptr;
    if (n < block_hint)
        block_hint = n;
}

// A free block number, growing the table as needed; 0 when none can be had.
static int block_slot()
{
    for (int n = block_hint; n < blocks_cap; n++)
        if (!blocks[n])
            return block_hint = n;
    if (blocks_cap > BLOCKS_MOST)
        return 0;
    int cap = blocks_cap ? blocks_cap * 2 : 64;
    if (cap > BLOCKS_MOST + 1)
        cap = BLOCKS_MOST + 1;
    void* grown = realloc(blocks, size_t(cap) * sizeof(pool_block*));
    if (!grown)
        return 0;
    blocks = static_cast<pool_block**>(grown);
    for (int n = blocks_cap; n < cap; n++)
        blocks[n] = nullptr;
    int n = blocks_cap ? blocks_cap : 1;
    blocks_cap = cap;
    return block_hint = n;
}

// Starts a fresh block for pool with room for at least size; the block it
// filled before goes when nothing of it is left in use. 0 when memory runs out.
// Out of line, so that the common case of lines_pool_take (every line of a
// load) saves no registers for it.
__attribute__((noinline)) static int block_start(lines_pool_id pool, size_t size)
{
    int n = block_slot();
    if (n == 0)
        return 0;
    int shift = pool_count[pool] < 4 ? pool_count[pool] : 4;
    size_t room = ROOM_FIRST << shift;
    if (room > ROOM_MOST)
        room = ROOM_MOST;
    if (room < size)
        room = size;
    pool_block* b = static_cast<pool_block*>(malloc(BLOCK_HEAD + room));
    if (!b)
        return 0;
    b->live = 0;
    b->used = 0;
    b->room = uint32_t(room);
    b->pool = uint8_t(pool);
    POOL_POISON(reinterpret_cast<char*>(b) + BLOCK_HEAD, room);
    blocks[n] = b;
    pool_count[pool]++;
    blocks_bytes += BLOCK_HEAD + room;
    int old = current[pool];
    current[pool] = n;
    if (old && blocks[old]->live == 0)
        block_release(old);
    return n;
}

void* lines_pool_take(lines_pool_id pool, size_t size, uint16_t* block)
{
    if (!alloc_allowed())
        return nullptr;
    size_t span = ((size + PIECE_ALIGN - 1) & ~(PIECE_ALIGN - 1)) + PIECE_GAP;
    int n = current[pool];
    if (!n || blocks[n]->room - blocks[n]->used < span)
        n = block_start(pool, span);
    if (n == 0)
        return nullptr;
    pool_block* b = blocks[n];
    char* piece = reinterpret_cast<char*>(b) + BLOCK_HEAD + b->used;
    POOL_UNPOISON(piece, size);
    b->used += uint32_t(span);
    b->live++;
    pieces_live++;
    *block = uint16_t(n);
    return piece;
}

void lines_pool_give(uint16_t block)
{
    pool_block* b = blocks[block];
    pieces_live--;
    if (--b->live != 0)
        return;
    // The block being filled stays, from its start again.
    if (current[b->pool] == block) {
        b->used = 0;
        POOL_POISON(reinterpret_cast<char*>(b) + BLOCK_HEAD, b->room);
    } else {
        block_release(block);
    }
}

long lines_pool_pieces()
{
    return pieces_live;
}

size_t lines_pool_bytes()
{
    return blocks_bytes;
}
