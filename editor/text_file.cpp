// Reading and writing documents as text files, each in its own form.
//
// Loading builds the new document in the line table while the old document's
// records wait aside; only when the whole file has been read and fits is the
// old document released, so a failed load (unreadable file, too many lines,
// memory) leaves everything as it was. When memory is short (the heap and the
// new file would pass LOAD_MEMORY_SHARE of the machine's memory) and the old
// document is exactly a file still on disk as it was loaded or saved, its
// records go at once and a failed load reads that file back instead. Saving writes a temporary file next to
// the target, syncs it and renames it over the target, so the old file stays
// intact until the new one is complete on disk.
//
// The form is learnt in the one read of the file: the bytes go through the
// UTF-8 decoder on their way to the lines while the file may still be UTF-8
// of the 8-bit set. When it turns out not to be, the lines built from the
// decoded part are encoded back, which gives exactly the bytes they came
// from, and built again from those (load_undo_decoding).
#include "editor/text_file.h"

#include "editor/changes.h"
#include "editor/crc32.h"
#include "editor/document.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "settings/settings.h"
#include "util/atomic_file.h"
#include "util/file_read.h"
#include "util/path.h"
#include "util/text_form.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Longest line the loader builds: the longest the editor makes, so that
// every saved document loads back as it was.
static const int LOAD_LINE_MAX = MAX_LINE_LEN;
// Bytes moved per read or write call.
static const int IO_SIZE = 0x10000;
// Share of the machine's memory, in eighths, that the heap may reach during
// a load before an old document that can be read back from its file is let
// go: 24 MB of the console's 64 MB, which also hold the system and its
// file cache.
static const int LOAD_MEMORY_EIGHTHS = 3;
// A document is taken to cost about this many times its file's bytes (the
// records, their text and the allocator's own words; lines of a few
// characters cost more, which the checks during the load catch).
static const int LOAD_COST_FACTOR = 2;
// File bytes read between two looks at the heap during a load.
static const long long LOAD_CHECK_STEP = 256 * 1024;

alignas(16) static char io_buffer[IO_SIZE];            // raw bytes read, or bytes waiting to be written
alignas(16) static unsigned char decoded[IO_SIZE + 8]; // a block of the file as the decoder gives it
static char load_buffer[LOAD_LINE_MAX + 1];            // the line being built

// The old document, kept aside while a load builds the new one.
struct load_backup {
    text_line** lines;    // the old records, line 0 first
    int32_t line_count;   // number of old lines
    view_state view;      // view and cursor as they were
    sel_state sel;        // selection as it was
    uint8_t blink_on;     // cursor blink phase
    uint8_t cursor_moved; // the cursor-moved flag
    int doc_modified;     // the flag as it was
    text_form form;       // the document's form as it was
    int can_let_go;       // the old document is its file: it may go and be read back
    int let_go;           // the old records are gone: a failed load reads the file back
};

// Progress of one load.
struct load_job {
    int len;              // characters built in load_buffer
    int index;            // line the next built line goes to
    int wrap;             // wrap_mode: lines longer than wrap_w go through the word wrap
    int wrap_w;           // wrap width read at the start of the load
    int placeholder;      // the empty line of doc_clear still waits at index
    int expand;           // tabs become tab_stop spaces
    int tab_stop;         // spaces per expanded tab
    int pending_cr;       // the last byte was a CR: an LF right after it belongs to it
    int changes;          // TEXT_LOAD_* bits seen so far
    form_decoder dec;     // the file's form, as far as it has been read
    int utf8_from;        // first line built from decoded UTF-8, or -1
    int replaying;        // lines are being built again from their own bytes: not the file's line ends
    form_line_ends ends;  // line ends of the file
    int last_end;         // the last byte read ended a line
    int full;             // the document could not hold the file (lines, memory)
    long long next_check; // file bytes read when the heap is next looked at
};

static load_backup backup;
static load_job job;
static int last_changes; // TEXT_LOAD_* of the last successful load
static int last_error;   // TEXT_ERROR_* of the last failed load
static int last_let_go;  // the last load let the old document go
// The file the document is, as the last successful load or save left it;
// known 0 when there is none.
static changes_source own_file;

static text_progress_fn progress = nullptr; // told of long loads and saves

void text_progress_set(text_progress_fn fn)
{
    progress = fn;
}

// Output of one save: bytes gather in io_buffer and go out in large writes.
struct save_job {
    atomic_file* file; // the replacement being written; its failed flag stops the rest
    int used;          // bytes waiting in io_buffer
    int utf8;          // the text goes out as UTF-8
    form_decoder dec;  // how loading would read the 8-bit bytes written
    long done;         // bytes written
    long told;         // bytes when progress was last told
    long lines;        // lines of the document
    long lines_done;   // lines before the one being written
    const char* path;  // the file written
};

static save_job out;

