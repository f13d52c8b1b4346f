// The document commands: they guard unsaved text with questions before it
// is replaced or the program ends, and report each outcome with a notice
// drawn over the main menu.
#include "ui/commands.h"

#include "app/app_exit.h"
#include "editor/document.h"
#include "editor/text_file.h"
#include "input/pad.h"
#include "settings/settings.h"
#include "ui/browser_screen.h"
#include "ui/widgets.h"
#include "util/path.h"

#include <cstring>
#include <sys/stat.h>

// What the notices and questions are drawn over: the main menu's picture,
// passed down by the menu so that the commands never call back up.
static screen_redraw backdrop = [] {};

void cmd_backdrop(screen_redraw draw)
{
    backdrop = draw;
}

// A one-line notice over the menu.
static void menu_notice(const char* text, uint32_t colour)
{
    backdrop();
    msg_box(MSG_X, MSG_Y, text, nullptr, colour, nullptr);
}

// The overwrite question for a new document whose file exists: 1 go on,
// 0 cancel. Looks where saving will write.
static int ask_overwrite()
{
    // The file saving will write: a bare name lives inside text_dir. A name
    // too long to join cannot be written at all; saving then reports it.
    char target[PATH_SIZE];
    const char* path = file_path;
    if (!std::strchr(file_path, '/')) {
        if (path_join(target, PATH_SIZE, text_dir, file_path) != 0) {
            doc_is_new = 0;
            return 1;
        }
        path = target;
    }
    struct stat st;
    if (stat(path, &st) != 0) {
        doc_is_new = 0;
        return 1;
    }
    backdrop();
    pad_input in;
    msg_box(MSG_X, MSG_Y, "X overwrite ? B cancel", nullptr, notice_red(), &in);
    if (in.buttons & PAD_X)
        return 1;
    if (in.buttons & PAD_A)
        return 0;
    pad_wait_release();
    return 0;
}

// Outcomes of one save.
enum save_outcome {
    SAVE_WRITTEN,  // the file was written
    SAVE_DECLINED, // the overwrite question was answered with cancel
    SAVE_FAILED    // writing failed; its notice was shown
};

static save_outcome save_document()
{
    if (doc_is_new && !ask_overwrite())
        return SAVE_DECLINED;
    doc_is_new = 0;
    int r = text_save();
    menu_notice(r == 0 ? "File saved !" : "Can't save file !", r == 0 ? notice_yellow() : notice_red());
    return r == 0 ? SAVE_WRITTEN : SAVE_FAILED;
}

int cmd_save()
{
    return save_document() == SAVE_FAILED ? 1 : 0;
}

// 1 go on (saved, or the changes are to be dropped), 0 cancel the command.
static int ask_save_changes()
{
    if (!doc_modified)
        return 1;
    backdrop();
    pad_input in;
    msg_box(MSG_X, MSG_Y, "Save changes ? X Save ", "B ignore, A cancel", notice_red(), &in);
    if (in.buttons & PAD_X) {
        // Unless the text reached the file, the command that asked must not
        // go on and drop it: a failed save or a declined overwrite cancels.
        if (save_document() != SAVE_WRITTEN)
            return 0;
        pad_wait_release();
        return 1;
    }
    if (in.buttons & PAD_A)
        return 0;
    pad_wait_release();
    return 1;
}

int cmd_load()
{
    if (!ask_save_changes())
        return 0;
    int r = browse_file(1);
    if (r == 1) {
        menu_notice("File loaded !", notice_yellow());
        return 1;
    }
    if (r == -1)
        menu_notice("Can't load file !", notice_red());
    return 0;
}

int cmd_new()
{
    if (ask_save_changes())
        doc_new();
    return 0;
}

int cmd_exit()
{
    if (!ask_save_changes())
        return 0;
    backdrop();
    pad_input in;
    msg_box(MSG_X, MSG_Y, "Press X to exit !", nullptr, notice_red(), &in);
    if (in.buttons & PAD_X)
        app_quit(0);
    pad_wait_release();
    return 0;
}
