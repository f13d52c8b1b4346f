// Undo and redo over the line table.
//
// An editing command changes the lines around the cursor (and the
// selection) and then re-wraps the paragraph it ends in; the lines outside
// that stretch only move as a block. So before the outermost command of a
// step the history copies the stretch it may touch: the lines from one above
// the cursor (or the selection) to one below it, widened to whole
// paragraphs. After the command the same stretch, grown or shrunk by what the
// line count did, holds the new lines. Undo swaps the two sets of records
// (pointer moves only) and redo swaps them back, so each costs about what
// the command cost, never a copy of the document.
//
// The step being built stays open while a run of typing, backspace or
// delete goes on at the cursor; it closes at the next other action, a break
// (pause, cursor move, page change), an undo or redo, or a save. Closing
// drops a step that changed nothing, drops the steps that could be redone,
// and drops the oldest steps until the rest fit HISTORY_LIMIT characters
// and HISTORY_LINE_LIMIT lines.
#include "editor/history.h"

#include <cstdlib>
#include <cstring>

#include "editor/changes.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "settings/settings.h"

// The cursor, view and selection a step puts back.
struct history_view {
    view_state view; // cursor and view
    sel_state sel;   // mark and selection
};

// A held line while a step's lines are packed.
struct held_line {
    uint32_t off;    // its characters in the pool
    uint16_t len;    // number of characters
    uint8_t flags;   // the line's flags
    uint8_t present; // 0: a slot without a record
};

// One step: a stretch of lines starting at `first`. Until its first undo
// the held lines are packed (a header each, the characters in one pool), so
// that taking them costs a copy and no allocation per line; the first undo
// turns them into records, and from then on undo and redo only swap them.
struct history_step {
    held_line* packed;   // the packed lines; null once they are records
    int32_t packed_cap;  // room in packed
    char* pool;          // their characters
    uint32_t pool_used;  // bytes of pool in use
    uint32_t pool_cap;   // room in pool
    text_line** lines;   // the held records; a null entry is a slot without one
    int32_t cap;         // room in lines
    int32_t first;       // first line of the stretch
    int32_t held;        // lines held
    int32_t shown;       // lines the stretch has in the document
    long cost;           // characters charged to the limit
    long line_cost;      // lines charged to the line limit
    history_view before; // cursor and view before the step
    history_view after;  // after it, as they were when it was last undone
};

// The steps, oldest first, in a ring; the first `done` of them can be
// undone, the rest redone.
static history_step* ring = nullptr;
static int ring_cap = 0;
static int ring_head = 0;
static int ring_count = 0;
static int done = 0;
// Steps done when the document was last the one on disk; -1: not reachable.
static int saved_at = -1;
static long total_bytes = 0; // characters the steps hold
static long total_lines = 0; // lines they hold

// The step being built.
static struct {
    int open;           // a step is being built
    history_kind kind;  // what it records
    history_step step;  // lines held so far: shown is worked out on closing
    int32_t base_count; // line_count when it began
    long held_bytes;    // characters of its held lines
    int32_t end_line;   // cursor when its last command ended
    int32_t end_col;
} pending;

static int depth = 0;           // nesting of history_begin
static long drops = 0;          // steps dropped for room since the last reset
static int lost = 0;            // an action could not be kept
static uint32_t generation = 0; // see history_generation
static int allocs_left = -1;    // test hook: allocations still allowed

static void* h_alloc(size_t size)
{
    if (allocs_left == 0)
        return nullptr;
    if (allocs_left > 0)
        allocs_left--;
    return malloc(size ? size : 1);
}

static void* h_realloc(void* block, size_t size)
{
    if (allocs_left == 0)
        return nullptr;
    if (allocs_left > 0)
        allocs_left--;
    return realloc(block, size ? size : 1);
}

void history_fail_after(int n)
{
    allocs_left = n;
}

// What one held line costs against HISTORY_LIMIT: its characters. Its
// record and slot count against HISTORY_LINE_LIMIT instead.
static long line_bytes(const text_line* rec)
{
    return rec && rec->text ? rec->len : 0;
}