// Moves the document's records out of the table, or with let_go frees them
// (backup_reread brings the text back should the load fail). 1 when memory
// runs out (then nothing changed).
static int backup_take(int let_go)
{
    int n = ed->line_count;
    text_line** saved = nullptr;
    if (!let_go) {
        saved = (text_line**)lines_alloc(sizeof(text_line*) * (size_t)(n > 0 ? n : 1));
        if (!saved)
            return 1;
    }
    for (int i = 0; i < n; i++) {
        if (saved)
            saved[i] = ed->lines[i];
        else
            line_record_free(ed->lines[i]);
        ed->lines[i] = nullptr;
    }
    backup.lines = saved;
    backup.line_count = saved ? n : 0;
    backup.let_go = let_go;
    last_let_go = let_go;
    backup.view = view_state_get();
    backup.sel = sel_state_get();
    backup.blink_on = ed->blink_on;
    backup.cursor_moved = ed->cursor_moved;
    backup.doc_modified = doc_modified;
    backup.form = text_form_get();
    ed->line_count = 0;
    return 0;
}

// Throws away what the load built and puts the old document back.
static void backup_restore()
{
    for (int i = 0; i < ed->line_count; i++) {
        line_record_free(ed->lines[i]);
        ed->lines[i] = nullptr;
    }
    for (int i = 0; i < backup.line_count; i++)
        ed->lines[i] = backup.lines[i];
    lines_free(backup.lines);
    backup.lines = nullptr;
    ed->line_count = backup.line_count;
    view_state_put(backup.view);
    sel_state_put(backup.sel);
    ed->blink_on = backup.blink_on;
    ed->cursor_moved = backup.cursor_moved;
    doc_modified = backup.doc_modified;
    text_form_put(backup.form);
}

// The load succeeded: the old records go.
static void backup_drop()
{
    for (int i = 0; i < backup.line_count; i++)
        line_record_free(backup.lines[i]);
    lines_free(backup.lines);
    backup.lines = nullptr;
    backup.line_count = 0;
}

// The old document may go and be read back from its file: nothing unsaved,
// and the file it was last loaded from or saved to is still there as it was,
// to be read with the same settings into exactly its lines.
static int backup_rereadable()
{
    const changes_source& f = own_file;
    if (doc_modified || doc_is_new || !f.known || !f.reloads || ed->line_count != f.line_count)
        return 0;
    if (std::strncmp(f.path, file_path, PATH_SIZE) != 0)
        return 0;
    if (active_settings.wrap_mode != f.wrap_mode || active_settings.wrap_w != f.wrap_w ||
        active_settings.expand_tab != f.expand_tab || active_settings.tab_stop != f.tab_stop)
        return 0;
    struct stat st;
    return stat(f.path, &st) == 0 && S_ISREG(st.st_mode) && (long long)st.st_size == (long long)f.size &&
           (int64_t)st.st_mtime == f.mtime;
}

// Memory is short: the old records go now (backup_reread brings the text
// back should the load fail).
static void backup_let_go()
{
    backup_drop();
    backup.let_go = 1;
    last_let_go = 1;
}

// Bytes of the heap in use, as the C library's allocator counts them; 0
// where it cannot tell.
static long long heap_in_use()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}

static long long machine_memory();

// The heap and what remaining more bytes of the file would add pass the
// share of the machine's memory a load may take.
static int memory_short(long long remaining)
{
    long long memory = machine_memory();
    if (memory <= 0)
        return 0;
    if (remaining < 0)
        remaining = 0;
    return heap_in_use() + LOAD_COST_FACTOR * remaining > memory / 8 * LOAD_MEMORY_EIGHTHS;
}

// Puts the len characters at s into the document as its next line (s is
// the line being built, or a whole line of the block read). 1 when it does
// not fit (table full, memory).
static int load_line_put(const char* s, int len)
{
    if (!job.wrap || len == 0 || len <= job.wrap_w) {
        // A line that fits the wrap width is one piece, so it goes in as it
        // is, with a buffer of its own size. In wrap mode it takes the place
        // of the waiting empty line of doc_clear, which then no longer ends
        // the document.
        if (!line_set_len(job.index, s, len))
            return 1;
        job.index++;
        job.placeholder = 0;
        return 0;
    }
    std::memcpy(ed->scratch, s, (size_t)len);
    ed->scratch[len] = 0;
    int before = ed->line_count;
    int next = wrap_insert(job.index, -1);
    // A piece the table could not take is a lost piece: the load fails.
    if (next <= job.index || ed->line_count != before + (next - job.index))
        return 1;
    job.index = next;
    if (job.placeholder) {
        // The pieces went in before the empty line of doc_clear; the file
        // has no such line, so it goes.
        line_delete(job.index);
        job.placeholder = 0;
    }
    return 0;
}

