// The suggestion bar: the word left of the cursor, its completions from the
// words model, their slots under the keyboard's columns, picking.
#include "ui/word_bar.h"

#include "display/font.h"
#include "display/screen.h"
#include "editor/edit.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "keyboard/layout.h"
#include "keyboard/osk_state.h"
#include "keyboard/skin_colours.h"
#include "platform/buttons.h"
#include "settings/settings.h"
#include "util/path.h"
#include "words/complete.h"
#include "words/dictionary.h"
#include "words/doc_words.h"

#include <cstring>

const char WORD_BAR_DICT_DIR[] = "dict";
const char WORD_BAR_PERSONAL[] = "user.txt";
const char* const word_bar_languages[] = {"en", "fr", "de", "es"};

static const int BAR_FONT = 0; // the smallest font, 6x10
static const int SLOT_PAD = 2; // blank pixels left of a slot's word
static const int ROWS_MAX = 2; // three suggestions a row

// The bar's state.
static struct {
    int loaded;                          // the dictionary was tried (1) and read (2) or not (3)
    int language;                        // the dictionary setting it was read for
    int stale;                           // the document's words are to be counted again
    int count;                           // suggestions this frame (0: no bar)
    complete_item items[COMPLETE_MAX];   // best first
    int word_line, word_start, word_len; // the typed part they complete
    int y;                               // the bar's top row on the screen
    int rows;                            // its rows: 1 or 2
    int space_pending;                   // a pick's space may be replaced
    uint32_t space_generation;           // the document then
    int space_line, space_col;           // the cursor then
} bar = {0, -1, 1, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void word_bar_document_changed()
{
    bar.stale = 1;
}

// Whether the word starting at column start of line L begins a sentence,
// from what stands before it on the line and, when nothing does, from the
// end of the line above.
static int starts_sentence(int L, int start)
{
    unsigned char before[64];
    int n = 0;
    int from = start > 40 ? start - 40 : 0;
    if (from == 0 && L > 0) {
        const text_line* up = ed->lines[L - 1];
        int ulen = up && up->text ? up->len : 0;
        int take = ulen < 16 ? ulen : 16;
        if (take > 0)
            std::memcpy(before, up->text + ulen - take, (size_t)take);
        n = take;
        // A soft break stands for a blank, a line end for itself.
        before[n++] = (up && (up->flags & LINE_SOFT_WRAP)) ? ' ' : '\n';
    }
    const text_line* rec = ed->lines[L];
    if (rec && rec->text && start > from) {
        std::memcpy(before + n, rec->text + from, (size_t)(start - from));
        n += start - from;
    }
    return complete_sentence_start(before, n);
}

// Counts every word of the document again.
static void count_document()
{
    doc_words_reset();
    int sentence = 1;
    for (int i = 0; i < ed->line_count; i++) {
        const text_line* rec = ed->lines[i];
        if (rec && rec->text)
            doc_words_scan((const unsigned char*)rec->text, rec->len, &sentence);
        else
            doc_words_scan(nullptr, 0, &sentence);
    }
    bar.stale = 0;
}

// The word being typed on the cursor's line: its length (0: none).
static int typed_word(int* start)
{
    const text_line* rec = ed->lines[ed->cur_line];
    if (!rec || !rec->text)
        return 0;
    return complete_word_before((const unsigned char*)rec->text, rec->len, ed->cur_col, start);
}

void word_bar_learn_before_cursor()
{
    if (bar.loaded != 2)
        return;
    int start;
    int len = typed_word(&start);
    if (len > 0)
        doc_words_add((const unsigned char*)ed->lines[ed->cur_line]->text + start, len,
                      starts_sentence(ed->cur_line, start));
}

// Reads the dictionary the setting names and the personal words: 1 when the
// dictionary could not be read.
static int load_words()
{
    int lang = active_settings.dictionary;
    if (lang < 0 || lang >= WORD_BAR_LANGUAGES)
        lang = 0;
    bar.language = active_settings.dictionary;
    char dir[PATH_SIZE], path[PATH_SIZE], name[16];
    std::strcpy(name, word_bar_languages[lang]);
    std::strcat(name, ".dic");
    int bad = path_join(dir, sizeof dir, app_dir, WORD_BAR_DICT_DIR) != 0 ||
              path_join(path, sizeof path, dir, name) != 0 || dict_load(path) != 0;
    doc_words_clear();
    if (bad) {
        bar.loaded = 3;
        return 1;
    }
    if (path_join(path, sizeof path, dir, WORD_BAR_PERSONAL) == 0)
        doc_words_load_personal(path);
    bar.loaded = 2;
    bar.stale = 1;
    return 0;
}

int word_bar_update(int keyboard_shown)
{
    bar.count = 0;
    int n = active_settings.completion;
    if (!keyboard_shown || n <= 0)
        return 0;
    int failed = 0;
    if (bar.loaded == 0 || (bar.loaded == 2 && bar.language != active_settings.dictionary))
        failed = load_words();
    if (bar.loaded != 2)
        return failed;
    if (bar.stale)
        count_document();
    int start;
    int len = typed_word(&start);
    if (len <= 0)
        return 0;
    const unsigned char* typed = (const unsigned char*)ed->lines[ed->cur_line]->text + start;
    bar.count = complete_lookup(typed, len, starts_sentence(ed->cur_line, start), n, bar.items);
    bar.word_line = ed->cur_line;
    bar.word_start = start;
    bar.word_len = len;
    bar.rows = bar.count > 3 ? 2 : 1;
    // Just below the keyboard, or above it when the cursor's row would lie
    // under the bar (the text does not move for it).
    select_font(BAR_FONT);
    int h = bar.rows * font_height;
    bar.y = osk_y + OSK_SIZE;
    if (bar.y + h > SCREEN_H)
        bar.y = SCREEN_H - h;
    select_font(active_settings.font_size);
    int64_t origin_y = ((int64_t)SCREEN_H - (int64_t)active_settings.screen_h * font_height) / 2;
    int64_t top = origin_y + ((int64_t)ed->cur_line - ed->top_line) * font_height;
    if (top + font_height >= bar.y && top < bar.y + h)
        bar.y = osk_y - h;
    return 0;
}

int word_bar_shown()
{
    return bar.count > 0;
}

// Slot i's box on the screen.
static void slot_box(int i, int* x, int* y, int* w, int* h)
{
    int row, col;
    complete_slot(i, &row, &col);
    select_font(BAR_FONT);
    *x = osk_x + col * OSK_CELL;
    *y = bar.y + row * font_height;
    *w = OSK_CELL;
    *h = font_height;
}

void word_bar_draw()
{
    if (bar.count == 0)
        return;
    const uint32_t board = map_rgb(OSK_BOARD_COLOUR.r, OSK_BOARD_COLOUR.g, OSK_BOARD_COLOUR.b);
    const uint32_t edge = map_rgb(OSK_EDGE_COLOUR.r, OSK_EDGE_COLOUR.g, OSK_EDGE_COLOUR.b);
    const uint32_t ink = map_rgb(OSK_INK_COLOUR.r, OSK_INK_COLOUR.g, OSK_INK_COLOUR.b);
    select_font(BAR_FONT);
    // The whole bar on the board's colour, whatever the slots hold.
    fill_box(osk_x, bar.y, OSK_SIZE - 1, bar.rows * font_height - 1, board);
    for (int i = 0; i < bar.count; i++) {
        int x, y, w, h;
        slot_box(i, &x, &y, &w, &h);
        if (x > osk_x)
            fill_box(x, y, 0, h - 1, edge); // between two columns
        int fit = (w - SLOT_PAD) / font_width;
        for (int k = 0; k < bar.items[i].len && k < fit; k++)
            draw_glyph(x + SLOT_PAD + k * font_width, y, ink, 0, bar.items[i].text[k], 1, 0);
    }
    select_font(active_settings.font_size);
}

uint64_t word_bar_look()
{
    if (bar.count == 0)
        return 0;
    uint64_t h = 14695981039346656037ull; // 64-bit FNV-1a
    auto add = [&h](const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; i++)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    const int place[] = {bar.count, bar.rows, bar.y, osk_x};
    add(place, sizeof place);
    for (int i = 0; i < bar.count; i++) {
        add(&bar.items[i].len, sizeof bar.items[i].len);
        const int n = bar.items[i].len;
        add(bar.items[i].text, n < 0                               ? 0
                               : n > (int)sizeof bar.items[i].text ? sizeof bar.items[i].text
                                                                   : (size_t)n);
    }
    return h | 1;
}

void word_bar_pick(int i)
{
    if (i < 0 || i >= bar.count || ed->cur_line != bar.word_line)
        return;
    const complete_item& c = bar.items[i];
    {
        history_scope step(HISTORY_OTHER);
        for (int k = 0; k < bar.word_len; k++)
            edit_backspace();
        for (int k = 0; k < c.len; k++)
            edit_insert(c.text[k]);
        int start = ed->cur_col - c.len;
        doc_words_add(c.text, c.len, start >= 0 && starts_sentence(ed->cur_line, start));
        edit_insert(' ');
    }
    history_break();
    bar.space_pending = 1;
    bar.space_generation = history_generation();
    bar.space_line = ed->cur_line;
    bar.space_col = ed->cur_col;
    bar.count = 0;
}

int word_bar_pad_slot(uint32_t buttons, uint32_t previous)
{
    if (bar.count == 0)
        return WORD_BAR_NOT_TAKEN;
    uint32_t pressed = buttons & ~previous;
    int row;
    if (pressed & PAD_VOL_DOWN)
        row = 0;
    else if (pressed & PAD_VOL_UP)
        row = 1;
    else
        return WORD_BAR_NOT_TAKEN;
    int col = (buttons & PAD_LEFT) ? 0 : (buttons & PAD_RIGHT) ? 2 : 1;
    for (int i = 0; i < bar.count; i++) {
        int r, c;
        complete_slot(i, &r, &c);
        if (r == row && c == col)
            return i;
    }
    return WORD_BAR_EMPTY_SLOT;
}

int word_bar_touch_slot(int x, int y)
{
    for (int i = 0; i < bar.count; i++) {
        int sx, sy, w, h;
        slot_box(i, &sx, &sy, &w, &h);
        if (x >= sx && x < sx + w && y >= sy && y < sy + h)
            return i;
    }
    return WORD_BAR_NOT_TAKEN;
}

void word_bar_before_key(int k)
{
    int pending = bar.space_pending && bar.space_generation == history_generation() &&
                  ed->cur_line == bar.space_line && ed->cur_col == bar.space_col;
    bar.space_pending = 0;
    if (pending && complete_replaces_space(k) && ed->cur_col > 0)
        edit_backspace();
}
