// The editor screen, the program's outer loop: every turn brings the frame
// (text with the selection, the cursor bar, the status line, the suggestion
// bar, the on-screen keyboard when it is shown) up to date, redrawing and
// presenting only the rows whose look changed since the frame it presented
// last, then polls until an input is due and maps it to a cursor move, an
// edit, a selection command or a nested screen. The loop owns the editor's
// key repeat, the keyboard-shown flag and the cursor blink.
#include "ui/editor_screen.h"

#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "editor/command.h"
#include "editor/cursor.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/recovery.h"
#include "editor/search.h"
#include "editor/text_file.h"
#include "editor/wrap.h"
#include "input/pad.h"
#include "keyboard/layout.h"
#include "platform/sys.h"
#include "settings/settings.h"
#include "ui/commands.h"
#include "ui/find_prompt.h"
#include "ui/help_viewer.h"
#include "ui/main_menu.h"
#include "ui/osk_draw.h"
#include "ui/osk_overlay.h"
#include "ui/widgets.h"
#include "ui/word_bar.h"
#include "util/latin1.h"
#include "words/word_chars.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// A held mask repeats this often once the fast repeat has begun.
static const uint32_t FAST_REPEAT_US = 10000;
// A poll this long after the last action, with the same buttons still held,
// came late (a nested screen ran): the fast repeat begins.
static const uint32_t LATE_POLL_US = 300000;
// The cursor bar changes phase after this many milliseconds.
static const uint32_t BLINK_MS = 500;
// Longest status line: the screen's columns in the narrowest font.
static const int STATUS_MAX = 64;
// A pause this long ends a run of typing (or of backspace or delete): the
// next key starts a new undo step.
static const uint32_t RUN_PAUSE_MS = 1000;

// One row of a binding column: the first row whose button is held acts.
struct button_binding {
    uint32_t button; // PAD_* bit
    int command;     // its row of editor_commands
};

// No shoulder button held.
static constexpr button_binding plain_bindings[] = {
    {PAD_UP, command_row("up")},     {PAD_DOWN, command_row("down")},   {PAD_RIGHT, command_row("right")},
    {PAD_LEFT, command_row("left")}, {PAD_Y, command_row("backspace")}, {PAD_A, command_row("delete")},
    {PAD_B, command_row("space")},   {PAD_X, command_row("new line")},  {PAD_MENU, command_row("main menu")},
};

// L held (and not R).
static constexpr button_binding l_bindings[] = {
    {PAD_UP, command_row("top")},         {PAD_DOWN, command_row("end")},
    {PAD_RIGHT, command_row("line end")}, {PAD_LEFT, command_row("line start")},
    {PAD_MENU, command_row("help")},      {PAD_Y, command_row("top")},
    {PAD_X, command_row("end")},          {PAD_B, command_row("line end")},
    {PAD_A, command_row("line start")},
};

// R held (whether or not L is).
static constexpr button_binding r_bindings[] = {
    {PAD_UP, command_row("page up")},
    {PAD_DOWN, command_row("page down")},
    {PAD_RIGHT, command_row("word right")},
    {PAD_LEFT, command_row("word left")},
    {PAD_MENU, command_row("mark")},
    {PAD_Y, command_row("copy")},
    {PAD_X, command_row("cut")},
    {PAD_B, command_row("paste")},
    {PAD_A, command_row("reflow")},
};

// Rows of each column.
const int BINDING_ROWS = (int)(sizeof plain_bindings / sizeof plain_bindings[0]);
static_assert(sizeof l_bindings == sizeof plain_bindings && sizeof r_bindings == sizeof plain_bindings,
              "one row per button");

// Every binding names a row of the command table.
static constexpr bool bindings_named(const button_binding* column)
{
    for (int i = 0; i < BINDING_ROWS; i++)
        if (column[i].command < 0)
            return false;
    return true;
}
static_assert(bindings_named(plain_bindings) && bindings_named(l_bindings) && bindings_named(r_bindings),
              "each binding names a command");

// The loop's state; it survives the nested screens unchanged.
static struct {
    uint32_t last_buttons; // the button mask last acted on
    uint32_t last_time;    // time_us of the poll last acted on
    int fast_repeat;       // held buttons repeat every FAST_REPEAT_US
    osk_overlay keyboard;  // the keyboard, shown or not
    uint32_t last_edit_ms; // sys_ticks of the last key of a typing run
} loop;