// Puts the built line into the document. 1 when it does not fit.
static int load_line_end()
{
    int len = job.len;
    job.len = 0;
    return load_line_put(load_buffer, len);
}

// Counts a line end byte (LF, or a CR whose next byte tells what it was).
static inline void load_end_seen(unsigned char c)
{
    if (c == '\r')
        job.pending_cr = 1;
    else if (!job.replaying)
        job.ends.lf++;
}

// Appends one character to the line being built; a line that is full goes
// into the document first and the character starts the next one.
static inline int load_put(char c)
{
    if (job.len == LOAD_LINE_MAX) {
        job.changes |= TEXT_LOAD_SPLIT;
        if (load_line_end())
            return 1;
    }
    load_buffer[job.len++] = c;
    return 0;
}

#ifdef IQ_CONSOLE_CORE
// Index of the first byte below 32 in p[k .. n), or n: two aligned words a
// step, each byte below 32 found with four instructions a word; the bytes
// before a word boundary go one by one.
static inline size_t first_below_32(const unsigned char* p, size_t k, size_t n)
{
    const size_t W = sizeof(form_word);
    for (; k < n && ((uintptr_t)(p + k) & (W - 1)) != 0; k++)
        if (p[k] < 32)
            return k;
    while (k + 2 * W <= n) {
        const form_word x = form_load_aligned(p + k);
        const form_word y = form_load_aligned(p + k + W);
        // A word's first flagged byte is exactly its first byte below 32.
        const form_word low_x = (x - FORM_ONES * 32) & ~x & FORM_HIGHS;
        const form_word low_y = (y - FORM_ONES * 32) & ~y & FORM_HIGHS;
        if (low_x | low_y)
            return k + (low_x ? form_first_byte(low_x) : W + form_first_byte(low_y));
        k += 2 * W;
    }
    while (k < n && p[k] >= 32)
        k++;
    return k;
}

// Index of the first byte below 32 in p[k .. n) that is not a kept tab, or
// n: this scan is most of the work of a load, and running over tabs lets a
// whole line go over at once. A tab costs the console a few instructions
// to start again after it.
static size_t plain_run_end(const unsigned char* p, size_t k, size_t n, int keep_tabs)
{
    for (;;) {
        k = first_below_32(p, k, n);
        if (k == n || !keep_tabs || p[k] != '\t')
            return k;
        k++;
    }
}
#else
// Index of the first byte below 32 in p[k .. n) that is not a kept tab, or
// n: this scan is most of the work of a load, and running over tabs lets a
// whole line go over at once. Every byte of a word is told exactly (below
// 32, a tab), so the word loop ends only where the run does: a line end
// or control code, not every tab, each of which would cost the desktop's
// processor a mispredicted branch.
static size_t plain_run_end(const unsigned char* p, size_t k, size_t n, int keep_tabs)
{
    const size_t W = sizeof(form_word);
    const form_word low7 = FORM_ONES * 0x7F;
    const form_word tabs_kept = keep_tabs ? FORM_HIGHS : 0;
    while (k + W <= n) {
        const form_word x = form_load(p + k);
        // No carry crosses a byte in either sum.
        const form_word below = ~(((x & low7) + FORM_ONES * 0x60) | x) & FORM_HIGHS;
        const form_word t = x ^ (FORM_ONES * '\t');
        const form_word tab = ~(((t & low7) + low7) | t) & FORM_HIGHS;
        const form_word ends = below & ~(tab & tabs_kept);
        if (ends)
            return k + form_first_byte(ends);
        k += W;
    }
    while (k < n && (p[k] >= 32 || (keep_tabs && p[k] == '\t')))
        k++;
    return k;
}
#endif

// The byte after a CR: counts the line end it makes and says whether it is
// the LF of a CR LF, which is then taken.
static inline int load_after_cr(unsigned char c)
{
    job.pending_cr = 0;
    if (!job.replaying) {
        if (c == '\n')
            job.ends.crlf++;
        else
            job.ends.cr++;
    }
    return c == '\n';
}

// A byte below 32: a line end, a tab or a control code. 1 when the
// document is full.
static inline int load_control(unsigned char c)
{
    if (c == '\n' || c == '\r') {
        // CR LF, and a CR on its own, end a line as LF does.
        load_end_seen(c);
        return load_line_end();
    }
    if (c == '\t') {
        if (!job.expand)
            return load_put('\t');
        for (int s = 0; s < job.tab_stop; s++)
            if (load_put(' '))
                return 1;
        return 0;
    }
    // NUL and every other control code; a NUL is told apart, as it marks a
    // file that is not text.
    job.changes |= c == 0 ? TEXT_LOAD_NUL : TEXT_LOAD_CONTROLS;
    return load_put(' ');
}

// A line that is full goes into the document; the text goes on in the
// next one. 1 when the document is full.
static inline int load_split()
{
    job.changes |= TEXT_LOAD_SPLIT;
    return load_line_end();
}

