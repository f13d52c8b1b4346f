// The recovery file: format, piecewise atomic writing, checking and loading,
// and the policy of when to write it.
#include "editor/recovery.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/document.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "settings/settings.h"
#include "util/path.h"

const char* const RECOVERY_NAME = "inkquill.rec";
const char* const RECOVERY_BAD_NAME = "inkquill.rec.bad";

static const unsigned char MAGIC[8] = {0x89, 'I', 'Q', 'R', 0x0D, 0x0A, 0x1A, 0x0A};
static const uint32_t VERSION = 1;
static const int HEADER_SIZE = 40;
static const char TMP_SUFFIX[] = ".tmp";

// CRC-32 (the polynomial of zip and PNG), table built on first use.
static uint32_t crc_table[256];
static bool crc_ready = false;

static uint32_t crc_update(uint32_t crc, const unsigned char* p, size_t n)
{
    if (!crc_ready) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc_table[i] = c;
        }
        crc_ready = true;
    }
    crc = ~crc;
    while (n--)
        crc = crc_table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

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

// Makes sure a rename in dir reaches the disk (skipped where unsupported).
static void dir_sync_of(const char* path)
{
    char dir[PATH_SIZE];
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::strcpy(dir, ".");
    } else {
        size_t n = (size_t)(slash - path);
        if (n == 0)
            n = 1;
        if (n >= sizeof dir)
            return;
        std::memcpy(dir, path, n);
        dir[n] = 0;
    }
    int fd = open(dir, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// ---- Writing ----

static unsigned char piece[RECOVERY_PIECE]; // bytes waiting to be written

// The write under way.
static struct {
    int active;           // a write is under way
    int fd;               // the temporary file
    int failed;           // a write call failed
    char path[PATH_SIZE]; // the file it becomes
    char tmp[PATH_SIZE];  // the temporary file
    int line;             // next line to put
    int used;             // bytes in piece
    uint32_t body_len;    // body bytes so far
    uint32_t body_crc;    // their CRC
    int32_t line_count;   // of the document when the write began
    int32_t cur_line;
    int32_t cur_col;
} job;

static int write_all(int fd, const unsigned char* p, size_t n)
{
    while (n > 0) {
        ssize_t put = write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 1;
        p += put;
        n -= (size_t)put;
    }
    return 0;
}

static void job_flush()
{
    if (job.used > 0 && !job.failed && write_all(job.fd, piece, (size_t)job.used))
        job.failed = 1;
    job.used = 0;
}

// Body bytes: counted, summed and queued.
static void job_put(const void* bytes, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    job.body_len += (uint32_t)n;
    job.body_crc = crc_update(job.body_crc, p, n);
    while (n > 0) {
        size_t room = sizeof piece - (size_t)job.used;
        if (room == 0) {
            job_flush();
            continue;
        }
        size_t k = n < room ? n : room;
        std::memcpy(piece + job.used, p, k);
        job.used += (int)k;
        p += k;
        n -= k;
    }
}

void recovery_write_abort()
{
    if (!job.active)
        return;
    close(job.fd);
    unlink(job.tmp);
    job.active = 0;
}

int recovery_writing()
{
    return job.active;
}

int recovery_write_begin(const char* path)
{
    recovery_write_abort();
    size_t n = strnlen(path, PATH_SIZE);
    if (n + sizeof TMP_SUFFIX > (size_t)PATH_SIZE)
        return 1;
    std::memcpy(job.path, path, n + 1);
    std::memcpy(job.tmp, path, n);
    std::memcpy(job.tmp + n, TMP_SUFFIX, sizeof TMP_SUFFIX);
    job.fd = open(job.tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (job.fd < 0)
        return 1;
    job.active = 1;
    job.failed = 0;
    job.line = 0;
    job.used = 0;
    job.body_len = 0;
    job.body_crc = 0;
    job.line_count = ed->line_count;
    job.cur_line = ed->cur_line;
    job.cur_col = ed->cur_col;
    // The header goes in last, once the body's length and sum are known.
    unsigned char blank[HEADER_SIZE] = {0};
    if (write_all(job.fd, blank, sizeof blank)) {
        recovery_write_abort();
        return 1;
    }
    size_t name_len = strnlen(file_path, PATH_SIZE - 1);
    unsigned char head[3] = {(unsigned char)(doc_is_new ? 1 : 0), (unsigned char)name_len,
                             (unsigned char)(name_len >> 8)};
    job_put(head, sizeof head);
    job_put(file_path, name_len);
    return 0;
}

// The header, the sync and the rename. 1 finished, -1 failed.
static int job_finish()
{
    job_flush();
    unsigned char h[HEADER_SIZE];
    std::memcpy(h, MAGIC, sizeof MAGIC);
    put32(h + 8, VERSION);
    put32(h + 12, HEADER_SIZE);
    put32(h + 16, job.body_len);
    put32(h + 20, job.body_crc);
    put32(h + 24, (uint32_t)job.line_count);
    put32(h + 28, (uint32_t)job.cur_line);
    put32(h + 32, (uint32_t)job.cur_col);
    put32(h + 36, crc_update(0, h, 36));
    int failed = job.failed || pwrite(job.fd, h, sizeof h, 0) != (ssize_t)sizeof h || fsync(job.fd) != 0;
    if (close(job.fd) != 0)
        failed = 1;
    if (!failed && rename(job.tmp, job.path) != 0)
        failed = 1;
    job.active = 0;
    if (failed) {
        unlink(job.tmp);
        return -1;
    }
    dir_sync_of(job.path);
    return 1;
}

int recovery_write_step(int budget)
{
    if (!job.active)
        return -1;
    if (ed->line_count != job.line_count) {
        recovery_write_abort();
        return -1;
    }
    uint32_t start = job.body_len;
    while (job.line < job.line_count && job.body_len - start < (uint32_t)budget) {
        const text_line* rec = ed->lines[job.line];
        int len = rec && rec->text ? rec->len : 0;
        unsigned char head[3] = {(unsigned char)(rec ? rec->flags : 0), (unsigned char)len,
                                 (unsigned char)(len >> 8)};
        job_put(head, sizeof head);
        if (len)
            job_put(rec->text, (size_t)len);
        job.line++;
    }
    if (job.line < job.line_count) {
        // Each piece reaches the disk on its own, so no sync ever waits long.
        job_flush();
        if (!job.failed && fdatasync(job.fd) != 0)
            job.failed = 1;
        if (job.failed) {
            recovery_write_abort();
            return -1;
        }
        return 0;
    }
    return job_finish();
}

int recovery_write(const char* path)
{
    if (recovery_write_begin(path))
        return 1;
    int r;
    while ((r = recovery_write_step(RECOVERY_PIECE)) == 0) {
    }
    return r == 1 ? 0 : 1;
}

// ---- Reading ----

// A buffered reader over the body, summing what it hands out.
static struct {
    int fd;
    unsigned char* buf; // the write's piece buffer: never both at once
    int pos, end;
    uint32_t left; // body bytes not yet handed out
    uint32_t crc;
} rd;

// Reads n body bytes into dst (or skips them with dst null). 0, or 1 when
// the body ends first or reading fails.
static int rd_get(void* dst, uint32_t n)
{
    unsigned char* out = static_cast<unsigned char*>(dst);
    if (n > rd.left)
        return 1;
    while (n > 0) {
        if (rd.pos == rd.end) {
            ssize_t got = read(rd.fd, rd.buf, sizeof piece);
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
        rd.crc = crc_update(rd.crc, rd.buf + rd.pos, k);
        if (out) {
            std::memcpy(out, rd.buf + rd.pos, k);
            out += k;
        }
        rd.pos += (int)k;
        rd.left -= k;
        n -= k;
    }
    return 0;
}

// What the header says.
struct rec_header {
    uint32_t body_len;
    uint32_t body_crc;
    uint32_t line_count;
    uint32_t cur_line;
    uint32_t cur_col;
};

static char line_buf[MAX_LINE_LEN + 1]; // one line read back, terminated

// Opens path and checks its header against its size. The file descriptor
// (or -1) is left in *fd_out.
static recovery_result header_read(const char* path, rec_header& h, int* fd_out)
{
    *fd_out = -1;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? RECOVERY_NONE : RECOVERY_DAMAGED;
    *fd_out = fd;
    struct stat st;
    unsigned char b[HEADER_SIZE];
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || read(fd, b, sizeof b) != (ssize_t)sizeof b)
        return RECOVERY_DAMAGED;
    if (std::memcmp(b, MAGIC, sizeof MAGIC) != 0 || get32(b + 8) != VERSION || get32(b + 12) != HEADER_SIZE ||
        get32(b + 36) != crc_update(0, b, 36))
        return RECOVERY_DAMAGED;
    h.body_len = get32(b + 16);
    h.body_crc = get32(b + 20);
    h.line_count = get32(b + 24);
    h.cur_line = get32(b + 28);
    h.cur_col = get32(b + 32);
    if ((uint64_t)st.st_size != (uint64_t)HEADER_SIZE + h.body_len || h.line_count < 1 ||
        h.line_count > (uint32_t)MAX_LINES)
        return RECOVERY_DAMAGED;
    return RECOVERY_OK;
}

// Reads the body from the header on. With build, the lines go into the
// document (from line 0, which must exist); otherwise they are only checked.
static recovery_result body_read(int fd, const rec_header& h, int build, char* name, int* is_new)
{
    if (lseek(fd, HEADER_SIZE, SEEK_SET) != HEADER_SIZE)
        return RECOVERY_DAMAGED;
    rd.fd = fd;
    rd.buf = piece;
    rd.pos = rd.end = 0;
    rd.left = h.body_len;
    rd.crc = 0;
    unsigned char head[3];
    if (rd_get(head, 3) || head[0] > 1)
        return RECOVERY_DAMAGED;
    uint32_t name_len = head[1] | (uint32_t)head[2] << 8;
    if (name_len >= (uint32_t)PATH_SIZE || rd_get(name, name_len))
        return RECOVERY_DAMAGED;
    name[name_len] = 0;
    if (std::strlen(name) != name_len)
        return RECOVERY_DAMAGED;
    *is_new = head[0];
    for (uint32_t i = 0; i < h.line_count; i++) {
        if (rd_get(head, 3))
            return RECOVERY_DAMAGED;
        int flags = head[0];
        uint32_t len = head[1] | (uint32_t)head[2] << 8;
        bool flags_ok = flags == 0 || flags == LINE_SOFT_WRAP;
        if (!flags_ok || len > (uint32_t)MAX_LINE_LEN || rd_get(line_buf, len))
            return RECOVERY_DAMAGED;
        line_buf[len] = 0;
        if (std::memchr(line_buf, 0, len))
            return RECOVERY_DAMAGED;
        if (build) {
            text_line* rec = line_set((int)i, line_buf);
            if (!rec)
                return RECOVERY_FAILED;
            rec->flags = (uint8_t)flags;
        }
    }
    if (rd.left != 0 || rd.crc != h.body_crc)
        return RECOVERY_DAMAGED;
    return RECOVERY_OK;
}

recovery_result recovery_check(const char* path)
{
    recovery_write_abort();
    rec_header h;
    int fd;
    recovery_result r = header_read(path, h, &fd);
    if (r == RECOVERY_OK) {
        char name[PATH_SIZE];
        int is_new;
        r = body_read(fd, h, 0, name, &is_new);
    }
    if (fd >= 0)
        close(fd);
    return r;
}

recovery_result recovery_load(const char* path)
{
    recovery_write_abort();
    rec_header h;
    int fd;
    char name[PATH_SIZE];
    int is_new = 0;
    recovery_result r = header_read(path, h, &fd);
    if (r == RECOVERY_OK)
        r = body_read(fd, h, 0, name, &is_new);
    bool built = false;
    if (r == RECOVERY_OK) {
        doc_new();
        built = true;
        r = body_read(fd, h, 1, name, &is_new);
    }
    if (fd >= 0)
        close(fd);
    if (r != RECOVERY_OK) {
        if (built)
            doc_new(); // never half a document
        return r;
    }
    if (name[0]) {
        std::memcpy(file_path, name, std::strlen(name) + 1);
        doc_is_new = is_new;
    }
    // The text differs from every file on disk: no undo step leads back to
    // a saved state.
    history_reset();
    doc_modified = 1;
    ed->cur_line = h.cur_line < (uint32_t)ed->line_count ? (int32_t)h.cur_line : ed->line_count - 1;
    ed->cur_col = h.cur_col < (uint32_t)MAX_LINE_LEN ? (int32_t)h.cur_col : 0;
    view_fix_column(1);
    view_fix_row();
    return RECOVERY_OK;
}

// ---- When to write ----

static struct {
    uint32_t seen;         // the document's generation last seen
    uint32_t changed_at;   // when a change was last seen
    uint32_t unsaved_from; // when the oldest change not in the file was seen
    int behind;            // the file lacks changes the document has
    uint32_t job_of;       // generation the write under way copies
    int gone;              // the file is known not to exist
} pace;

void recovery_idle(uint32_t now)
{
    uint32_t gen = history_generation();
    if (gen != pace.seen) {
        pace.seen = gen;
        pace.changed_at = now;
        if (!pace.behind) {
            pace.behind = 1;
            pace.unsaved_from = now;
        }
    }
    if (!doc_modified) {
        // Nothing unsaved (saved, or undone back to the saved text).
        if (job.active)
            recovery_write_abort();
        if (!pace.gone)
            recovery_remove();
        pace.behind = 0;
        return;
    }
    if (job.active) {
        if (pace.job_of != gen) {
            recovery_write_abort();
        } else {
            int r = recovery_write_step(RECOVERY_PIECE);
            if (r == 1) {
                pace.gone = 0;
                pace.behind = 0;
            } else if (r < 0) {
                pace.behind = 0; // tried again after the next change
            }
            return;
        }
    }
    if (!pace.behind)
        return;
    uint32_t quiet = now - pace.changed_at;
    bool due = quiet >= RECOVERY_PAUSE_MS ||
               (now - pace.unsaved_from >= RECOVERY_MAX_AGE_MS && quiet >= RECOVERY_SHORT_PAUSE_MS);
    if (!due)
        return;
    char path[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME) || recovery_write_begin(path)) {
        pace.behind = 0;
        return;
    }
    pace.job_of = gen;
}

void recovery_remove()
{
    recovery_write_abort();
    char path[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME) == 0)
        unlink(path);
    pace.gone = 1;
    pace.behind = 0;
    pace.seen = history_generation();
}

void recovery_tidy()
{
    char path[PATH_SIZE];
    char tmp[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME))
        return;
    size_t n = strnlen(path, PATH_SIZE);
    if (n + sizeof TMP_SUFFIX > (size_t)PATH_SIZE)
        return;
    std::memcpy(tmp, path, n);
    std::memcpy(tmp + n, TMP_SUFFIX, sizeof TMP_SUFFIX);
    if (recovery_check(path) == RECOVERY_NONE && recovery_check(tmp) == RECOVERY_OK &&
        rename(tmp, path) == 0) {
        dir_sync_of(path);
        return;
    }
    unlink(tmp);
}

int recovery_set_aside()
{
    char path[PATH_SIZE];
    char bad[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME) || recovery_path(bad, PATH_SIZE, RECOVERY_BAD_NAME))
        return 1;
    if (rename(path, bad) != 0)
        return 1;
    pace.gone = 1;
    dir_sync_of(bad);
    return 0;
}