// Top-left pixel of the text area along one axis: the grid of `cells` cells
// of `cell` pixels centred on `screen_size` pixels (negative when the grid is
// larger than the screen). 64-bit, so no setting can overflow it.
static int64_t text_origin(int screen_size, int cells, int cell)
{
    return ((int64_t)screen_size - (int64_t)cells * cell) / 2;
}

// The text area in the current font and view size, where a tap lands.
static text_area text_area_now()
{
    const settings_record& s = active_settings;
    text_area a;
    a.origin_x = text_origin(SCREEN_W, s.screen_w, font_width);
    a.origin_y = text_origin(SCREEN_H, s.screen_h, font_height);
    a.cell_w = font_width;
    a.cell_h = font_height;
    a.cols = s.screen_w;
    a.rows = s.screen_h;
    return a;
}

// Whether column k of line i lies in the selection (the end column included).
static int is_selected(int i, int k)
{
    if (!ed->sel_active)
        return 0;
    if (ed->sel_start_line == ed->sel_end_line)
        return ed->sel_start_col != ed->sel_end_col && i == ed->sel_start_line && ed->sel_start_col <= k &&
               k <= ed->sel_end_col;
    return (i == ed->sel_start_line && k >= ed->sel_start_col) ||
           (i == ed->sel_end_line && k <= ed->sel_end_col) ||
           (ed->sel_start_line < i && i < ed->sel_end_line);
}

// The glyph a text byte shows as: a tab is glyph 1, other control codes blank.
static int glyph_of(unsigned char c)
{
    if (c == 9)
        return 1;
    if (c < 32)
        return 32;
    return c;
}

// Characters of a line the screen shows: the blanks that end a line before
// a soft break belong to the break, where nothing is drawn.
static int shown_len(const text_line* rec)
{
    int n = rec->len;
    if (rec->flags & LINE_SOFT_WRAP)
        while (n > 0 && wrap_is_break((unsigned char)rec->text[n - 1]))
            n--;
    return n;
}

// The rows of the frame that draw_document, draw_cursor_bar and
// draw_status_line are to draw: the band drawing keeps to (screen_clip).
// Text rows outside it are passed over; what is drawn in it is what the
// whole frame draws there.
void draw_document()
{
    const settings_record& s = active_settings;
    select_font(s.font_size);
    if (s.bg_color == PALETTE_IMAGE)
        show_background(editor_image);
    else
        fill_screen(palette[s.bg_color]);

    const int64_t origin_x = text_origin(SCREEN_W, s.screen_w, font_width);
    const int64_t origin_y = text_origin(SCREEN_H, s.screen_h, font_height);
    const uint32_t fg = palette[s.fg_color];
    int64_t end = (int64_t)ed->top_line + s.screen_h;
    if (end > ed->line_count)
        end = ed->line_count;
    for (int i = ed->top_line; i < end; i++) {
        // Only whole cells on the screen are drawn: a grid larger than the
        // screen (a hand-edited config file) is cut at the edges.
        int64_t y = origin_y + (int64_t)(i - ed->top_line) * font_height;
        if (y < 0)
            continue;
        if (y + font_height > SCREEN_H)
            break;
        if (y + font_height <= screen_clip.top || y >= screen_clip.bottom)
            continue; // nothing of the row in the band drawn
        const text_line* rec = ed->lines[i];
        int shown = rec && rec->text ? shown_len(rec) : 0;
        if (ed->left_col >= shown)
            continue;
        const unsigned char* text = reinterpret_cast<const unsigned char*>(rec->text);
        for (int k = ed->left_col, drawn = 0; k < shown && drawn < s.screen_w; k++, drawn++) {
            int64_t x = origin_x + (int64_t)drawn * font_width;
            if (x < 0)
                continue;
            if (x + font_width > SCREEN_W)
                break;
            int glyph = glyph_of(text[k]);
            if (is_selected(i, k)) // a black cell with the character cut out
                draw_glyph((int)x, (int)y, fg, 0, glyph, 0, 1);
            else
                draw_glyph((int)x, (int)y, fg, 0, glyph, 1, 0);
        }
    }
}