// Turns a block of raw bytes into lines. 1 when the document is full.
static int load_bytes(const unsigned char* p, size_t n)
{
    const int keep_tabs = !job.expand;
    size_t k = 0;
    while (k < n) {
        unsigned char c = p[k];
        if (job.pending_cr && load_after_cr(c)) {
            k++;
            continue;
        }
        if (c >= 32 || (c == '\t' && keep_tabs)) {
            // Printable bytes, Latin-1 and kept tabs go over as a run.
            size_t end = plain_run_end(p, k + 1, n, keep_tabs);
            if (job.len == 0 && end < n && (p[end] == '\n' || p[end] == '\r') &&
                end - k <= (size_t)LOAD_LINE_MAX) {
                // A whole line in the block goes to the document from there.
                load_end_seen(p[end]);
                if (load_line_put((const char*)p + k, (int)(end - k)))
                    return 1;
                k = end + 1;
                continue;
            }
            while (k < end) {
                if (job.len == LOAD_LINE_MAX && load_split())
                    return 1;
                size_t m = end - k;
                size_t room = (size_t)(LOAD_LINE_MAX - job.len);
                if (m > room)
                    m = room;
                std::memcpy(load_buffer + job.len, p + k, m);
                job.len += (int)m;
                k += m;
            }
            continue;
        }
        k++;
        if (load_control(c))
            return 1;
    }
    return 0;
}

// Turns a block of a file that may still be UTF-8 of the set into lines,
// its text decoded straight into the line being built. Stops with *used
// short of n at a sequence the quick decoding leaves to form_decode. 1 when
// the document is full.
static int load_utf8(const unsigned char* p, size_t n, size_t* used)
{
    unsigned char* const line = (unsigned char*)load_buffer;
    size_t k = 0;
    *used = n;
    while (k < n) {
        unsigned char c = p[k];
        if (job.pending_cr && load_after_cr(c)) {
            k++;
            continue;
        }
        if (c >= 32) {
            if (job.len == LOAD_LINE_MAX && load_split())
                return 1;
            const unsigned char* q = p + k;
            unsigned char* o = line + job.len;
            int r = form_decode_text(q, p + n, o, line + LOAD_LINE_MAX, !job.expand);
            job.len = (int)(o - line);
            k = (size_t)(q - p);
            if ((r & FORM_TEXT_DECODED) && job.dec.state != FORM_SCAN_UTF8) {
                // The first character decoded: from this line on, the
                // lines are taken back should the file turn out 8-bit.
                job.dec.state = FORM_SCAN_UTF8;
                if (job.utf8_from < 0)
                    job.utf8_from = job.index;
            }
            if (r & FORM_TEXT_LEFT) {
                *used = k;
                return 0;
            }
            continue;
        }
        k++;
        if (load_control(c))
            return 1;
    }
    return 0;
}

// Feeds the UTF-8 encoding of s[0 .. n) to the loader.
static int load_encoded(const char* s, size_t n)
{
    unsigned char chunk[4096];
    const unsigned char* p = (const unsigned char*)s;
    while (n > 0) {
        size_t taken = 0;
        size_t made = form_encode(p, n, chunk, sizeof chunk, &taken);
        if (load_bytes(chunk, made))
            return 1;
        p += taken;
        n -= taken;
    }
    return 0;
}

// The file is not UTF-8 of the set after all: the lines built from its
// decoded part (from job.utf8_from on) and the line being built are taken
// out, encoded back into the bytes they came from and built again from
// those, as 8-bit text. 1 when the document cannot hold them.
static int load_undo_decoding()
{
    int from = job.utf8_from < 0 ? 0 : job.utf8_from;
    int count = job.placeholder ? 0 : ed->line_count - from;
    text_line** taken = nullptr;
    if (count > 0) {
        taken = (text_line**)lines_alloc(sizeof(text_line*) * (size_t)count);
        if (!taken)
            return 1;
        for (int i = 0; i < count; i++) {
            taken[i] = ed->lines[from + i];
            ed->lines[from + i] = nullptr;
        }
        ed->line_count = from;
    }
    static char partial[LOAD_LINE_MAX + 1];
    int partial_len = job.len;
    std::memcpy(partial, load_buffer, (size_t)partial_len);
    int pending_cr = job.pending_cr;
    job.len = 0;
    job.index = from;
    job.pending_cr = 0;
    job.replaying = 1;
    int failed = 0;
    if (ed->line_count == 0) {
        // Everything went: the document starts again as doc_clear left it.
        failed = !line_set(0, "");
        job.placeholder = 1;
    }
    if (!failed && job.dec.bom && from == 0)
        failed = load_bytes((const unsigned char*)"\xEF\xBB\xBF", 3);
    for (int i = 0; i < count; i++) {
        const text_line* rec = taken[i];
        if (!failed && rec && rec->text)
            failed = load_encoded(rec->text, rec->len);
        // A soft break stands for nothing; every other line had its end.
        if (!failed && !(rec && (rec->flags & LINE_SOFT_WRAP)))
            failed = load_bytes((const unsigned char*)"\n", 1);
        line_record_free(taken[i]);
    }
    lines_free(taken);
    if (!failed)
        failed = load_encoded(partial, (size_t)partial_len);
    job.replaying = 0;
    job.pending_cr = pending_cr;
    job.utf8_from = -1;
    return failed;
}

