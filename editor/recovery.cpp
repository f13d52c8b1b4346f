// The recovery journal: its format, the tracking of what the document
// changed since each journal file last caught up, the piecewise appends and
// fresh journals, reading back up to the last commit, and when to write.
//
// Each journal file holds a state of the line table (its base and every
// replace record so far); against the document it is known to agree on its
// first p lines and its last s lines, and to hold n lines. An edit of lines
// a .. b lowers p to a and s to the lines after b. Catching up writes one
// replace record (lines p .. n - s of the file's state go, the document's
// lines from p take their place, a piece at a time) and, once the two agree,
// a commit. Edits made between the pieces only lower p and s again, so the
// work goes on from where it is.
#include "editor/recovery.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/crc32.h"
#include "editor/document.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/lines_alloc.h"
#include "editor/text_file.h"
#include "editor/text_form.h"
#include "editor/view.h"
#include "util/path.h"

const char* const RECOVERY_NAME = "inkquill.rec";
const char* const RECOVERY_BAD_NAME = "inkquill.rec.bad";
const char* const RECOVERY_OLD_NAME = "inkquill.rec.old";
static const char TMP_NAME[] = "inkquill.rec.tmp";

static const unsigned char MAGIC[8] = {0x89, 'I', 'Q', 'J', 0x0D, 0x0A, 0x1A, 0x0A};
static const uint32_t VERSION = 2;
static const int HEADER_FIXED = 68; // header bytes before the path
static const uint8_t REC_REPLACE = 1;
static const uint8_t REC_COMMIT = 2;
// Around a payload: its length, the length's complement (a changed length
// cannot pass as an append cut short), the type, and the CRC.
static const int REC_HEAD = 9;
static const int REC_FRAME = REC_HEAD + 4;
// Largest record: a piece, plus the one line that may run past it.
static const int RECORD_MAX = RECOVERY_PIECE + MAX_LINE_LEN + 64 + PATH_SIZE;

static unsigned char rec_buf[RECORD_MAX + REC_FRAME]; // a record being built or read
static char line_buf[MAX_LINE_LEN + 1];               // one line read back, terminated

// ---- Integers ----

static void put32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

static uint32_t get32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int recovery_path(char* out, int size, const char* name)
{
    return path_join(out, size, app_dir, name);
}

