// The document commands: they guard unsaved text with questions before it
// is replaced or the program ends, and report each outcome with a notice
// drawn over the main menu.
#include "ui/commands.h"

#include "platform/app_exit.h"
#include "editor/document.h"
#include "editor/recovery.h"
#include "editor/text_file.h"
#include "input/pad.h"
#include "settings/settings.h"
#include "ui/browser_screen.h"
#include "ui/progress.h"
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

// A long load or save shows how far it is, over the menu.
static void progress_show(int saving, const char* path, long done, long total)
{
    backdrop();
    progress_draw(MSG_X, MSG_Y, saving ? "Saving..." : "Loading...", path, done, total, notice_yellow());
}

// The file this document was loaded from or last saved to, by device and
// inode: saving over it asks nothing however its path is spelt, saving over
// any other existing file asks first.
static struct {
    int known; // a file is recorded
    dev_t dev; // its device
    ino_t ino; // its inode
} own_file;

// The path saving will write: a bare name lives inside text_dir. 1 when it
// does not fit (saving then fails and reports it).
static int save_target(char* out)
{
    if (std::strchr(file_path, '/'))
        return path_join(out, PATH_SIZE, "", file_path);
    return path_join(out, PATH_SIZE, text_dir, file_path);
}

// Records the file saving now writes as the document's own.
static void note_own_file()
{
    char target[PATH_SIZE];
    struct stat st;
    own_file.known = save_target(target) == 0 && stat(target, &st) == 0;
    if (own_file.known) {
        own_file.dev = st.st_dev;
        own_file.ino = st.st_ino;
    }
}

// The overwrite question, asked when the file saving will write exists and
// is not the one this document was loaded from or last saved to: 1 go on,
// 0 cancel.
static int ask_overwrite()
{
    char target[PATH_SIZE];
    struct stat st;
    if (save_target(target) != 0 || stat(target, &st) != 0) {
        doc_is_new = 0;
        return 1;
    }
    if (own_file.known && st.st_dev == own_file.dev && st.st_ino == own_file.ino)
        return 1;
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

// An empty name would make the text directory itself the target, and a
// directory can never be written as a file: both fail at once, before the
// overwrite question could offer to replace them.
static int names_no_file()
{
    char target[PATH_SIZE];
    struct stat st;
    if (file_path[0] == 0)
        return 1;
    return save_target(target) == 0 && stat(target, &st) == 0 && S_ISDIR(st.st_mode);
}

static save_outcome save_document()
{
    if (names_no_file()) {
        menu_notice("Can't save file !", notice_red());
        return SAVE_FAILED;
    }
    if (!ask_overwrite())
        return SAVE_DECLINED;
    doc_is_new = 0;
    text_progress_set(progress_show);
    int r = text_save();
    text_progress_set(nullptr);
    if (r == 0) {
        note_own_file();
        recovery_remove();
    }
    menu_notice(r == 0 ? "File saved !" : "Can't save file !", r == 0 ? notice_yellow() : notice_red());
    return r == 0 ? SAVE_WRITTEN : SAVE_FAILED;
}

int cmd_save()
{
    return save_document() == SAVE_FAILED ? 1 : 0;
}

// 1 go on (saved, or B: the changes are to be dropped), 0 cancel the
// command (A, or any other button).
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
    // Only B drops the changes: a stray button (a nudge of the pad, a
    // shoulder or volume key) cancels like A, once it is let go.
    pad_wait_release();
    return (in.buttons & PAD_B) ? 1 : 0;
}

int cmd_load()
{
    if (!ask_save_changes())
        return 0;
    text_progress_set(progress_show);
    int r = browse_file(1);
    text_progress_set(nullptr);
    if (r == 1) {
        note_own_file();
        recovery_remove();
        menu_notice("File loaded !", notice_yellow());
        // What the load changed in the text, so that saving it is no surprise.
        static const char* const changed[] = {nullptr, "Long lines split !", "NUL bytes now spaces !",
                                              "Lines split, NULs spaces !"};
        int all = text_load_changes();
        if (all & TEXT_LOAD_NOT_8BIT)
            menu_notice("Not 8-bit text !", notice_red());
        int c = all & (TEXT_LOAD_SPLIT | TEXT_LOAD_NUL);
        if (changed[c])
            menu_notice(changed[c], notice_red());
        if (all & TEXT_LOAD_CONTROLS)
            menu_notice("Control codes now spaces !", notice_red());
        if (all & TEXT_LOAD_MIXED_ENDS)
            menu_notice(text_form_crlf() ? "Line ends now all CR LF !" : "Line ends now all LF !",
                        notice_red());
        return 1;
    }
    if (r == -1)
        menu_notice(text_load_error() == TEXT_ERROR_TOO_BIG ? "File too big !" : "Can't load file !",
                    notice_red());
    return 0;
}

int cmd_new()
{
    if (ask_save_changes()) {
        doc_new();
        own_file.known = 0;
        recovery_remove();
    }
    return 0;
}

int cmd_exit()
{
    if (!ask_save_changes())
        return 0;
    backdrop();
    pad_input in;
    msg_box(MSG_X, MSG_Y, "Press X to exit !", nullptr, notice_red(), &in);
    if (in.buttons & PAD_X) {
        recovery_remove();
        app_quit(0);
    }
    pad_wait_release();
    return 0;
}

void cmd_recover()
{
    char path[PATH_SIZE];
    if (recovery_path(path, PATH_SIZE, RECOVERY_NAME) != 0)
        return;
    recovery_tidy();
    recovery_result r = recovery_check(path);
    if (r == RECOVERY_NONE)
        return;
    if (r == RECOVERY_DAMAGED) {
        // Kept aside rather than deleted: whatever it holds is not lost.
        recovery_set_aside();
        menu_notice("Recovery file damaged !", notice_red());
        return;
    }
    // Only X and B answer; any other button (a nudge of the pad, a volume
    // key) leaves the question where it is.
    for (;;) {
        backdrop();
        pad_input in;
        msg_box(MSG_X, MSG_Y, "Recover unsaved text ?", "X recover ? B discard", notice_red(), &in);
        pad_wait_release();
        if (in.buttons & PAD_X)
            break;
        if (in.buttons & PAD_B) {
            // Kept as inkquill.rec.old, so a wrong answer can be taken back.
            recovery_discard();
            return;
        }
    }
    // A journal built on a big file loads that file first: its progress shows.
    text_progress_set(progress_show);
    if (r == RECOVERY_OK)
        r = recovery_load(path);
    text_progress_set(nullptr);
    if (r != RECOVERY_OK) {
        recovery_set_aside();
        menu_notice("Can't recover text !", notice_red());
        return;
    }
    // The text is its file's own only while that file is still the one it
    // came from; otherwise it counts as new and saving asks before
    // replacing anything.
    char target[PATH_SIZE];
    if (!doc_is_new && save_target(target) == 0 && recovery_source_is(target)) {
        note_own_file();
    } else {
        own_file.known = 0;
        doc_is_new = 1;
    }
}