// The blink: the bar changes phase once more than BLINK_MS passed since it
// last did, on the frame that finds it so.
static void cursor_blink_step()
{
    uint32_t now = sys_ticks();
    if (now - ed->blink_time > BLINK_MS) {
        ed->blink_time = now;
        ed->blink_on = ed->blink_on == 0 ? 1 : 0;
    }
}

// Where the cursor bar is drawn: its column x and rows top .. bottom (both
// included). Returns 0 when no bar is drawn (its blink phase is off, the
// cursor lies left of or above the view, or off the screen).
static int cursor_bar(int& x_out, int& top_out, int& bottom_out)
{
    const settings_record& s = active_settings;
    select_font(s.font_size);
    if (!ed->blink_on && !ed->cursor_moved)
        return 0;
    int64_t r = (int64_t)ed->cur_line - ed->top_line;
    int64_t j = (int64_t)ed->cur_col - ed->left_col;
    if (r < 0 || j < 0)
        return 0;
    // The bar is one pixel wide and font_height + 1 tall at the left edge of
    // the cursor's cell; it is cut to the screen (on the bottom text row of a
    // full-height grid its last pixel would lie below the screen).
    int64_t x = text_origin(SCREEN_W, s.screen_w, font_width) + j * font_width;
    int64_t top = text_origin(SCREEN_H, s.screen_h, font_height) + r * font_height;
    int64_t bottom = top + font_height;
    if (x < 0 || x >= SCREEN_W)
        return 0;
    if (top < 0)
        top = 0;
    if (bottom > SCREEN_H - 1)
        bottom = SCREEN_H - 1;
    if (top > bottom)
        return 0;
    x_out = (int)x;
    top_out = (int)top;
    bottom_out = (int)bottom;
    return 1;
}

// The cursor bar in its present blink phase.
static void draw_cursor_bar()
{
    int x, top, bottom;
    if (cursor_bar(x, top, bottom))
        fill_box(x, top, 0, bottom - top, palette[active_settings.fg_color]);
}

void draw_cursor()
{
    cursor_blink_step();
    draw_cursor_bar();
}

// The status line: the file's name (or "untitled"), a "*" while modified,
// the file's form where it is not a new document's, and the cursor's line
// and column in the file, across the text columns in the text font, in the
// bottom row when the grid leaves it free (not drawn otherwise). Its text
// goes into line (STATUS_MAX + 1 bytes), its first cell's x into x_out and
// its columns into columns_out; returns 0 when no status line is drawn.
static int status_text(char* line, int& x_out, int& columns_out)
{
    const settings_record& s = active_settings;
    select_font(s.font_size);
    const int y = SCREEN_H - font_height;
    const int64_t origin_y = text_origin(SCREEN_H, s.screen_h, font_height);
    if (origin_y + (int64_t)s.screen_h * font_height > y)
        return 0;
    int64_t x = text_origin(SCREEN_W, s.screen_w, font_width);
    int columns = s.screen_w;
    if (x < 0) { // a grid wider than the screen: the screen's own columns
        x = 0;
        columns = SCREEN_W / font_width;
    }
    const char* slash = std::strrchr(file_path, '/');
    const char* name = slash ? slash + 1 : file_path;
    if (!name[0])
        name = "untitled";
    int file_line = 0, file_col = 0;
    cursor_file_position(file_line, file_col);
    char position[32];
    int plen = std::snprintf(position, sizeof position, "%d:%d", file_line, file_col);
    const int mark = doc_modified ? 1 : 0;
    // The file's form, after the name, where saving writes another than a
    // new document's: "utf8" or "8bit", "bom", "lf" or "crlf".
    char form[16] = "";
    if (text_form_differs()) {
        const int utf8 = text_form_utf8(), crlf = text_form_crlf();
        std::snprintf(
            form, sizeof form, "%s%s%s", utf8 != (s.utf8_text == 1) ? (utf8 ? " utf8" : " 8bit") : "",
            text_form_bom() ? " bom" : "", crlf != (s.dos_mode == 1) ? (crlf ? " crlf" : " lf") : "");
    }
    int flen = (int)std::strlen(form);
    // The form gives way first, then the name, to the position and the mark.
    if (plen + mark + flen + 2 > columns)
        flen = 0;
    int room = columns - plen - mark - flen - 1;
    if (room < 0)
        room = 0;
    if (columns > STATUS_MAX)
        columns = STATUS_MAX;
    std::memset(line, ' ', (size_t)columns);
    line[columns] = 0;
    int nlen = (int)strnlen(name, (size_t)room);
    std::memcpy(line, name, (size_t)nlen);
    if (mark && nlen < columns)
        line[nlen] = '*';
    if (flen > 0)
        std::memcpy(line + nlen + mark, form, (size_t)flen);
    if (plen <= columns)
        std::memcpy(line + columns - plen, position, (size_t)plen);
    x_out = (int)x;
    columns_out = columns;
    return 1;
}