// Whether a step of this size could never be kept.
static bool too_big(long bytes, long lines)
{
    return bytes > HISTORY_LIMIT || lines > HISTORY_LINE_LIMIT;
}

// A held record: one of the document's (a pool piece) or one the first undo
// made on its own; the line store frees either kind.
static void record_free(text_line* rec)
{
    line_record_free(rec);
}

static void step_free(history_step& s)
{
    if (!s.packed)
        for (int i = 0; i < s.held; i++)
            record_free(s.lines[i]);
    free(s.lines);
    free(s.packed);
    free(s.pool);
    s.lines = nullptr;
    s.cap = 0;
    s.packed = nullptr;
    s.packed_cap = 0;
    s.pool = nullptr;
    s.pool_used = s.pool_cap = 0;
    s.held = 0;
}

// Whether held line i of a packed step reads as the document's record.
static bool same_packed(const history_step& s, int i, const text_line* b)
{
    const held_line& h = s.packed[i];
    int lb = b && b->text ? b->len : 0;
    int fb = b ? b->flags : 0;
    int fa = h.present ? h.flags : 0;
    return h.len == lb && fa == fb && (lb == 0 || memcmp(s.pool + h.off, b->text, size_t(lb)) == 0);
}

// Turns a packed step's lines into records. Returns 0, or 1 when memory
// runs out (the step is then as it was).
static int step_unpack(history_step& s)
{
    if (!s.packed)
        return 0;
    for (int i = 0; i < s.held; i++) {
        const held_line& h = s.packed[i];
        s.lines[i] = nullptr;
        if (!h.present)
            continue;
        text_line* rec = static_cast<text_line*>(h_alloc(sizeof(text_line)));
        char* text = rec ? static_cast<char*>(h_alloc(size_t(h.len) + 1)) : nullptr;
        if (!text) {
            free(rec);
            for (int j = 0; j < i; j++)
                record_free(s.lines[j]);
            return 1;
        }
        if (h.len)
            memcpy(text, s.pool + h.off, h.len);
        text[h.len] = 0;
        rec->text = text;
        rec->len = rec->cap = h.len;
        rec->flags = h.flags;
        rec->beside = 0;
        rec->block = 0;
        s.lines[i] = rec;
    }
    free(s.packed);
    free(s.pool);
    s.packed = nullptr;
    s.packed_cap = 0;
    s.pool = nullptr;
    s.pool_used = s.pool_cap = 0;
    return 0;
}

// Makes room for n held lines. Returns 0, or 1 when memory runs out.
static int step_reserve(history_step& s, int n)
{
    if (n <= s.cap)
        return 0;
    int cap = s.cap ? s.cap : 8;
    while (cap < n)
        cap = cap > (1 << 29) ? n : cap * 2;
    void* grown = h_realloc(s.lines, size_t(cap) * sizeof(text_line*));
    if (!grown)
        return 1;
    s.lines = static_cast<text_line**>(grown);
    s.cap = cap;
    return 0;
}

static history_step& step_at(int i)
{
    return ring[(ring_head + i) % ring_cap];
}

static history_view history_view_get()
{
    history_view v;
    v.view = view_state_get();
    v.sel = sel_state_get();
    return v;
}

// Puts the view back exactly as it was (a command may leave the cursor
// outside the view, as delete without word wrap does; the next move mends it).
static void history_view_put(const history_view& v)
{
    view_state_put(v.view);
    sel_state_put(v.sel);
    ed->cursor_moved = 1;
}

static void pending_drop()
{
    step_free(pending.step);
    pending.open = 0;
    pending.held_bytes = 0;
}

static void drop_redo()
{
    for (int i = done; i < ring_count; i++) {
        total_bytes -= step_at(i).cost;
        total_lines -= step_at(i).line_cost;
        step_free(step_at(i));
    }
    ring_count = done;
    if (saved_at > done)
        saved_at = -1;
}

