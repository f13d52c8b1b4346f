// pad.map and touch.cal: NAME = NUMBER lines read whole or refused whole.
#include "platform/card_files.h"

#include "platform/buttons.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

// Reads, formats and saves the two small text files that adjust the pad and the touch screen. A
// loader pulls the file into the shared buf and passes it to its parser; each_line then cuts it
// into lines, parse_line splits each one, and the parser's lambda accepts or refuses the pair.
// Parsers collect into locals and fill the caller's struct with file values only after the whole
// text has passed. The format functions produce text in the same syntax, and card_file_write can
// put such text on disk.
enum {
    CARD_FILE_MAX = 4096, // bytes of a device file looked at; more is refused
    NAME_MAX_LEN = 15     // longest name on a line
};

// The file being read: one at a time, on the one thread.
static char buf[CARD_FILE_MAX + 1];

// One NAME = NUMBER line.
struct card_line {
    char name[NAME_MAX_LEN + 1]; // the name as written
    long value;                  // the number
};

static int is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line (without its LF) into out. 1 for a NAME = NUMBER line, 0
// for a blank or comment line, -1 for anything else.
static int parse_line(const char* s, size_t len, card_line& out)
{
    // This comes before the comment test, so even a comment longer than 80 characters refuses the
    // file. It also bounds number below, whose 81 bytes then hold any value with its terminator.
    if (len > CARD_LINE_MAX)
        return -1;
    size_t i = 0;
    while (i < len && is_blank(s[i]))
        i++;
    if (i == len || s[i] == '#')
        return 0;
    size_t n = 0;
    while (i < len && (s[i] == '_' || (s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z') ||
                       (s[i] >= '0' && s[i] <= '9'))) {
        // A sixteenth character refuses the line instead of cutting the name, and the last byte
        // stays free for the terminator.
        if (n == NAME_MAX_LEN)
            return -1;
        out.name[n++] = s[i++];
    }
    out.name[n] = 0;
    while (i < len && is_blank(s[i]))
        i++;
    if (n == 0 || i == len || s[i] != '=')
        return -1;
    i++;
    while (i < len && is_blank(s[i]))
        i++;
    char number[CARD_LINE_MAX + 1];
    size_t m = 0;
    while (i < len && !is_blank(s[i]))
        number[m++] = s[i++];
    number[m] = 0;
    while (i < len && is_blank(s[i]))
        i++;
    if (m == 0 || i != len)
        return -1;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(number, &end, 10);
    // The whole word must be a decimal int: "12ab" stops at 'a', and a lone "-" converts nothing,
    // so end still points at it. The first-character test turns away what strtol would accept by
    // itself, such as "+5". ERANGE matters where long is as narrow as int, because the clamped
    // result would pass the range test. Callers rely on the range when they cast to int.
    if (*end != 0 || errno == ERANGE || v < INT_MIN || v > INT_MAX ||
        !(number[0] == '-' || (number[0] >= '0' && number[0] <= '9')))
        return -1;
    out.value = v;
    return 1;
}

// Walks the lines of text: calls take for each NAME = NUMBER line (its
// number counted from 1) until it refuses one. 0, or the bad line's number.
template <typename Take> static int each_line(const char* text, size_t len, Take take)
{
    int number = 0;
    size_t at = 0;
    while (at < len) {
        // The text carries a length and no terminator, so the search is bounded by the bytes left.
        const char* nl = static_cast<const char*>(std::memchr(text + at, '\n', len - at));
        size_t end = nl ? (size_t)(nl - text) : len;
        number++;
        card_line line;
        int kind = parse_line(text + at, end - at, line);
        if (kind < 0 || (kind == 1 && !take(line)))
            return number;
        // After a last line without LF this goes one past len and ends the loop; a final LF starts
        // no extra line.
        at = end + 1;
    }
    return 0;
}

// Counts the lines of text, for the bad line of a file that lacks something.
static int line_count(const char* text, size_t len)
{
    int n = 0;
    for (size_t i = 0; i < len; i++)
        n += text[i] == '\n';
    // An unfinished last line counts too: "A\nB" and "A\nB\n" both give 2, and empty text gives 0.
    return (len > 0 && text[len - 1] != '\n') ? n + 1 : n;
}

// Reads at most CARD_FILE_MAX bytes of path into buf; its length, -1 when
// missing, -2 when unreadable or longer.
static long read_small(const char* path, char* buf)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? -1 : -2;
    long len = 0;
    for (;;) {
        // Asks for one byte beyond the limit, which is how a file of exactly 4096 bytes is told
        // from a longer one. The request never drops to zero, which would look like the end of the
        // file.
        ssize_t n = read(fd, buf + len, (size_t)(CARD_FILE_MAX + 1 - len));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            return n < 0 ? -2 : len;
        }
        len += n;
        if (len > CARD_FILE_MAX) {
            close(fd);
            return -2;
        }
    }
}

void pad_map_builtin(pad_map& out)
{
    // With 19 buttons, bits 0 to 18 map to themselves and bits 19 to 31 to none.
    for (int b = 0; b < PAD_MAP_BITS; b++)
        out.button[b] = (signed char)(b < JOY_COUNT ? b : -1);
}