void draw_status_line()
{
    char line[STATUS_MAX + 1];
    int x, columns;
    if (!status_text(line, x, columns))
        return;
    const int y = SCREEN_H - font_height;
    if (y + font_height <= screen_clip.top || y >= screen_clip.bottom)
        return;
    for (int i = 0; i < columns; i++)
        draw_glyph(x + i * font_width, y, palette[active_settings.fg_color], 0, (unsigned char)line[i], 1, 0);
}

// While the keyboard is shown the cursor stays in view: when its bar would
// lie under the keyboard, the view scrolls so that the cursor's line is the
// last row above the keyboard.
static void keep_cursor_clear_of_keyboard()
{
    const settings_record& s = active_settings;
    select_font(s.font_size);
    const int64_t origin_x = text_origin(SCREEN_W, s.screen_w, font_width);
    const int64_t origin_y = text_origin(SCREEN_H, s.screen_h, font_height);
    const int64_t x = origin_x + ((int64_t)ed->cur_col - ed->left_col) * font_width;
    const int64_t top = origin_y + ((int64_t)ed->cur_line - ed->top_line) * font_height;
    const bool under =
        x >= osk_x && x < osk_x + OSK_SIZE && top + font_height > osk_y && top < osk_y + OSK_SIZE;
    if (!under)
        return;
    const int64_t row = (osk_y - origin_y) / font_height - 1; // last whole row above it
    if (row < 0 || row >= s.screen_h || ed->cur_line - row < ed->top_line)
        return;
    ed->top_line = (int)(ed->cur_line - row);
}

// When the keyboard goes, the rows it kept the cursor above are given back:
// a view scrolled past the end of the text comes back up to show as much
// of it as fits (the cursor still in view), and a view scrolled sideways
// comes back to the first column when the cursor fits there.
static void view_after_keyboard()
{
    const settings_record& s = active_settings;
    int64_t top = (int64_t)ed->line_count - s.screen_h; // the top line that fills the rows
    if (top < (int64_t)ed->cur_line - s.screen_h + 1)
        top = (int64_t)ed->cur_line - s.screen_h + 1;
    if (top < 0)
        top = 0;
    if (ed->top_line > top)
        ed->top_line = (int)top;
    if (ed->cur_col < s.screen_w)
        ed->left_col = 0;
}

// A notice over the editor screen, for one second.
static void editor_notice(const char* text)
{
    draw_document();
    msg_box(MSG_X, MSG_Y, text, nullptr, notice_red(), nullptr);
}

// Before an action: typing, backspace and delete go on with the current
// undo step unless a pause came before them; anything else ends it.
static void run_mark(int continues_run)
{
    uint32_t now = sys_ticks();
    if (!continues_run || now - loop.last_edit_ms >= RUN_PAUSE_MS)
        history_break();
    if (continues_run)
        loop.last_edit_ms = now;
}

// After an action: an edit too big to keep for undo is said so.
static void lost_notice()
{
    if (history_lost())
        editor_notice("Too big to undo !");
}

static void find_next()
{
    if (!search_next())
        editor_notice("Not found !");
}

// Asks for a text and finds it; the screen's wait then sees the next press
// as new.
static void find_ask()
{
    if (find_prompt(draw_document))
        find_next();
    loop.last_buttons = 0;
}

// Finds the last text again; with nothing searched yet it asks, as find does.
static void find_again()
{
    if (search_last[0])
        find_next();
    else
        find_ask();
}

// The help viewer, whatever it makes of the help file.
static void help()
{
    help_screen();
}