static void drop_oldest()
{
    drops++;
    total_bytes -= step_at(0).cost;
    total_lines -= step_at(0).line_cost;
    step_free(step_at(0));
    ring_head = (ring_head + 1) % ring_cap;
    ring_count--;
    done--;
    saved_at = saved_at > 0 ? saved_at - 1 : -1;
}

static void drop_all()
{
    for (int i = 0; i < ring_count; i++)
        step_free(step_at(i));
    ring_count = 0;
    ring_head = 0;
    done = 0;
    total_bytes = 0;
    total_lines = 0;
    pending_drop();
}

// Drops the oldest steps that can be undone until bytes more fit beside the
// rest: what the step being built holds counts against the bound too.
static void make_room(long bytes, long lines)
{
    while (done > 0 && (total_bytes + bytes > HISTORY_LIMIT || total_lines + lines > HISTORY_LINE_LIMIT))
        drop_oldest();
}

// The action under way cannot be undone: nothing before it can be either.
static void lose()
{
    drop_all();
    saved_at = -1;
    lost = 1;
}

// Room for one more step in the ring. Returns 0, or 1 when memory runs out.
static int ring_reserve()
{
    if (ring_count < ring_cap)
        return 0;
    int cap = ring_cap ? ring_cap * 2 : 64;
    history_step* grown = static_cast<history_step*>(h_alloc(size_t(cap) * sizeof(history_step)));
    if (!grown)
        return 1;
    for (int i = 0; i < ring_count; i++)
        grown[i] = step_at(i);
    free(ring);
    ring = grown;
    ring_cap = cap;
    ring_head = 0;
    return 0;
}

static bool soft_at(int i)
{
    const text_line* rec = line_get(i);
    return rec && (rec->flags & LINE_SOFT_WRAP);
}

// The stretch a command at the cursor may change, widened to whole
// paragraphs. Typing changes the cursor's paragraph only. Every other
// command may also join the line above (backspace) or below (delete), or
// the lines of the selection, and a line that ends in a soft break after
// such a join takes the paragraph below into its re-wrap: so one line above
// to two below the cursor, or the selection and one line around it.
static void stretch_predict(history_kind kind, int& a, int& b)
{
    int lo = ed->cur_line;
    int hi = ed->cur_line;
    if (kind != HISTORY_TYPE) {
        if (ed->sel_active) {
            if (ed->sel_start_line < lo)
                lo = ed->sel_start_line;
            if (ed->sel_end_line > hi)
                hi = ed->sel_end_line;
        }
        lo -= 1;
        hi += kind == HISTORY_DELETE ? 2 : 1;
    }
    int last = ed->line_count - 1;
    lo = lo < 0 ? 0 : lo > last ? last : lo;
    hi = hi > last ? last : hi < 0 ? 0 : hi;
    while (lo > 0 && soft_at(lo - 1))
        lo--;
    while (hi < last && soft_at(hi))
        hi++;
    a = lo;
    b = hi;
}

static long stretch_bytes(int a, int b)
{
    long n = 0;
    for (int i = a; i <= b; i++)
        n += line_bytes(line_get(i));
    return n;
}

// Copies lines a .. b of the document into the packed held lines at index
// `at`, moving the held lines from there on up; bytes is what they cost.
// Returns 0, or 1 when memory runs out (the held lines are then as they
// were).
static int hold_lines(int at, int a, int b, long bytes)
{
    history_step& s = pending.step;
    int n = b - a + 1;
    if (n <= 0)
        return 0;
    uint32_t chars = 0;
    for (int i = a; i <= b; i++)
        chars += uint32_t(line_len(i));
    if (s.held + n > s.packed_cap) {
        int cap = s.packed_cap ? s.packed_cap : 64;
        while (cap < s.held + n)
            cap *= 2;
        void* grown = h_realloc(s.packed, size_t(cap) * sizeof(held_line));
        if (!grown)
            return 1;
        s.packed = static_cast<held_line*>(grown);
        s.packed_cap = cap;
    }
    if (s.pool_used + chars > s.pool_cap || !s.pool) {
        uint32_t cap = s.pool_cap ? s.pool_cap : 4096;
        while (cap < s.pool_used + chars)
            cap *= 2;
        void* grown = h_realloc(s.pool, cap);
        if (!grown)
            return 1;
        s.pool = static_cast<char*>(grown);
        s.pool_cap = cap;
    }
    memmove(s.packed + at + n, s.packed + at, size_t(s.held - at) * sizeof(held_line));
    for (int i = 0; i < n; i++) {
        const text_line* src = line_get(a + i);
        held_line& h = s.packed[at + i];
        h.present = src != nullptr;
        h.flags = src ? src->flags : 0;
        h.len = uint16_t(src && src->text ? src->len : 0);
        h.off = s.pool_used;
        if (h.len)
            memcpy(s.pool + s.pool_used, src->text, h.len);
        s.pool_used += h.len;
    }
    s.held += n;
    pending.held_bytes += bytes;
    return 0;
}

