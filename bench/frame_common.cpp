// Shared set-up of the frame benchmarks.
#include "frame_common.h"

#include "display/screen.h"
#include "ui/editor_screen.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/lines.h"
#include "ui/osk_draw.h"
#include "display/font.h"
#include "display/palette.h"
#include "settings/settings.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const int TEXT_ROWS = 24;    // rows of the default grid
const int TEXT_COLUMNS = 53; // columns of the default grid

// The document of the measured frame: 24 full rows of words, a selection
// from line 5, column 10 to line 7, column 20, the cursor at its end shown.
void make_document()
{
    static const char words[] = "the quick brown fox jumps over a lazy dog near seven tall pines ";
    for (int i = 0; i < TEXT_ROWS; i++) {
        char line[TEXT_COLUMNS + 1];
        for (int k = 0; k < TEXT_COLUMNS; k++)
            line[k] = words[(i * 7 + k) % (sizeof words - 1)];
        line[TEXT_COLUMNS] = 0;
        line_set(i, line);
    }
    ed->sel_active = 1;
    ed->sel_start_line = 5;
    ed->sel_start_col = 10;
    ed->sel_end_line = 7;
    ed->sel_end_col = 20;
    ed->cur_line = 7;
    ed->cur_col = 20;
    ed->cursor_moved = 1;
}

} // namespace

int frame_setup(const char* who)
{
    // The pictures and the keyboard skin are read from the staged program
    // directory, as the program reads them from its own.
    if (chdir(IQ_STAGE_DIR) != 0) {
        std::fprintf(stderr, "%s: can't enter %s\n", who, IQ_STAGE_DIR);
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: SDL: %s\n", who, SDL_GetError());
        return 1;
    }
    char error[256];
    if (!screen_open(error, sizeof error)) {
        std::fprintf(stderr, "%s: %s\n", who, error);
        return 1;
    }
    editor_image = background_load("./editor.png", nullptr);
    menu_image = background_load("./menu.png", nullptr);
    if (!editor_image || !menu_image) {
        std::fprintf(stderr, "%s: the pictures are missing in %s (build the stage target)\n", who,
                     IQ_STAGE_DIR);
        return 1;
    }
    char message[256];
    if (osk_load(message, sizeof message) != 0) {
        std::fprintf(stderr, "%s: %s\n", who, message);
        return 1;
    }
    osk_init(screen);
    osk_col = 2; // a direction held: the highlight of cell (2, 0) is drawn
    osk_row = 0;

    settings_zero();
    if (!getcwd(app_dir, sizeof app_dir))
        return 1;
    settings_defaults(); // the editor picture, font 0, 53 x 24, see-through keyboard
    editor_init();
    palette_init();
    select_font(0);
    make_document();

    return 0;
}

void frame_draw_editor()
{
    draw_document();
    draw_cursor();
    osk_move(-20, -20);
    osk_draw(active_settings.transparent);
}