// Bytes of the file through the decoder, which gives the bytes of the set
// while the file may be UTF-8 and the bytes as they are once it cannot (the
// lines built from its decoding then taken back).
static int load_decoded(const unsigned char* p, size_t n)
{
    int index = job.index;
    size_t got = form_decode(job.dec, p, n, decoded);
    if (job.dec.undo && load_undo_decoding())
        return 1;
    if (job.dec.state == FORM_SCAN_UTF8 && job.utf8_from < 0)
        job.utf8_from = index;
    return load_bytes(decoded, got);
}

// Hands a block of the file to the loader: as it is once the file is
// 8-bit, else decoded on the way, the quick decoding building the lines
// itself while it can.
static int load_block(const unsigned char* p, size_t n)
{
    if (n > 0) {
        unsigned char c = p[n - 1];
        job.last_end = c == '\n' || c == '\r';
    }
    if (job.dec.state == FORM_SCAN_8BIT && !job.dec.outside) {
        job.dec.offset += (int64_t)n;
        return load_bytes(p, n);
    }
    if (job.dec.state == FORM_SCAN_8BIT)
        return load_decoded(p, n); // still checked for well-formed UTF-8
    if (job.dec.held_len > 0) {
        // A character the last block cut: the decoder finishes it from the
        // first bytes of this one.
        size_t m = n < 3 ? n : 3;
        if (load_decoded(p, m))
            return 1;
        p += m;
        n -= m;
        if (job.dec.state == FORM_SCAN_8BIT || job.dec.held_len > 0)
            return load_decoded(p, n);
    }
    size_t used = 0;
    if (load_utf8(p, n, &used))
        return 1;
    job.dec.offset += (int64_t)used;
    return used < n ? load_decoded(p + used, n - used) : 0;
}

// The form of the file just read.
static text_form job_form()
{
    text_form form;
    form.encoding = job.dec.state == FORM_SCAN_UTF8   ? TEXT_ENC_UTF8
                    : job.dec.state == FORM_SCAN_8BIT ? TEXT_ENC_8BIT
                                                      : TEXT_ENC_NEW;
    form.bom = job.dec.state == FORM_SCAN_UTF8 && job.dec.bom;
    int end = form_pick_line_end(job.ends);
    form.line_end = end < 0 ? TEXT_END_NEW : end ? TEXT_END_CRLF : TEXT_END_LF;
    form.last_end = (uint8_t)job.last_end;
    return form;
}

// The loaded file's form becomes the document's; line ends made one kind
// and UTF-8 the set cannot hold are told.
static void form_learnt()
{
    text_form_put(job_form());
    if (form_line_ends_mixed(job.ends))
        last_changes |= TEXT_LOAD_MIXED_ENDS;
    if (job.dec.outside)
        last_changes |= TEXT_LOAD_NOT_8BIT;
}

// Reads the whole file into the (cleared) document, summing its CRC into
// *crc unless crc is null. 1 on a read error or when the document cannot
// hold it.
static int load_file(int fd, const char* path, long long limit, long long size, uint32_t* crc)
{
    job.len = 0;
    job.index = 0;
    job.wrap = active_settings.wrap_mode == 1;
    job.wrap_w = active_settings.wrap_w;
    job.placeholder = 1;
    job.tab_stop = active_settings.tab_stop;
    // Without a positive size a tab stays a tab rather than vanish.
    job.expand = active_settings.expand_tab == 1 && job.tab_stop > 0;
    job.pending_cr = 0;
    job.changes = 0;
    form_decoder_start(job.dec);
    job.utf8_from = -1;
    job.replaying = 0;
    job.ends = form_line_ends{0, 0, 0};
    job.last_end = 0;
    job.full = 0;
    job.next_check = LOAD_CHECK_STEP;
    long long total = 0;
    long long told = 0;
    for (;;) {
        ssize_t got = read(fd, io_buffer, sizeof io_buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (got == 0)
            break;
        if (backup.can_let_go && !backup.let_go && total >= job.next_check) {
            job.next_check = total + LOAD_CHECK_STEP;
            if (memory_short(size - total))
                backup_let_go();
        }
        // A file that goes on past its size (some files of the kernel's
        // own) is bounded as a large one is.
        total += got;
        if (total > limit) {
            job.full = 1;
            return 1;
        }
        if (crc)
            *crc = crc32_add(*crc, io_buffer, (uint32_t)got);
        if (load_block((const unsigned char*)io_buffer, (size_t)got)) {
            job.full = 1;
            return 1;
        }
        if (progress && size > TEXT_PROGRESS_MIN && total - told >= TEXT_PROGRESS_STEP) {
            told = total;
            progress(0, path, (long)total, (long)size);
        }
    }
    // A character cut short by the end makes the file 8-bit.
    size_t rest = form_decode_end(job.dec, decoded);
    if ((job.dec.undo && load_undo_decoding()) || load_bytes(decoded, rest)) {
        job.full = 1;
        return 1;
    }
    if (job.pending_cr)
        job.ends.cr++;
    // A last line without a line end.
    if (job.len > 0 && load_line_end()) {
        job.full = 1;
        return 1;
    }
    return 0;
}

static long long memory_given = 0; // text_memory_set's bytes, 0 for the system's

void text_memory_set(long long bytes)
{
    memory_given = bytes > 0 ? bytes : 0;
}

// The machine's memory in bytes; 0 when the system does not tell.
static long long machine_memory()
{
    if (memory_given > 0)
        return memory_given;
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGESIZE);
    return pages > 0 && page_size > 0 ? (long long)pages * page_size : 0;
}