// The main menu. New, Load and the like start the history afresh: the
// document was replaced, and its words are counted again.
static void menu()
{
    main_menu();
    if (history_undo_count() == 0 && history_redo_count() == 0)
        word_bar_document_changed();
}

// The suggestion the poll picked (its slot of the bar), for "pick word".
static int picked_slot = -1;

static void pick_word()
{
    word_bar_pick(picked_slot);
}

// The commands that open a screen or tell something: the table leaves their
// function to the screen.
static const struct {
    int command;   // its row of editor_commands
    void (*run)(); // what the screen does for it
} screen_commands[] = {
    {command_row("main menu"), menu}, {command_row("pick word"), pick_word},  {command_row("help"), help},
    {command_row("find"), find_ask},  {command_row("find next"), find_again},
};

// The rows that finish a word besides the characters that are not letters.
static const int SPACE_ROW = command_row("space");
static const int TAB_ROW = command_row("tab");
static const int NEW_LINE_ROW = command_row("new line");
static const int PICK_ROW = command_row("pick word");

// Runs a row of the command table; code is the key's character for typing.
// A command that does not repeat acts once a press: from the pad it waits
// for the buttons to be let go (a screen's own command waits in its screen).
static void run_command(int row, int code, int from_pad)
{
    const editor_command& c = editor_commands[row];
    // A space, tab, new line or character that is not part of a word
    // finishes the word before it; one of . , ; : ! ? ) typed takes the
    // place of the space a chosen word left.
    int byte = code > 0xFF ? fold_utf8(code >> 8, code & 0xFF) : code;
    if ((c.type && !word_is_letter((unsigned char)byte) && byte != '\'') || row == SPACE_ROW ||
        row == TAB_ROW || row == NEW_LINE_ROW)
        word_bar_learn_before_cursor();
    word_bar_before_key(c.type ? byte : 0);
    run_mark(c.history == COMMAND_RUN);
    if (c.type)
        c.type(code);
    else if (c.run)
        c.run();
    else
        for (const auto& sc : screen_commands)
            if (sc.command == row)
                sc.run();
    if (from_pad && !c.repeats && command_in_model(c))
        pad_wait_release();
    lost_notice();
}

// The pad's bindings for the mask b: SELECT shows the keyboard, otherwise the
// first matching row of the R, the L or the plain column runs.
static void button_act(uint32_t b)
{
    if (b == 0)
        ed->cursor_moved = 0;
    if (b & PAD_SELECT) {
        osk_overlay_show_after(loop.keyboard, b);
        return;
    }
    const button_binding* column = (b & PAD_R) ? r_bindings : (b & PAD_L) ? l_bindings : plain_bindings;
    for (int i = 0; i < BINDING_ROWS; i++)
        if (b & column[i].button) {
            run_command(column[i].command, 0, 1);
            return;
        }
}

// What a key code from the keyboard does: the command of its row, if any.
static void keyboard_act(int k)
{
    if (osk_overlay_hide_key(loop.keyboard, k, loop.last_buttons)) {
        view_after_keyboard();
        return;
    }
    int row = command_for_key(k);
    if (row >= 0)
        run_command(row, k, 0);
}

// A key from the keyboard: a change of its page or shift ends a typing run.
static void keyboard_key(int mode_before, int k)
{
    if (osk_mode != mode_before)
        history_break();
    keyboard_act(k);
}

// A poll that is due: to the suggestion bar or the keyboard while the
// keyboard is shown, else to the pad's bindings. previous is the mask acted
// on before.
static void pad_act(const pad_input& in, uint32_t previous)
{
    int slot = loop.keyboard.shown ? word_bar_pad_slot(in.buttons, previous) : WORD_BAR_NOT_TAKEN;
    if (slot != WORD_BAR_NOT_TAKEN) {
        picked_slot = slot;
        run_command(PICK_ROW, 0, 0);
        return;
    }
    if (loop.keyboard.shown) {
        int mode = osk_mode;
        keyboard_key(mode, osk_overlay_pad_key(in));
    } else
        button_act(in.buttons);
}