int pad_map_parse(const char* text, size_t len, pad_map& out, int& bad_line)
{
    pad_map m;
    for (signed char& b : m.button)
        b = -1;
    bool named[JOY_COUNT] = {};
    int lines = 0;
    bad_line = each_line(text, len, [&](const card_line& l) {
        int button = -1;
        for (int i = 0; i < JOY_COUNT; i++)
            if (strcasecmp(l.name, joy_buttons[i].name) == 0)
                button = i;
        // The range tests must stay ahead of the m.button lookup, which they keep inside the
        // array. "A = 3" stores 12 (JOY_A) at bit 3; a later "B = 3" finds the bit taken, and a
        // later "a = 5" finds the button named.
        if (button < 0 || named[button] || l.value < 0 || l.value >= PAD_MAP_BITS || m.button[l.value] >= 0)
            return false;
        named[button] = true;
        m.button[l.value] = (signed char)button;
        lines++;
        return true;
    });
    if (bad_line == 0 && lines == 0)
        bad_line = line_count(text, len) + 1;
    if (bad_line != 0) {
        pad_map_builtin(out);
        return CARD_FILE_BAD;
    }
    out = m;
    return CARD_FILE_OK;
}

int pad_map_load(const char* path, pad_map& out, int& bad_line)
{
    bad_line = 0;
    long len = read_small(path, buf);
    if (len < 0) {
        pad_map_builtin(out);
        return len == -1 ? CARD_FILE_MISSING : CARD_FILE_BAD;
    }
    return pad_map_parse(buf, (size_t)len, out, bad_line);
}

int pad_map_format(const pad_map& m, char* buf, int size)
{
    int len = std::snprintf(buf, (size_t)size, "# Pad map: BUTTON = bit of the pad's bitmap\n");
    // Lines come out in button order, each button with its lowest bit only. snprintf returns the
    // length it needed, so len reaching size marks a cut text and stops the loop before size - len
    // could turn zero or negative.
    for (int button = 0; button < JOY_COUNT && len >= 0 && len < size; button++)
        for (int bit = 0; bit < PAD_MAP_BITS; bit++)
            if (m.button[bit] == button) {
                int n = std::snprintf(buf + len, (size_t)(size - len), "%s = %d\n", joy_buttons[button].name,
                                      bit);
                len = n < 0 ? -1 : len + n;
                break;
            }
    return len >= 0 && len < size ? len : -1;
}

int touch_cal_parse(const char* text, size_t len, touch_cal& out, int& bad_line)
{
    static const char* const names[] = {"LEFT", "RIGHT", "TOP", "BOTTOM"};
    long v[4];
    bool seen[4] = {};
    bad_line = each_line(text, len, [&](const card_line& l) {
        for (int i = 0; i < 4; i++)
            if (strcasecmp(l.name, names[i]) == 0 && !seen[i]) {
                seen[i] = true;
                v[i] = l.value;
                return true;
            }
        return false;
    });
    if (bad_line != 0)
        return CARD_FILE_BAD;
    // The seen tests come first because v holds nothing for a name that was not read. Equal edges
    // would leave an axis with no span to scale over.
    if (!seen[0] || !seen[1] || !seen[2] || !seen[3] || v[0] == v[1] || v[2] == v[3]) {
        bad_line = line_count(text, len) + 1;
        return CARD_FILE_BAD;
    }
    out = {(int)v[0], (int)v[1], (int)v[2], (int)v[3]};
    return CARD_FILE_OK;
}

int touch_cal_load(const char* path, touch_cal& out, int& bad_line)
{
    bad_line = 0;
    long len = read_small(path, buf);
    if (len < 0)
        return len == -1 ? CARD_FILE_MISSING : CARD_FILE_BAD;
    return touch_cal_parse(buf, (size_t)len, out, bad_line);
}

int touch_cal_format(const touch_cal& c, char* buf, int size)
{
    int len = std::snprintf(buf, (size_t)size,
                            "# Touch calibration: raw values at the screen's edges\n"
                            "LEFT = %d\nRIGHT = %d\nTOP = %d\nBOTTOM = %d\n",
                            c.left, c.right, c.top, c.bottom);
    return len >= 0 && len < size ? len : -1;
}

int card_file_write(const char* path, const char* text, size_t len)
{
    char tmp[600];
    // Paths of up to 595 characters fit with ".tmp" and the terminator; a cut name could point at
    // some other file.
    if (std::snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp)
        return -1;
    int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < len) {
        ssize_t n = write(fd, text + done, len - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress ends the loop; done then falls short of len, which counts
        // as failure below.
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    int ok = done == len && fsync(fd) == 0;
    // The descriptor is closed whatever happened before, and an error reported only here still
    // keeps the old file from being replaced.
    if (close(fd) != 0)
        ok = 0;
    if (!ok || rename(tmp, path) != 0) {
        unlink(tmp);
        return -1;
    }
    return 0;
}