// The largest file a load could take in: every line of the table full, with
// a CR LF after it, and never more than the memory of the machine.
static long long text_size_limit()
{
    long long limit = (long long)MAX_LINES * (LOAD_LINE_MAX + 2);
    long long memory = machine_memory();
    if (memory > 0 && memory < limit)
        limit = memory;
    return limit;
}

// Results of backup_reread.
enum { REREAD_SAME, REREAD_CHANGED, REREAD_NEW };

// The load failed after the old document went: what it built goes and the
// old document's file is read back, which gives its lines again, with the
// view, cursor and selection as they were (REREAD_SAME). A file that no
// longer gives the same text is the document now, from the top
// (REREAD_CHANGED); one that does not load at all leaves a new document
// (REREAD_NEW), the file itself untouched.
static int backup_reread()
{
    backup.can_let_go = 0;
    backup.let_go = 0;
    for (int i = 0; i < ed->line_count; i++) {
        line_record_free(ed->lines[i]);
        ed->lines[i] = nullptr;
    }
    ed->line_count = 0;
    doc_clear();
    long long limit = text_size_limit();
    uint32_t crc = 0;
    struct stat st;
    int failed = ed->line_count != 1 || !ed->lines[0];
    int fd = failed ? -1 : file_open_read(own_file.path, limit);
    if (fd < 0 || fstat(fd, &st) != 0 || load_file(fd, own_file.path, limit, (long long)st.st_size, &crc))
        failed = 1;
    if (fd >= 0)
        close(fd);
    if (failed) {
        own_file.known = 0;
        doc_new();
        return REREAD_NEW;
    }
    doc_modified = 0;
    history_saved();
    // Without its CRC yet, the file is the same when it is untouched since.
    int same_bytes = own_file.crc_known ? crc == own_file.crc : changes_stamp_same(own_file, st);
    if (same_bytes && (long long)st.st_size == (long long)own_file.size &&
        ed->line_count == own_file.line_count) {
        own_file.crc = crc;
        own_file.crc_known = 1;
        view_state_put(backup.view);
        sel_state_put(backup.sel);
        ed->blink_on = backup.blink_on;
        ed->cursor_moved = backup.cursor_moved;
        text_form_put(backup.form);
        return REREAD_SAME;
    }
    text_form_put(job_form());
    changes_stamp_take(own_file, st);
    own_file.crc = crc;
    own_file.crc_known = 1;
    own_file.line_count = ed->line_count;
    return REREAD_CHANGED;
}

// The next load sums the file's CRC as it reads it (text_load_with_crc).
static int crc_wanted = 0;

int text_load_with_crc(const char* path)
{
    crc_wanted = 1;
    int failed = text_load(path);
    crc_wanted = 0;
    return failed;
}