// A poll with a gesture: a touch on the shown keyboard is a key; any other
// moves the cursor, and the held buttons act at once whatever the repeat.
static void touch_act(const pad_input& in)
{
    if (loop.keyboard.shown && osk_overlay_hit(in)) {
        int mode = osk_mode;
        keyboard_key(mode, osk_overlay_key(in));
        return;
    }
    int slot = loop.keyboard.shown && (in.gesture & TOUCH_TAP) ? word_bar_touch_slot(in.touch_x, in.touch_y)
                                                               : WORD_BAR_NOT_TAKEN;
    if (slot != WORD_BAR_NOT_TAKEN) {
        picked_slot = slot;
        run_command(PICK_ROW, 0, 0);
        return;
    }
    uint16_t g = in.gesture;
    if (g & (SWIPE_UP | SWIPE_DOWN | SWIPE_LEFT | SWIPE_RIGHT | TOUCH_TAP))
        history_break();
    if (g & SWIPE_UP)
        cursor_page_up();
    else if (g & SWIPE_DOWN)
        cursor_page_down();
    else if (g & SWIPE_LEFT)
        cursor_line_start();
    else if (g & SWIPE_RIGHT)
        cursor_line_end();
    else if (g & TOUCH_TAP)
        cursor_touch(in.touch_x, in.touch_y, text_area_now());
    button_act(in.buttons);
}

// Polls until something is due and handles it: a change of the buttons at
// once, a held mask every PAD_REPEAT_US (every FAST_REPEAT_US after a late
// poll), nothing held every PAD_REPEAT_US (the idle redraw that drives the
// blink), and every poll with a gesture.
static void editor_input()
{
    pad_input in;
    for (;;) {
        pad_poll(in);
        uint32_t b = in.buttons;
        if (in.gesture != 0) {
            touch_act(in);
            return;
        }
        if (b != loop.last_buttons) {
            uint32_t previous = loop.last_buttons;
            loop.last_time = in.time_us;
            loop.fast_repeat = 0;
            loop.last_buttons = b;
            pad_act(in, previous);
            return;
        }
        uint32_t d = in.time_us - loop.last_time;
        uint32_t rate;
        if (b == 0) {
            loop.fast_repeat = 0;
            rate = PAD_REPEAT_US;
        } else if (d > LATE_POLL_US) {
            loop.fast_repeat = 1;
            rate = 0;
        } else {
            rate = loop.fast_repeat ? FAST_REPEAT_US : PAD_REPEAT_US;
        }
        if (d > rate || rate == 0) {
            loop.last_time = in.time_us;
            pad_act(in, b);
            return;
        }
        recovery_idle(sys_ticks());
        if (recovery_write_failed()) {
            // Said once; the editor goes on without the journal.
            editor_notice("Can't write recovery file !");
            return;
        }
        // The journal goes on a piece per idle poll: while one is being
        // written the loop comes back as often as the console's does.
        uint32_t not_due = rate - d;
        if (recovery_writing() && not_due > SYS_SAMPLE_MS * 1000u)
            not_due = SYS_SAMPLE_MS * 1000u;
        pad_idle(not_due);
    }
}