static void pending_start(history_kind kind)
{
    int a, b;
    stretch_predict(kind, a, b);
    long bytes = stretch_bytes(a, b);
    if (too_big(bytes, b - a + 1)) {
        lose();
        return;
    }
    make_room(bytes, b - a + 1);
    pending.step.held = 0;
    pending.step.first = a;
    pending.held_bytes = 0;
    pending.base_count = ed->line_count;
    pending.kind = kind;
    pending.step.before = history_view_get();
    if (hold_lines(0, a, b, bytes)) {
        pending_drop();
        lose();
        return;
    }
    pending.open = 1;
}

// Widens the open step to lines a .. b of the document as it is now; the
// lines added were not changed by the step, so they are the same before it.
// Returns 0, or 1 when it would not fit or memory ran out.
static int pending_widen(int a, int b)
{
    history_step& s = pending.step;
    int shown = s.held + ed->line_count - pending.base_count;
    int end = s.first + shown; // first line after the stretch
    long front = a < s.first ? stretch_bytes(a, s.first - 1) : 0;
    long back = b >= end ? stretch_bytes(end, b) : 0;
    long lines = s.held + (a < s.first ? s.first - a : 0) + (b >= end ? b - end + 1 : 0);
    if (too_big(pending.held_bytes + front + back, lines))
        return 1;
    make_room(pending.held_bytes + front + back, lines);
    if (b >= end && hold_lines(s.held, end, b, back))
        return 1;
    if (a < s.first) {
        if (hold_lines(0, a, s.first - 1, front))
            return 1;
        s.first = a;
    }
    return 0;
}

// Closes the open step: kept when it changed something and fits.
static void pending_close()
{
    if (!pending.open)
        return;
    history_step s = pending.step;
    s.shown = s.held + ed->line_count - pending.base_count;
    if (s.shown < 0 || s.first + s.shown > ed->line_count) {
        // Cannot happen for the commands' stretches; never apply a step
        // that does not match the document.
        pending_drop();
        lose();
        return;
    }
    bool changed = s.shown != s.held;
    for (int i = 0; !changed && i < s.held; i++)
        changed = !same_packed(s, i, line_get(s.first + i));
    if (!changed) {
        pending_drop();
        return;
    }
    long shown_bytes = stretch_bytes(s.first, s.first + s.shown - 1);
    long cost = pending.held_bytes > shown_bytes ? pending.held_bytes : shown_bytes;
    int room = s.held > s.shown ? s.held : s.shown;
    drop_redo();
    if (too_big(cost, room) || step_reserve(pending.step, room) || ring_reserve()) {
        pending_drop();
        lose();
        return;
    }
    s = pending.step;
    s.shown = s.held + ed->line_count - pending.base_count;
    s.cost = cost;
    s.line_cost = room;
    s.after = history_view_get();
    pending.step.lines = nullptr;
    pending.step.cap = 0;
    pending.step.packed = nullptr;
    pending.step.packed_cap = 0;
    pending.step.pool = nullptr;
    pending.step.pool_used = pending.step.pool_cap = 0;
    pending.step.held = 0;
    pending.open = 0;
    pending.held_bytes = 0;
    ring[(ring_head + ring_count) % ring_cap] = s;
    ring_count++;
    done++;
    total_bytes += cost;
    total_lines += room;
    while ((total_bytes > HISTORY_LIMIT || total_lines > HISTORY_LINE_LIMIT) && done > 1)
        drop_oldest();
}