int text_load(const char* path)
{
    if (!path || !ed)
        return 1;
    size_t path_len = strnlen(path, PATH_SIZE);
    if (path_len >= (size_t)PATH_SIZE)
        return 1;
    // Only a regular file that the document could hold is read: a FIFO or
    // a device would block or never end.
    long long limit = text_size_limit();
    last_error = TEXT_ERROR_READ;
    last_let_go = 0;
    struct stat st;
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode) && (long long)st.st_size > limit) {
        last_error = TEXT_ERROR_TOO_BIG;
        return 1;
    }
    int fd = file_open_read(path, limit);
    if (fd < 0)
        return 1;
    // An old document that can be read back goes at once when the heap
    // (with it, and the history that goes next) and the file would pass the
    // share; otherwise it waits aside, and the heap is looked at again as
    // the file comes in.
    int rereadable = backup_rereadable();
    if (fstat(fd, &st) != 0 || (active_settings.wrap_mode == 1 && lines_scratch_reserve(LOAD_LINE_MAX)) ||
        backup_take(rereadable && memory_short((long long)st.st_size))) {
        close(fd);
        last_error = TEXT_ERROR_TOO_BIG;
        return 1;
    }
    // The journal's record of where the document came from goes when the
    // old document is released, and comes back with it when the load fails.
    changes_source old_source = changes_source_get();
    doc_clear();
    backup.can_let_go = rereadable;
    int failed = ed->line_count != 1 || !ed->lines[0];
    uint32_t crc = 0;
    if (!failed)
        failed = load_file(fd, path, limit, (long long)st.st_size, crc_wanted ? &crc : nullptr);
    close(fd);
    if (failed) {
        if (job.full)
            last_error = TEXT_ERROR_TOO_BIG;
        if (!backup.let_go) {
            backup_restore();
            changes_source_keep(old_source);
            return 1;
        }
        int reread = backup_reread();
        if (reread == REREAD_SAME)
            changes_source_keep(old_source);
        else
            changes_source_set(reread == REREAD_CHANGED ? &own_file : nullptr);
        return 1;
    }
    backup_drop();
    last_changes = job.changes;
    form_learnt();
    std::memmove(file_path, path, path_len + 1); // path may be file_path itself
    doc_modified = 0;
    history_saved();
    changes_source src;
    std::memset(&src, 0, sizeof src);
    src.known = 1;
    std::memcpy(src.path, path, path_len + 1);
    // The CRC is worked out later, only should the journal need it.
    changes_stamp_take(src, st);
    src.crc = crc;
    src.crc_known = crc_wanted;
    src.reloads = 1;
    src.line_count = ed->line_count;
    src.wrap_mode = active_settings.wrap_mode;
    src.wrap_w = active_settings.wrap_w;
    src.expand_tab = active_settings.expand_tab;
    src.tab_stop = active_settings.tab_stop;
    changes_source_set(&src);
    own_file = src;
    return 0;
}

int text_load_error()
{
    return last_error;
}

int text_load_changes()
{
    return last_changes;
}

int text_load_let_go()
{
    return last_let_go;
}

// 1 when p[0 .. n) is ASCII alone, looked at a word at a time.
static int ascii_only(const unsigned char* p, size_t n)
{
    form_word any = 0;
    size_t k = 0;
    for (; k + sizeof any <= n; k += sizeof any)
        any |= form_load(p + k);
    for (; k < n; k++)
        any |= p[k];
    return (any & FORM_HIGHS) == 0;
}

static void save_flush()
{
    // Bytes of the set may happen to spell UTF-8: such a file would load
    // back decoded. A block of ASCII, with no character cut by the last
    // block's end, leaves the decoder as it is, so it is only counted.
    const unsigned char* bytes = (const unsigned char*)io_buffer;
    if (!out.utf8 && out.used > 0 && (out.dec.state != FORM_SCAN_8BIT || out.dec.outside)) {
        if (out.dec.held_len == 0 && out.dec.need == 0 && ascii_only(bytes, (size_t)out.used))
            out.dec.offset += out.used;
        else
            form_decode(out.dec, bytes, (size_t)out.used, decoded);
    }
    if (out.used > 0) {
        atomic_write(*out.file, io_buffer, (size_t)out.used);
        out.done += out.used;
    }
    out.used = 0;
    if (progress && out.done > TEXT_PROGRESS_MIN && out.done - out.told >= TEXT_PROGRESS_STEP) {
        out.told = out.done;
        progress(1, out.path, out.lines_done, out.lines);
    }
}

static void save_put(const char* p, size_t n)
{
    while (n > 0 && !out.file->failed) {
        size_t room = sizeof io_buffer - (size_t)out.used;
        if (room == 0) {
            save_flush();
            continue;
        }
        size_t k = n < room ? n : room;
        std::memcpy(io_buffer + out.used, p, k);
        out.used += (int)k;
        p += k;
        n -= k;
    }
}

// Text of the document, as the file's form has it.
static void save_text(const char* p, size_t n)
{
    if (!out.utf8) {
        save_put(p, n);
        return;
    }
    // A whole line at once, straight into the buffer; one longer than the
    // buffer holds encoded in pieces.
    const size_t piece_max = (sizeof io_buffer - sizeof(form_word)) / 3;
    const unsigned char* s = (const unsigned char*)p;
    while (n > 0 && !out.file->failed) {
        size_t k = n < piece_max ? n : piece_max;
        if (sizeof io_buffer - (size_t)out.used < form_encode_room(k)) {
            save_flush();
            continue;
        }
        out.used += (int)form_encode_all(s, k, (unsigned char*)io_buffer + out.used);
        s += k;
        n -= k;
    }
}