// Hashes for the frame's signatures (64-bit FNV-1a): a difference in what a
// part shows changes its hash.
static const uint64_t HASH_START = 14695981039346656037ull;
static uint64_t hash_bytes(uint64_t h, const void* data, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
static uint64_t hash_int(uint64_t h, int64_t v)
{
    return hash_bytes(h, &v, sizeof v);
}

// Most text rows a frame draws (one a pixel row at the most).
static const int FRAME_ROWS_MAX = SCREEN_H;
// Most bands of rows one frame redraws: each text row, the cursor bar where
// it was and where it is, the status line.
static const int FRAME_BANDS_MAX = FRAME_ROWS_MAX + 3;

// What the frame the loop presented last showed, part by part: the next
// frame redraws and presents only the rows of the parts that changed.
static struct {
    int valid;                    // a frame was presented and is described here
    int full_always;              // every frame redrawn whole (the replay tool's check)
    unsigned presents;            // screen_presents after it: another count means another screen presented
    uint64_t global;              // the parts whose change redraws everything (hash)
    int first_row;                // view row of row[0]: the first row drawn
    int rows;                     // text rows drawn
    uint64_t row[FRAME_ROWS_MAX]; // each drawn row's text and selection (hash)
    int bar, bar_x, bar_top, bar_bottom; // the cursor bar drawn, its column and rows (included)
    uint64_t status;                     // the status line's text (hash; 0: none drawn)
    uint64_t status_key;                 // what the status line was made from
} frame;

void editor_full_frames(int on)
{
    frame.full_always = on ? 1 : 0;
}

// The parts whose change redraws the whole frame: the settings (font, grid,
// colours, transparency), the view's origin, the background picture, the
// keyboard's look and place, the suggestion bar.
static uint64_t frame_global()
{
    uint64_t h = hash_bytes(HASH_START, &active_settings, sizeof active_settings);
    h = hash_int(h, ed->top_line);
    h = hash_int(h, ed->left_col);
    h = hash_bytes(h, &editor_image, sizeof editor_image);
    h = hash_int(h, loop.keyboard.shown);
    if (loop.keyboard.shown) {
        const int look[] = {osk_x, osk_y, osk_mode, osk_col, osk_row, osk_loaded};
        h = hash_bytes(h, look, sizeof look);
        h = hash_bytes(h, osk_images, sizeof osk_images);
    }
    return hash_int(h, (int64_t)word_bar_look());
}

// The selected columns of line i, first .. last (both included), as
// is_selected tells them; returns 0 when none is.
static int selected_columns(int i, int& first, int& last)
{
    if (!ed->sel_active)
        return 0;
    const int all = 0x7FFFFFFF;
    if (ed->sel_start_line == ed->sel_end_line) {
        if (ed->sel_start_col == ed->sel_end_col || i != ed->sel_start_line)
            return 0;
        first = ed->sel_start_col;
        last = ed->sel_end_col;
    } else if (i == ed->sel_start_line) {
        first = ed->sel_start_col;
        last = all;
    } else if (i == ed->sel_end_line) {
        first = 0;
        last = ed->sel_end_col;
    } else if (ed->sel_start_line < i && i < ed->sel_end_line) {
        first = 0;
        last = all;
    } else {
        return 0;
    }
    return first <= last;
}

// What view row r shows: the bytes draw_document draws from left_col and
// which of them are selected.
static uint64_t row_hash(int r)
{
    const int64_t i = (int64_t)ed->top_line + r;
    uint64_t h = HASH_START;
    if (i >= ed->line_count)
        return h;
    const text_line* rec = ed->lines[i];
    const int shown = rec && rec->text ? shown_len(rec) : 0;
    const int from = ed->left_col;
    if (from >= shown)
        return h;
    const int to = shown - from > active_settings.screen_w ? from + active_settings.screen_w : shown;
    h = hash_int(h, to - from);
    h = hash_bytes(h, rec->text + from, (size_t)(to - from));
    int first, last;
    if (selected_columns((int)i, first, last) && first < to && last >= from) {
        h = hash_int(h, first < from ? from : first);
        h = hash_int(h, last >= to ? to - 1 : last);
    }
    return h;
}

// The status line's text (hash), worked out again only when what it is made
// from changed (finding the cursor's line in the file walks the lines above).
static uint64_t status_hash(int whole)
{
    uint64_t key = hash_int(HASH_START, history_generation());
    const int form[] = {ed->cur_line,     ed->cur_col,     doc_modified,    text_form_differs(),
                        text_form_utf8(), text_form_bom(), text_form_crlf()};
    key = hash_bytes(key, form, sizeof form);
    key = hash_bytes(key, file_path, strnlen(file_path, sizeof file_path));
    if (!whole && key == frame.status_key)
        return frame.status;
    frame.status_key = key;
    char line[STATUS_MAX + 1];
    int x, columns;
    if (!status_text(line, x, columns))
        return 0;
    return hash_bytes(HASH_START, line, (size_t)columns) | 1;
}

// Draws every layer of the frame in order, kept to the band screen_clip.
static void draw_layers()
{
    draw_document();
    draw_cursor_bar();
    draw_status_line();
    word_bar_draw();
    osk_overlay_draw(loop.keyboard, active_settings.transparent);
}

// A band of screen rows, top .. bottom - 1.
struct row_band {
    int top;    // first row
    int bottom; // one past the last
};

// Adds the band to the list (kept in order of top, overlapping and touching
// bands joined).
static void band_add(row_band* bands, int& count, int top, int bottom)
{
    if (top < 0)
        top = 0;
    if (bottom > SCREEN_H)
        bottom = SCREEN_H;
    if (bottom <= top || count >= FRAME_BANDS_MAX)
        return;
    int at = count;
    while (at > 0 && bands[at - 1].top > top) {
        bands[at] = bands[at - 1];
        at--;
    }
    bands[at] = {top, bottom};
    count++;
    int out = 0;
    for (int k = 1; k < count; k++) {
        if (bands[k].top <= bands[out].bottom) {
            if (bands[k].bottom > bands[out].bottom)
                bands[out].bottom = bands[k].bottom;
        } else {
            bands[++out] = bands[k];
        }
    }
    count = out + 1;
}

// Brings the shown frame up to date: draws and presents it whole when the
// last one is unknown, another screen presented since, or a part changed
// that the whole frame depends on; otherwise only the bands of rows whose
// text, selection, cursor bar or status line changed, each drawn as the
// whole frame draws it there; nothing when nothing changed.
static void editor_frame()
{
    cursor_blink_step();
    const settings_record& s = active_settings;
    select_font(s.font_size);
    const int fh = font_height;
    const uint64_t global = frame_global();
    const int64_t origin_y = text_origin(SCREEN_H, s.screen_h, fh);
    // The view rows draw_document draws: whole rows on the screen.
    int64_t first = origin_y < 0 ? (-origin_y + fh - 1) / fh : 0;
    int64_t rows = ((int64_t)SCREEN_H - origin_y) / fh - first;
    if (rows > s.screen_h - first)
        rows = s.screen_h - first;
    if (rows < 0)
        rows = 0;
    int bar_x = 0, bar_top = 0, bar_bottom = -1;
    const int bar = cursor_bar(bar_x, bar_top, bar_bottom);
    const int whole = frame.full_always || !frame.valid || frame.presents != screen_presents ||
                      frame.global != global || frame.first_row != first || frame.rows != rows ||
                      rows > FRAME_ROWS_MAX;
    const uint64_t status = status_hash(whole);
    static uint64_t row[FRAME_ROWS_MAX];
    for (int r = 0; r < rows && r < FRAME_ROWS_MAX; r++)
        row[r] = row_hash((int)first + r);
    if (whole) {
        draw_layers();
        flip_screen();
    } else {
        static row_band bands[FRAME_BANDS_MAX];
        int count = 0;
        for (int r = 0; r < rows; r++)
            if (row[r] != frame.row[r]) {
                const int y = (int)(origin_y + (first + r) * fh);
                band_add(bands, count, y, y + fh);
            }
        if (bar != frame.bar || bar_x != frame.bar_x || bar_top != frame.bar_top ||
            bar_bottom != frame.bar_bottom) {
            if (frame.bar)
                band_add(bands, count, frame.bar_top, frame.bar_bottom + 1);
            if (bar)
                band_add(bands, count, bar_top, bar_bottom + 1);
        }
        if (status != frame.status)
            band_add(bands, count, SCREEN_H - fh, SCREEN_H);
        for (int k = 0; k < count; k++) {
            screen_clip_rows(bands[k].top, bands[k].bottom);
            draw_layers();
            screen_clip_all();
            flip_rows(bands[k].top, bands[k].bottom);
        }
    }
    frame.valid = 1;
    frame.presents = screen_presents;
    frame.global = global;
    frame.first_row = (int)first;
    frame.rows = (int)rows;
    std::memcpy(frame.row, row, sizeof row);
    frame.bar = bar;
    frame.bar_x = bar_x;
    frame.bar_top = bar_top;
    frame.bar_bottom = bar_bottom;
    frame.status = status;
}

void editor_loop()
{
    editor_init();
    palette_init();
    select_font(0);
    cmd_backdrop(draw_menu);
    cmd_recover();
    main_menu();
    loop.last_buttons = 0;
    loop.last_time = 0;
    loop.fast_repeat = 0;
    loop.keyboard.shown = 0;
    for (;;) {
        if (loop.keyboard.shown) {
            osk_move(OSK_INSET, OSK_INSET); // where the overlay draws it
            keep_cursor_clear_of_keyboard();
        }
        if (word_bar_update(loop.keyboard.shown))
            editor_notice("Can't read dictionary !");
        editor_frame();
        editor_input();
    }
}