// Makes sure a rename in the program directory reaches the disk.
static void dir_sync()
{
    int fd = open(app_dir, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

static long bytes_written = 0;
static long syncs = 0;

static int write_all(int fd, const unsigned char* p, size_t n)
{
    while (n > 0) {
        ssize_t put = write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 1;
        bytes_written += put;
        p += put;
        n -= (size_t)put;
    }
    return 0;
}

static int data_sync(int fd)
{
    syncs++;
    return fdatasync(fd);
}

// ---- What each journal file agrees on with the document ----

// A state of the line table (a file's) against the document: the file
// holds the document's lines before the writer, but for one stretch (the
// hole), then some lines of its own that are no longer the document's,
// then the document's last s lines. The lines from the writer to those last
// ones are written as they are when the writer reaches them.
struct tracker {
    int32_t w;    // the writer: the document's line it writes next
    int32_t hole; // 1: the hole below is there
    int32_t h1;   // the hole: the document's lines h1 .. h2 - 1 stand where the file has hw others
    int32_t h2;
    int32_t hw;
    int32_t m; // the file's lines at the writer that are no longer the document's
    int32_t s; // the document's last lines, the same in the file
};

// Lines of the file's state.
static int32_t state_lines(const tracker& t)
{
    return t.w - (t.hole ? t.h2 - t.h1 - t.hw : 0) + t.m + t.s;
}

static tracker agreeing()
{
    return {ed->line_count, 0, 0, 0, 0, 0, 0};
}

// A state of n lines of which none is known to be the document's.
static tracker stale(int32_t n)
{
    return {0, 0, 0, 0, 0, n, 0};
}

// The document's lines a .. e - 1 (of count lines) became lines a .. e +
// delta - 1; the lines before and after them are as they were.
static void track(tracker& t, int a, int e, int count, int delta)
{
    if (count - e < t.s)
        t.s = count - e;
    if (a >= t.w)
        return; // not written yet: the writer takes it as it is then
    int lo = t.hole && t.h1 < a ? t.h1 : a;
    if (e >= t.w) {
        // Over the writer: the written lines from lo on join the hole, and
        // the writer goes on after the edit.
        t.hw = t.w - (t.hole ? t.h2 - t.h1 - t.hw : 0) - lo;
        t.h2 = e + delta;
        t.w = e + delta;
    } else {
        int hi = t.hole && t.h2 > e ? t.h2 : e;
        t.hw = t.hole ? hi - (t.h2 - t.h1) + t.hw - lo : e - a;
        t.h2 = hi + delta;
        t.w += delta;
    }
    t.h1 = lo;
    t.hole = 1;
}

static bool agrees(const tracker& t)
{
    return !t.hole && t.m == 0 && t.w + t.s >= ed->line_count;
}

// A journal file: inkquill.rec itself, or a temporary one being written.
struct journal_file {
    int fd;              // -1: none
    tracker t;           // its state against the document
    uint32_t size;       // bytes written
    uint32_t commit_end; // bytes up to the end of its last commit (0: none yet)
    int32_t commit_n;    // lines of the state at that commit
    uint32_t base_size;  // bytes up to its first commit: its base and the text written with it
};

static journal_file live = {-1, {0, 0, 0, 0, 0, 1, 0}, 0, 0, 1, 0}; // inkquill.rec
static journal_file fresh = {-1, {0, 0, 0, 0, 0, 1, 0}, 0, 0, 1,
                             0}; // inkquill.rec.tmp, renamed over it when whole

// The document against its source file (or an empty base), whether or not
// a journal exists: a new journal starts from here.
static changes_source source;
static tracker pre = {0, 0, 0, 0, 0, 1, 0};
static int pre_on_file = 0; // pre counts from the source file, not from an empty base

// Name, doc_is_new and cursor as inkquill.rec's last commit holds them.
static char committed_name[PATH_SIZE];
static int committed_new = -1;
static int32_t committed_line = -1;
static int32_t committed_col = -1;
static long commits = 0; // commits made since start-up

// The edit announced last: its stretch, and the line count before it. It
// is followed once the edit is done, when the lines it added or removed are
// known.
static struct {
    int active;
    int32_t a, e; // lines a .. e - 1 change
    int32_t count;
} touch;

static void touch_follow()
{
    if (!touch.active)
        return;
    touch.active = 0;
    int delta = ed->line_count - touch.count;
    int e = touch.e > touch.count ? touch.count : touch.e;
    int a = touch.a < 0 ? 0 : touch.a > e ? e : touch.a;
    track(pre, a, e, touch.count, delta);
    if (live.fd >= 0)
        track(live.t, a, e, touch.count, delta);
    if (fresh.fd >= 0)
        track(fresh.t, a, e, touch.count, delta);
}

void recovery_touch(int a, int b)
{
    touch_follow();
    touch.active = 1;
    touch.a = a;
    touch.e = b + 1;
    touch.count = ed->line_count;
}

// The CRC of the source file is not worked out while it is loaded or
// saved, but afterwards: a piece per idle poll, or all at once when a
// journal or a comparison needs it first. The file is read again, and its
// sum counts only while the file is still untouched since the load or save
// stamped it; otherwise the document is no longer known to be its bytes, and
// it counts as from no file (a journal then holds all of its text).
static const uint32_t CRC_PIECE = 0x10000; // file bytes summed per idle poll
static struct {
    int fd;       // the source file being read, -1 none
    uint32_t at;  // bytes summed so far
    uint32_t crc; // their CRC
} late = {-1, 0, 0};

static void late_stop()
{
    if (late.fd >= 0)
        close(late.fd);
    late.fd = -1;
    late.at = 0;
    late.crc = 0;
}

// The file has changed since the document was it.
static void source_untrusted()
{
    late_stop();
    std::memset(&source, 0, sizeof source);
    pre_on_file = 0;
    pre = stale(1);
}

// Sums up to `bytes` more of the source file (all of it for 0). 1 done:
// the CRC is known, or the source turned out changed (and is gone); 0 more
// to do.
static int crc_piece(uint32_t bytes)
{
    if (!source.known || source.crc_known)
        return 1;
    struct stat st;
    if (late.fd < 0) {
        late.fd = open(source.path, O_RDONLY | O_CLOEXEC);
        late.at = 0;
        late.crc = 0;
        if (late.fd < 0 || fstat(late.fd, &st) != 0 || !changes_stamp_same(source, st)) {
            source_untrusted();
            return 1;
        }
    }
    uint32_t left = bytes ? bytes : source.size;
    while (left > 0 && late.at < source.size) {
        uint32_t want = source.size - late.at;
        if (want > left)
            want = left;
        if (want > (uint32_t)sizeof rec_buf)
            want = (uint32_t)sizeof rec_buf;
        ssize_t got = read(late.fd, rec_buf, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            source_untrusted();
            return 1;
        }
        late.crc = crc32_add(late.crc, rec_buf, (uint32_t)got);
        late.at += (uint32_t)got;
        left -= (uint32_t)got;
    }
    if (late.at < source.size)
        return 0;
    // Still untouched, and still the file at its path.
    if (fstat(late.fd, &st) != 0 || !changes_stamp_same(source, st) || stat(source.path, &st) != 0 ||
        !changes_stamp_same(source, st)) {
        source_untrusted();
        return 1;
    }
    source.crc = late.crc;
    source.crc_known = 1;
    late_stop();
    return 1;
}

void recovery_reset()
{
    // Until a load or a save says otherwise, the text comes from no file.
    late_stop();
    std::memset(&source, 0, sizeof source);
    touch.active = 0;
    pre_on_file = 0;
    pre = stale(1);
    live.t = stale(state_lines(live.t));
    fresh.t = stale(state_lines(fresh.t));
}

void recovery_source_keep(const changes_source& src)
{
    late_stop();
    source = src;
}

const changes_source& recovery_source_get()
{
    return source;
}

// The file's modification time as one number.
static int64_t mtime_of(const struct stat& st)
{
    return (int64_t)st.st_mtime;
}

int recovery_source_is(const char* path)
{
    struct stat st;
    crc_piece(0);
    if (!source.known || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    if ((uint64_t)st.st_size != source.size || mtime_of(st) != source.mtime)
        return 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    uint32_t crc = 0;
    uint64_t total = 0;
    for (;;) {
        ssize_t got = read(fd, rec_buf, sizeof rec_buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                total = ~(uint64_t)0;
            break;
        }
        crc = crc32_add(crc, rec_buf, (uint32_t)got);
        total += (uint64_t)got;
    }
    close(fd);
    return total == source.size && crc == source.crc;
}

// ---- Writing ----

static void file_drop(journal_file& j, const char* path)
{
    if (j.fd < 0)
        return;
    close(j.fd);
    j.fd = -1;
    unlink(path);
}

// Writes one framed record of `len` payload bytes already in rec_buf + REC_HEAD.
static int record_put(journal_file& j, uint8_t type, uint32_t len)
{
    put32(rec_buf, len);
    put32(rec_buf + 4, ~len);
    rec_buf[8] = type;
    put32(rec_buf + REC_HEAD + len, crc32_add(0, rec_buf, REC_HEAD + len));
    if (write_all(j.fd, rec_buf, REC_FRAME + len))
        return 1;
    j.size += REC_FRAME + len;
    return 0;
}

// The document's form as the header's word: encoding, byte-order mark,
// line end, and 1 for a last line without its line end, a byte each, so
// that 0 is a new document's form.
static uint32_t form_word(const text_form& f)
{
    return (uint32_t)f.encoding | (uint32_t)f.bom << 8 | (uint32_t)f.line_end << 16 |
           (uint32_t)!f.last_end << 24;
}

static text_form form_of_word(uint32_t w)
{
    text_form f;
    f.encoding = (uint8_t)(w & 0xFF);
    f.bom = (uint8_t)(w >> 8 & 0xFF);
    f.line_end = (uint8_t)(w >> 16 & 0xFF);
    f.last_end = (uint8_t) !(w >> 24 & 0xFF);
    return f;
}

// The header of a new journal: its base is the source file (disk) or one
// empty line.
static uint32_t header_build(unsigned char* h, int disk)
{
    uint32_t path_len = source.known ? (uint32_t)strnlen(source.path, PATH_SIZE - 1) : 0;
    uint32_t total = HEADER_FIXED + path_len + 4;
    std::memcpy(h, MAGIC, sizeof MAGIC);
    put32(h + 8, VERSION);
    put32(h + 12, total);
    put32(h + 16, disk ? 1 : 0);
    put32(h + 20, source.known ? 1 : 0);
    put32(h + 24, source.size);
    put32(h + 28, (uint32_t)(uint64_t)source.mtime);
    put32(h + 32, (uint32_t)((uint64_t)source.mtime >> 32));
    put32(h + 36, source.crc);
    put32(h + 40, disk ? (uint32_t)source.line_count : 1);
    put32(h + 44, (uint32_t)source.wrap_mode);
    put32(h + 48, (uint32_t)source.wrap_w);
    put32(h + 52, (uint32_t)source.expand_tab);
    put32(h + 56, (uint32_t)source.tab_stop);
    put32(h + 60, form_word(text_form_get()));
    put32(h + 64, path_len);
    std::memcpy(h + HEADER_FIXED, source.path, path_len);
    put32(h + HEADER_FIXED + path_len, crc32_add(0, h, HEADER_FIXED + path_len));
    return total;
}

// Starts a journal in the temporary file (over whatever is left there). Its
// base is the source file when the document counts from it and is big;
// otherwise the records hold all of the text.
static char fresh_tmp[PATH_SIZE]; // where the fresh journal is written

static int fresh_open(const char* tmp)
{
    touch_follow();
    size_t tmp_len = strnlen(tmp, PATH_SIZE - 1);
    std::memcpy(fresh_tmp, tmp, tmp_len);
    fresh_tmp[tmp_len] = 0;
    int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    crc_piece(0); // the header holds the source's CRC
    int disk = pre_on_file && source.known && (long)source.size > RECOVERY_SMALL;
    uint32_t len = header_build(rec_buf, disk);
    fresh.fd = fd;
    fresh.size = 0;
    fresh.commit_end = 0;
    if (write_all(fd, rec_buf, len)) {
        file_drop(fresh, fresh_tmp);
        return 1;
    }
    fresh.size = len;
    fresh.t = disk ? pre : stale(1);
    fresh.commit_n = state_lines(fresh.t);
    return 0;
}

// The next replace record: the hole's lines first, then the lines at the
// writer; the file's lines there go and the document's take their place, as
// many as fit a piece.
static int replace_put(journal_file& j)
{
    tracker& t = j.t;
    int32_t at, gone, end;
    if (t.hole) {
        at = t.h1;
        gone = t.hw;
        end = t.h2;
    } else {
        at = t.w;
        gone = t.m;
        end = ed->line_count - t.s;
    }
    unsigned char* q = rec_buf + REC_HEAD + 12;
    int32_t k = 0;
    while (at + k < end) {
        const text_line* rec = line_get(at + k);
        int len = rec && rec->text ? rec->len : 0;
        if (k > 0 && (q - rec_buf) + 3 + len > RECOVERY_PIECE)
            break;
        q[0] = rec ? rec->flags : 0;
        q[1] = (unsigned char)len;
        q[2] = (unsigned char)(len >> 8);
        if (len)
            std::memcpy(q + 3, rec->text, (size_t)len);
        q += 3 + len;
        k++;
    }
    put32(rec_buf + REC_HEAD, (uint32_t)at);
    put32(rec_buf + REC_HEAD + 4, (uint32_t)gone);
    put32(rec_buf + REC_HEAD + 8, (uint32_t)k);
    if (record_put(j, REC_REPLACE, (uint32_t)(q - rec_buf - REC_HEAD)))
        return 1;
    if (t.hole) {
        t.h1 += k;
        t.hw = 0;
        t.hole = t.h1 < t.h2;
    } else {
        t.w += k;
        t.m = 0;
    }
    return 0;
}

static int commit_put(journal_file& j)
{
    unsigned char* q = rec_buf + REC_HEAD;
    uint32_t name_len = (uint32_t)strnlen(file_path, PATH_SIZE - 1);
    put32(q, (uint32_t)ed->line_count);
    put32(q + 4, (uint32_t)ed->cur_line);
    put32(q + 8, (uint32_t)ed->cur_col);
    q[12] = doc_is_new ? 1 : 0;
    q[13] = (unsigned char)name_len;
    q[14] = (unsigned char)(name_len >> 8);
    std::memcpy(q + 15, file_path, name_len);
    return record_put(j, REC_COMMIT, 15 + name_len);
}

// After a failed write the file goes back to its last commit, and the next
// catching up starts from all of it.
static void live_rewind()
{
    if (ftruncate(live.fd, (off_t)live.commit_end) != 0 ||
        lseek(live.fd, (off_t)live.commit_end, SEEK_SET) != (off_t)live.commit_end) {
        close(live.fd);
        live.fd = -1;
        return;
    }
    live.size = live.commit_end;
    live.t = stale(live.commit_n);
}

// One piece of catching up. 1 the file now agrees with the document and is
// committed and synced, 0 more to do, -1 failed.
static int catch_up(journal_file& j)
{
    touch_follow();
    if (!agrees(j.t)) {
        if (replace_put(j))
            return -1;
        if (!agrees(j.t))
            return data_sync(j.fd) == 0 ? 0 : -1;
    }
    if (commit_put(j) || data_sync(j.fd) != 0)
        return -1;
    if (j.commit_end == 0)
        j.base_size = j.size;
    j.commit_end = j.size;
    j.commit_n = state_lines(j.t);
    commits++;
    return 1;
}

static void committed_note()
{
    size_t n = strnlen(file_path, PATH_SIZE - 1);
    std::memcpy(committed_name, file_path, n);
    committed_name[n] = 0;
    committed_new = doc_is_new ? 1 : 0;
    committed_line = ed->cur_line;
    committed_col = ed->cur_col;
}

// The temporary journal is whole: it becomes inkquill.rec. 0, or 1 failed.
static int fresh_install()
{
    char path[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME) || rename(fresh_tmp, path) != 0) {
        file_drop(fresh, fresh_tmp);
        return 1;
    }
    dir_sync();
    if (live.fd >= 0)
        close(live.fd);
    live = fresh;
    fresh.fd = -1;
    committed_note();
    return 0;
}

// ---- Reading ----

// What the header says.
struct rec_header {
    uint32_t size; // header bytes
    uint32_t disk; // the base is the source file
    changes_source src;
    text_form form; // the document's form, for saving it
};

// A buffered reader over the file.
static struct {
    int fd;
    unsigned char buf[0x4000];
    int pos, end;
    uint64_t at;   // file offset of the next byte handed out
    uint64_t size; // the file's size
} rd;

// Reads n bytes into dst. 0, or 1 when the file ends first or reading fails.
static int rd_get(void* dst, uint32_t n)
{
    unsigned char* out = static_cast<unsigned char*>(dst);
    while (n > 0) {
        if (rd.pos == rd.end) {
            ssize_t got = read(rd.fd, rd.buf, sizeof rd.buf);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return 1;
            rd.pos = 0;
            rd.end = (int)got;
        }
        uint32_t k = (uint32_t)(rd.end - rd.pos);
        if (k > n)
            k = n;
        std::memcpy(out, rd.buf + rd.pos, k);
        out += k;
        rd.pos += (int)k;
        rd.at += k;
        n -= k;
    }
    return 0;
}

static recovery_result header_read(const char* path, rec_header& h)
{
    rd.fd = open(path, O_RDONLY | O_CLOEXEC);
    if (rd.fd < 0)
        return errno == ENOENT ? RECOVERY_NONE : RECOVERY_DAMAGED;
    rd.pos = rd.end = 0;
    rd.at = 0;
    struct stat st;
    unsigned char* b = rec_buf;
    if (fstat(rd.fd, &st) != 0 || !S_ISREG(st.st_mode) || rd_get(b, HEADER_FIXED))
        return RECOVERY_DAMAGED;
    rd.size = (uint64_t)st.st_size;
    uint32_t path_len = get32(b + 64);
    if (std::memcmp(b, MAGIC, sizeof MAGIC) != 0 || get32(b + 8) != VERSION ||
        path_len >= (uint32_t)PATH_SIZE || get32(b + 12) != HEADER_FIXED + path_len + 4 ||
        rd_get(b + HEADER_FIXED, path_len + 4) ||
        get32(b + HEADER_FIXED + path_len) != crc32_add(0, b, HEADER_FIXED + path_len))
        return RECOVERY_DAMAGED;
    h.size = HEADER_FIXED + path_len + 4;
    h.disk = get32(b + 16);
    changes_source& s = h.src;
    std::memset(&s, 0, sizeof s);
    s.known = (int)get32(b + 20);
    s.size = get32(b + 24);
    s.mtime = (int64_t)((uint64_t)get32(b + 28) | (uint64_t)get32(b + 32) << 32);
    s.crc = get32(b + 36);
    s.crc_known = 1;
    s.line_count = (int32_t)get32(b + 40);
    s.wrap_mode = (int32_t)get32(b + 44);
    s.wrap_w = (int32_t)get32(b + 48);
    s.expand_tab = (int32_t)get32(b + 52);
    s.tab_stop = (int32_t)get32(b + 56);
    h.form = form_of_word(get32(b + 60));
    s.reloads = h.disk == 1;
    std::memcpy(s.path, b + HEADER_FIXED, path_len);
    s.path[path_len] = 0;
    if (h.form.encoding > TEXT_ENC_UTF8 || h.form.bom > 1 || h.form.line_end > TEXT_END_CRLF ||
        (get32(b + 60) >> 24) > 1)
        return RECOVERY_DAMAGED;
    if (std::strlen(s.path) != path_len || h.disk > 1 || s.known > 1 || (h.disk && (!s.known || !path_len)) ||
        s.line_count < 1 || s.line_count > MAX_LINES || (!h.disk && s.line_count != 1))
        return RECOVERY_DAMAGED;
    return RECOVERY_OK;
}

// What the last commit of a file says.
struct rec_commit {
    uint64_t end;     // file offset after it (0: no commit)
    int32_t count;    // line count
    int32_t cur_line; // cursor
    int32_t cur_col;
    int is_new;           // doc_is_new
    char name[PATH_SIZE]; // file name
};

// Reads the records from the header on, up to `upto` bytes (the whole file
// when 0). With build, each replace is done on the document, which holds the
// base. Fills c with the last commit. A record cut short at the end of the
// file (an append the crash interrupted), or a last one that does not check,
// or nothing but zero bytes (the card extended the file but lost what was
// written) end the records; a bad record followed by more bytes is damage.
static bool rest_is_zero(uint64_t from)
{
    unsigned char buf[512];
    for (uint64_t at = from; at < rd.size;) {
        ssize_t got = pread(rd.fd, buf, sizeof buf, (off_t)at);
        if (got <= 0)
            return false;
        for (ssize_t i = 0; i < got; i++)
            if (buf[i])
                return false;
        at += (uint64_t)got;
    }
    return true;
}

static recovery_result records_read(const rec_header& h, int build, uint64_t upto, rec_commit& c)
{
    int32_t n = h.src.line_count;
    c.end = 0;
    uint64_t limit = upto ? upto : rd.size;
    while (rd.at < limit) {
        uint64_t start = rd.at;
        unsigned char* b = rec_buf;
        if (rd_get(b, REC_HEAD))
            return c.end ? RECOVERY_OK : RECOVERY_DAMAGED;
        uint32_t len = get32(b);
        uint8_t type = b[8];
        bool past_end = (uint64_t)start + REC_FRAME + len > rd.size;
        if (get32(b + 4) != ~len || len > (uint32_t)RECORD_MAX || past_end) {
            bool torn = (past_end && get32(b + 4) == ~len) || rest_is_zero(start);
            return c.end && torn ? RECOVERY_OK : RECOVERY_DAMAGED;
        }
        if (rd_get(b + REC_HEAD, len + 4))
            return RECOVERY_DAMAGED;
        bool last = start + REC_FRAME + len == rd.size;
        bool ok = get32(b + REC_HEAD + len) == crc32_add(0, b, REC_HEAD + len);
        const unsigned char* q = b + REC_HEAD;
        if (ok && type == REC_REPLACE && len >= 12) {
            uint32_t at = get32(q), gone = get32(q + 4), k = get32(q + 8);
            ok = at <= (uint32_t)n && gone <= (uint32_t)n - at && k <= (uint32_t)MAX_LINES &&
                 (uint64_t)n - gone + k <= (uint64_t)MAX_LINES && (uint64_t)n - gone + k >= 1;
            uint32_t off = 12;
            for (uint32_t i = 0; ok && i < k; i++) {
                if (off + 3 > len) {
                    ok = false;
                    break;
                }
                int flags = q[off];
                uint32_t ll = q[off + 1] | (uint32_t)q[off + 2] << 8;
                ok = (flags == 0 || flags == LINE_SOFT_WRAP) && ll <= (uint32_t)MAX_LINE_LEN &&
                     off + 3 + ll <= len && !std::memchr(q + off + 3, 0, ll);
                off += 3 + ll;
            }
            ok = ok && off == len;
            if (ok && build) {
                uint32_t common = gone < k ? gone : k;
                if (k > gone)
                    lines_open_gap((int)(at + gone), (int)(k - gone));
                off = 12;
                for (uint32_t i = 0; i < k; i++) {
                    int flags = q[off];
                    uint32_t ll = q[off + 1] | (uint32_t)q[off + 2] << 8;
                    std::memcpy(line_buf, q + off + 3, ll);
                    line_buf[ll] = 0;
                    text_line* rec = line_set((int)(at + i), line_buf);
                    if (!rec)
                        return RECOVERY_FAILED;
                    rec->flags = (uint8_t)flags;
                    off += 3 + ll;
                }
                if (gone > k)
                    lines_delete((int)(at + common), (int)(gone - k));
            }
            if (ok)
                n = (int32_t)(n - gone + k);
        } else if (ok && type == REC_COMMIT && len >= 15) {
            uint32_t name_len = q[13] | (uint32_t)q[14] << 8;
            ok = len == 15 + name_len && name_len < (uint32_t)PATH_SIZE && get32(q) == (uint32_t)n &&
                 q[12] <= 1 && !std::memchr(q + 15, 0, name_len);
            if (ok) {
                c.end = rd.at;
                c.count = n;
                c.cur_line = (int32_t)get32(q + 4);
                c.cur_col = (int32_t)get32(q + 8);
                c.is_new = q[12];
                std::memcpy(c.name, q + 15, name_len);
                c.name[name_len] = 0;
            }
        } else {
            ok = false;
        }
        if (!ok)
            return c.end && (last || rest_is_zero(start)) ? RECOVERY_OK : RECOVERY_DAMAGED;
    }
    return c.end ? RECOVERY_OK : RECOVERY_DAMAGED;
}

// Whether the base file is there as the header describes it (size and time;
// the bytes are compared when it is loaded).
static bool base_present(const rec_header& h)
{
    struct stat st;
    return stat(h.src.path, &st) == 0 && S_ISREG(st.st_mode) && (uint64_t)st.st_size == h.src.size &&
           mtime_of(st) == h.src.mtime;
}

static rec_commit commit_read; // the last commit of the file read

recovery_result recovery_check(const char* path)
{
    rec_header h;
    recovery_result r = header_read(path, h);
    if (r == RECOVERY_OK)
        r = records_read(h, 0, 0, commit_read);
    if (rd.fd >= 0)
        close(rd.fd);
    rd.fd = -1;
    if (r == RECOVERY_OK && h.disk && !base_present(h))
        r = RECOVERY_NO_BASE;
    return r;
}

// Loads the base file with the settings it was read with. 0, or 1 when it
// is no longer the file the journal builds on.
static int base_load(const rec_header& h)
{
    settings_record keep = active_settings;
    active_settings.wrap_mode = h.src.wrap_mode;
    active_settings.wrap_w = h.src.wrap_w;
    active_settings.expand_tab = h.src.expand_tab;
    active_settings.tab_stop = h.src.tab_stop;
    int failed = text_load_with_crc(h.src.path);
    active_settings = keep;
    if (failed)
        return 1;
    const changes_source& got = recovery_source_get();
    return !got.crc_known || got.size != h.src.size || got.crc != h.src.crc ||
           ed->line_count != h.src.line_count;
}

recovery_result recovery_load(const char* path)
{
    rec_header h;
    recovery_result r = recovery_check(path);
    if (r != RECOVERY_OK)
        return r;
    uint64_t upto = commit_read.end;
    if (header_read(path, h) != RECOVERY_OK) {
        close(rd.fd);
        return RECOVERY_DAMAGED;
    }
    // The document is rebuilt in place: a failure puts a fresh one there, so
    // the journal itself is never touched before the text is whole.
    if (h.disk) {
        if (base_load(h)) {
            close(rd.fd);
            doc_clear();
            return RECOVERY_NO_BASE;
        }
    } else {
        doc_clear();
    }
    rec_commit c;
    r = records_read(h, 1, upto, c);
    close(rd.fd);
    rd.fd = -1;
    if (r != RECOVERY_OK || ed->line_count != c.count) {
        doc_clear();
        return r == RECOVERY_OK ? RECOVERY_DAMAGED : r;
    }
    if (c.name[0]) {
        std::memcpy(file_path, c.name, std::strlen(c.name) + 1);
        doc_is_new = c.is_new;
    }
    // No undo step leads back to a state on disk.
    history_reset();
    late_stop();
    source = h.src;
    source.crc_known = 1;
    text_form_put(h.form);
    doc_modified = 1;
    ed->cur_line = c.cur_line >= 0 && c.cur_line < ed->line_count ? c.cur_line : ed->line_count - 1;
    ed->cur_col = c.cur_col >= 0 && c.cur_col < MAX_LINE_LEN ? c.cur_col : 0;
    view_fix_column(1);
    view_fix_row();
    // The journal goes on from its last commit; a cut-off record after it goes.
    pre_on_file = 0;
    pre = stale(1);
    file_drop(fresh, fresh_tmp);
    if (live.fd >= 0)
        close(live.fd);
    live.fd = open(path, O_WRONLY | O_CLOEXEC);
    if (live.fd >= 0 && (ftruncate(live.fd, (off_t)upto) != 0 || lseek(live.fd, (off_t)upto, SEEK_SET) < 0)) {
        close(live.fd);
        live.fd = -1;
    }
    live.size = live.commit_end = live.base_size = (uint32_t)upto;
    live.t = agreeing();
    live.commit_n = ed->line_count;
    committed_note();
    return RECOVERY_OK;
}

int recovery_write(const char* path)
{
    // A journal of its own, beside the editor's: the live files are kept.
    journal_file keep_live = live, keep_fresh = fresh;
    int keep_on_file = pre_on_file;
    pre_on_file = 0;
    live.fd = -1;
    fresh.fd = -1;
    char tmp[PATH_SIZE];
    int failed = path_join(tmp, PATH_SIZE, "", path) || std::strlen(tmp) + 5 > (size_t)PATH_SIZE;
    if (!failed) {
        std::strcat(tmp, ".tmp");
        failed = fresh_open(tmp);
    }
    int r = 0;
    while (!failed && (r = catch_up(fresh)) == 0) {
    }
    failed = failed || r != 1;
    if (!failed && rename(tmp, path) != 0)
        failed = 1;
    if (failed)
        file_drop(fresh, fresh_tmp);
    else
        close(fresh.fd);
    live = keep_live;
    fresh = keep_fresh;
    pre_on_file = keep_on_file;
    return failed;
}

// ---- When to write ----

static int fresh_open_here()
{
    char tmp[PATH_SIZE];
    return recovery_path(tmp, PATH_SIZE, TMP_NAME) || fresh_open(tmp);
}

static struct {
    uint32_t seen;          // the document's generation last seen
    uint32_t changed_at;    // when a change was last seen
    uint32_t unsynced_from; // when the oldest change not committed was seen
    int behind;             // changes not yet committed
    int syncing;            // a catching up of inkquill.rec (or its first writing) is under way
    int failed;             // the last attempt failed: wait for the next change
    int failed_told;        // the failure was reported
    int failed_new;         // a failure not yet reported
    int32_t seen_line;      // the cursor last seen
    int32_t seen_col;
} pace;

static void pace_forget()
{
    pace.behind = 0;
    pace.syncing = 0;
    pace.failed = 0;
    pace.seen = history_generation();
    pace.seen_line = ed ? ed->cur_line : 0;
    pace.seen_col = ed ? ed->cur_col : 0;
}

void recovery_source_set(const changes_source* src)
{
    late_stop();
    if (src) {
        source = *src;
    } else {
        std::memset(&source, 0, sizeof source);
    }
    touch_follow();
    pre_on_file = src && src->reloads;
    pre = pre_on_file ? agreeing() : stale(1);
}

static void fail_note()
{
    pace.failed = 1;
    pace.syncing = 0;
    if (!pace.failed_told) {
        pace.failed_told = 1;
        pace.failed_new = 1;
    }
}

int recovery_write_failed()
{
    int r = pace.failed_new;
    pace.failed_new = 0;
    return r;
}

// The document's size, counted again only when the journal has grown by a
// piece since the last count (the count walks every line).
static long doc_bytes()
{
    static long counted = 0;
    static uint32_t at_size = 0;
    if (counted == 0 || live.size - at_size >= (uint32_t)RECOVERY_PIECE || live.size < at_size) {
        long n = ed->line_count;
        for (int i = 0; i < ed->line_count; i++)
            if (ed->lines[i])
                n += ed->lines[i]->len;
        counted = n;
        at_size = live.size;
    }
    return counted;
}

// One piece of bringing inkquill.rec up to date (making it when there is
// none). 1 up to date, 0 more to do, -1 failed.
static int sync_step()
{
    if (live.fd >= 0) {
        int r = catch_up(live);
        if (r == 1)
            committed_note();
        if (r < 0)
            live_rewind();
        return r;
    }
    if (fresh.fd < 0 && fresh_open_here())
        return -1;
    int r = catch_up(fresh);
    if (r == 1 && fresh_install())
        return -1;
    if (r < 0)
        file_drop(fresh, fresh_tmp);
    return r;
}

static bool renamed()
{
    return live.fd >= 0 &&
           (std::strncmp(committed_name, file_path, PATH_SIZE) != 0 || committed_new != (doc_is_new ? 1 : 0));
}

static bool cursor_moved()
{
    return live.fd >= 0 && (committed_line != ed->cur_line || committed_col != ed->cur_col);
}

void recovery_idle(uint32_t now)
{
    touch_follow();
    uint32_t gen = history_generation();
    bool moved = ed->cur_line != pace.seen_line || ed->cur_col != pace.seen_col;
    if (gen != pace.seen || moved || renamed()) {
        pace.seen = gen;
        pace.seen_line = ed->cur_line;
        pace.seen_col = ed->cur_col;
        pace.changed_at = now;
        pace.failed = 0;
        if (!pace.behind) {
            pace.behind = 1;
            pace.unsynced_from = now;
        }
    }
    if (!doc_modified) {
        // Nothing unsaved (saved, or undone back to the saved text).
        if (live.fd >= 0 || fresh.fd >= 0)
            recovery_remove();
        pace.behind = 0;
        pace.syncing = 0;
        crc_piece(CRC_PIECE);
        return;
    }
    if (pace.failed)
        return;
    bool due =
        (pace.behind || cursor_moved()) && (now - pace.changed_at >= RECOVERY_PAUSE_MS ||
                                            now - pace.unsynced_from >= RECOVERY_MAX_AGE_MS || renamed());
    if (pace.syncing || due) {
        pace.syncing = 1;
        if (due)
            pace.behind = 0;
        int r = sync_step();
        if (r < 0) {
            fail_note();
        } else if (r == 1) {
            pace.syncing = 0;
            pace.behind = 0;
            if (live.fd >= 0 && fresh.fd < 0 && (long)live.size > RECOVERY_SMALL &&
                (long)live.size > doc_bytes())
                fresh_open_here(); // written afresh beside it while idle
        }
        return;
    }
    if (fresh.fd >= 0 && live.fd >= 0) {
        int r = catch_up(fresh);
        if (r == 1)
            fresh_install();
        else if (r < 0)
            file_drop(fresh, fresh_tmp);
    } else {
        crc_piece(CRC_PIECE); // nothing else to do in this poll
    }
}

int recovery_flush()
{
    touch_follow();
    if (!doc_modified) {
        recovery_remove();
        return 0;
    }
    if (live.fd >= 0 && agrees(live.t) && !renamed() && !cursor_moved())
        return 0;
    int r;
    while ((r = sync_step()) == 0) {
    }
    pace.syncing = 0;
    pace.behind = 0;
    pace.seen = history_generation();
    return r == 1 ? 0 : 1;
}

int recovery_writing()
{
    return pace.syncing || fresh.fd >= 0;
}

void recovery_remove()
{
    file_drop(fresh, fresh_tmp);
    if (live.fd >= 0) {
        close(live.fd);
        live.fd = -1;
    }
    char path[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME) == 0)
        unlink(path);
    committed_new = -1;
    pace_forget();
}

void recovery_tidy()
{
    char tmp[PATH_SIZE];
    if (recovery_path(tmp, PATH_SIZE, TMP_NAME) == 0)
        unlink(tmp);
}

// Moves inkquill.rec to another name in the program directory.
static int move_to(const char* name)
{
    char path[PATH_SIZE];
    char to[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME) || recovery_path(to, PATH_SIZE, name))
        return 1;
    if (live.fd >= 0) {
        close(live.fd);
        live.fd = -1;
    }
    if (rename(path, to) != 0)
        return 1;
    dir_sync();
    return 0;
}

int recovery_set_aside()
{
    return move_to(RECOVERY_BAD_NAME);
}

int recovery_discard()
{
    return move_to(RECOVERY_OLD_NAME);
}

long recovery_bytes_written()
{
    return bytes_written;
}

long recovery_syncs()
{
    return syncs;
}

long recovery_commits()
{
    return commits;
}

long recovery_journal_size()
{
    return live.fd >= 0 ? (long)live.size : 0;
}
