// The device files a user may put in the program folder: pad.map, which
// names the bit of the pad's bitmap each joystick button is (for a console
// whose numbering differs from the built-in one), and touch.cal, the raw
// values at the touch screen's four edges (for one whose reported ranges are
// wrong). Both are lines of NAME = NUMBER; blank lines and lines starting
// with # are skipped. A file that is missing means the built-in table or the
// device's ranges; one with any bad line is refused whole.
#pragma once
#include <cstddef>

enum {
    PAD_MAP_BITS = 32,  // bits of one pad bitmap
    CARD_LINE_MAX = 80, // longest line of either file, line end excluded
};

// What reading one of the files found.
enum card_file_result {
    CARD_FILE_OK = 0,      // read and used
    CARD_FILE_MISSING = 1, // not there: the built-in values are used
    CARD_FILE_BAD = 2      // there but refused: the built-in values are used
};

// Which joystick button each bit of the pad's bitmap is.
struct pad_map {
    signed char button[PAD_MAP_BITS]; // joy_button of bit n, -1 when none
};

// Raw touch values at the screen's edges (either of a pair may be larger).
struct touch_cal {
    int left, right; // raw X at pixel column 0 and at column 319
    int top, bottom; // raw Y at pixel row 0 and at row 239
};

// The console's own numbering: bit n is joystick button n.
void pad_map_builtin(pad_map& out);
// Parses the text of a pad.map: lines BUTTON = BIT with the replay scripts'
// button names (any case) and bits 0..31, each button and each bit at most
// once, at least one line. CARD_FILE_OK with the map in out; CARD_FILE_BAD
// with the built-in table in out and the first bad line's number in
// bad_line (the line after the last for an empty map).
int pad_map_parse(const char* text, size_t len, pad_map& out, int& bad_line);
// Reads the pad.map at path (at most a few kilobytes are looked at) into
// out: a card_file_result, out the built-in table unless CARD_FILE_OK.
int pad_map_load(const char* path, pad_map& out, int& bad_line);
// The lines of a pad.map giving m (buttons with no bit left out), into buf
// of size bytes; its length, or -1 when it does not fit.
int pad_map_format(const pad_map& m, char* buf, int size);

// Parses the text of a touch.cal: the four lines LEFT, RIGHT, TOP and
// BOTTOM = raw value (any case, any order, each once), with LEFT differing
// from RIGHT and TOP from BOTTOM. CARD_FILE_OK with the values in out;
// CARD_FILE_BAD (out untouched) with the first bad line's number.
int touch_cal_parse(const char* text, size_t len, touch_cal& out, int& bad_line);
// Reads the touch.cal at path: a card_file_result, out set only when
// CARD_FILE_OK.
int touch_cal_load(const char* path, touch_cal& out, int& bad_line);
// The lines of a touch.cal giving c, into buf; its length, or -1.
int touch_cal_format(const touch_cal& c, char* buf, int size);

// Writes text to path through a synced temporary renamed over it, so a
// power cut leaves the old file or the new one. 0, or -1.
int card_file_write(const char* path, const char* text, size_t len);