// Swaps a step's held lines with its stretch of the document.
static void step_swap(history_step& s)
{
    text_line** doc = ed->lines + s.first;
    int have = s.shown;
    int want = s.held;
    int common = have < want ? have : want;
    for (int i = 0; i < common; i++) {
        text_line* t = doc[i];
        doc[i] = s.lines[i];
        s.lines[i] = t;
    }
    int count = ed->line_count;
    if (have > want) {
        int d = have - want;
        memcpy(s.lines + want, doc + want, size_t(d) * sizeof(text_line*));
        memmove(doc + want, doc + have, size_t(count - s.first - have) * sizeof(text_line*));
        for (int i = count - d; i < count; i++)
            ed->lines[i] = nullptr;
        ed->line_count = count - d;
    } else if (want > have) {
        int d = want - have;
        lines_open_gap(s.first + have, d);
        memcpy(ed->lines + s.first + have, s.lines + have, size_t(d) * sizeof(text_line*));
    }
    s.held = have;
    s.shown = want;
}

static void modified_update()
{
    doc_modified = done == saved_at ? 0 : 1;
}

void history_reset()
{
    changes_reset();
    drop_all();
    drops = 0;
    saved_at = -1;
    lost = 0;
    generation++;
}

void history_saved()
{
    if (depth == 0)
        pending_close();
    saved_at = done;
}

void history_begin(history_kind kind)
{
    if (++depth != 1)
        return;
    generation++;
    {
        // The recovery journal follows the same stretch.
        int a, b;
        stretch_predict(kind, a, b);
        changes_touch(a, b);
    }
    bool run = pending.open && kind != HISTORY_OTHER && kind == pending.kind &&
               ed->cur_line == pending.end_line && ed->cur_col == pending.end_col;
    if (run) {
        int a, b;
        stretch_predict(kind, a, b);
        if (pending_widen(a, b) == 0)
            return;
    }
    pending_close();
    pending_start(kind);
}

void history_end()
{
    if (depth == 0 || --depth != 0)
        return;
    pending.end_line = ed->cur_line;
    pending.end_col = ed->cur_col;
    generation++;
}

void history_break()
{
    if (depth == 0)
        pending_close();
}

int history_undo()
{
    if (depth != 0)
        return 0;
    pending_close();
    if (done == 0)
        return 0;
    history_step& s = step_at(done - 1);
    if (s.first + s.shown > ed->line_count) {
        history_reset();
        return 0;
    }
    if (step_unpack(s))
        return 0; // no memory to put the lines back: try again later
    s.after = history_view_get();
    changes_touch(s.first, s.first + s.shown - 1);
    step_swap(s);
    history_view_put(s.before);
    done--;
    modified_update();
    generation++;
    return 1;
}

int history_redo()
{
    if (depth != 0)
        return 0;
    pending_close();
    if (done == ring_count)
        return 0;
    history_step& s = step_at(done);
    if (s.first + s.shown > ed->line_count) {
        history_reset();
        return 0;
    }
    changes_touch(s.first, s.first + s.shown - 1);
    step_swap(s);
    history_view_put(s.after);
    done++;
    modified_update();
    generation++;
    return 1;
}

int history_lost()
{
    int r = lost;
    lost = 0;
    return r;
}

uint32_t history_generation()
{
    return generation;
}

int history_undo_count()
{
    return done;
}

int history_redo_count()
{
    return ring_count - done;
}

long history_dropped()
{
    return drops;
}

long history_bytes()
{
    return total_bytes + (pending.open ? pending.held_bytes : 0);
}

long history_lines()
{
    return total_lines + (pending.open ? pending.step.held : 0);
}