// The document as a file: every line's characters, nothing after a line
// that ends in a soft break (its blanks are its own last characters), and
// the line end after every other line, in the document's form (UTF-8 or
// the bytes, its line end). The last line gets its line end, since a
// paragraph cannot go on past the end of the document, unless the file came
// without one.
//
// Also works out whether loading the file back would give exactly these
// lines: no soft breaks, no tab that loading would expand, no line the word
// wrap would split, no 8-bit bytes that would read as UTF-8.
static int save_document()
{
    const char* line_end = text_form_crlf() ? "\r\n" : "\n";
    size_t line_end_len = std::strlen(line_end);
    int count = ed->line_count;
    int wrap = active_settings.wrap_mode == 1;
    int wrap_w = active_settings.wrap_w;
    int expand = active_settings.expand_tab == 1 && active_settings.tab_stop > 0;
    int last_end = text_form_get().last_end;
    out.lines = count;
    out.lines_done = 0;
    out.done = out.told = 0;
    out.utf8 = text_form_utf8();
    form_decoder_start(out.dec);
    int reloads = 1;
    if (text_form_bom())
        save_put("\xEF\xBB\xBF", 3);
    // Only a tab loading would expand or a line the wrap would cut can
    // make the lines load back otherwise; without either, nothing to check.
    int check_lines = wrap || expand;
    for (int i = 0; i < count && !out.file->failed; i++) {
        out.lines_done = i;
        const text_line* rec = ed->lines[i];
        int len = rec && rec->text ? rec->len : 0;
        int soft = rec && (rec->flags & LINE_SOFT_WRAP) && i + 1 < count;
        // A file that came without a last line end goes back without one,
        // unless the document now ends in an empty line, which only a line
        // end before it keeps.
        int end = !soft && (i + 1 < count || last_end || (len == 0 && count > 1));
        const size_t room = sizeof io_buffer - (size_t)out.used;
        if (out.utf8 ? room >= form_encode_room((size_t)len) + 2 : room >= (size_t)len + 2) {
            // The common case: the line and its end fit the buffer.
            char* o = io_buffer + out.used;
            if (len > 0 && out.utf8) {
                o += form_encode_all((const unsigned char*)rec->text, (size_t)len, (unsigned char*)o);
            } else if (len > 0) {
                std::memcpy(o, rec->text, (size_t)len);
                o += len;
            }
            if (end) {
                if (line_end_len == 2)
                    *o++ = '\r';
                *o++ = '\n';
            }
            out.used = (int)(o - io_buffer);
        } else {
            if (len > 0)
                save_text(rec->text, (size_t)len);
            if (end)
                save_put(line_end, line_end_len);
        }
        if (soft)
            reloads = 0;
        else if (check_lines && reloads && len > 0 &&
                 ((wrap && len > wrap_w) || (expand && std::memchr(rec->text, '\t', (size_t)len))))
            reloads = 0;
    }
    save_flush();
    form_decode_end(out.dec, decoded);
    if (!out.utf8 && out.dec.state == FORM_SCAN_UTF8)
        reloads = 0;
    return reloads;
}

// Writes the document to path through the atomic write. 0 written, 1 with
// the old file untouched.
static int save_to(const char* path, int* reloads)
{
    static atomic_file file;
    if (!ed || atomic_open(file, path))
        return 1;
    out.file = &file;
    out.used = 0;
    out.path = path;
    *reloads = save_document();
    return atomic_commit(file);
}

int text_save()
{
    if (!std::strchr(file_path, '/')) {
        char full[PATH_SIZE];
        if (path_join(full, PATH_SIZE, text_dir, file_path))
            return 1;
        std::memcpy(file_path, full, std::strlen(full) + 1);
    }
    int reloads = 0;
    if (save_to(file_path, &reloads))
        return 1;
    doc_modified = 0;
    history_saved();
    // The document is that file now: the journal starts from it.
    changes_source src;
    std::memset(&src, 0, sizeof src);
    struct stat st;
    src.known = stat(file_path, &st) == 0;
    size_t n = strnlen(file_path, PATH_SIZE - 1);
    std::memcpy(src.path, file_path, n);
    src.path[n] = 0;
    // The CRC of the file is worked out later, only should the journal
    // need it.
    if (src.known)
        changes_stamp_take(src, st);
    src.reloads = src.known && reloads && (long)src.size == out.done;
    src.line_count = ed->line_count;
    src.wrap_mode = active_settings.wrap_mode;
    src.wrap_w = active_settings.wrap_w;
    src.expand_tab = active_settings.expand_tab;
    src.tab_stop = active_settings.tab_stop;
    changes_source_set(&src);
    own_file = src;
    return 0;
}

int text_dump(const char* path)
{
    int reloads;
    return save_to(path, &reloads);
}
