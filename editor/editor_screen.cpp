// PLACEHOLDER until the editor screen lands: shows the editor picture and
// waits for MENU, then ends the program.
#include "editor/editor_screen.h"

#include "app/app.h"
#include "app/main_menu.h"
#include "display/screen.h"
#include "input/pad.h"

void editor_loop()
{
    main_menu();
    pad_input in;
    for (;;) {
        show_background(editor_image);
        flip_screen();
        pad_wait_press(in);
        if (in.buttons & PAD_MENU)
            app_quit(0);
    }
}
