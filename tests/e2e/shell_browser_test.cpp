// The file browser through inkquill-replay: order, moving, entering and
// leaving directories, letter search, deleting, touch, what it remembers,
// and paths too long for its buffers.
#include "tests/e2e/shell_support.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Drives the browser with a text script of key presses, pen strokes and waits, and judges it by
// what comes out: screenshots, dumped documents, the log and the files left on disk. A test first
// builds its directory tree and settings, then adds its steps to open_browser(), calls run() once
// for the whole script and checks the shots afterwards. State therefore carries from one shot to
// the next within a run, and a changed step shifts what the later shots show. Status 3 is the
// expected end, since no script here confirms Exit.
class Browser : public ShellTest {
  protected:
    void make_dir(const std::string& rel)
    {
        // mkdir makes one level, so parents must be made first. A failed ASSERT inside this helper
        // returns from the helper alone: the failure is recorded, but the calling test goes on.
        ASSERT_EQ(mkdir(at(rel).c_str(), 0755), 0) << rel;
    }
    void make_file(const std::string& rel, const std::string& bytes = "x\n")
    {
        // The default content is enough where a test looks just at the listing. Tests that open a
        // file pass their own bytes, so that the dumped document tells which file was loaded.
        ASSERT_TRUE(file_write(at(rel), bytes));
    }
    // Checks rows 0.. of a shot against names, the row `selected` in cyan,
    // and no text below them.
    void expect_rows(const std::string& shot_name, const std::vector<std::string>& names, int selected)
    {
        SCOPED_TRACE(shot_name);
        shot_image s = shot(shot_name);
        // The window has twenty rows of 10 pixels, from y 15 to y 214. Names after the twentieth
        // are not checked, so a caller with a longer list must pass the part that is in the
        // window.
        for (size_t i = 0; i < names.size() && i < 20; i++) {
            std::string why;
            // Row i starts at y 15 + 10 * i, so row 3 is at y 45. The selected row differs from
            // the others in its text colour alone, which is why the colour is part of the check.
            EXPECT_TRUE(text_shown(s, 0, 15 + 10 * (int)i, padded(names[i], 30),
                                   (int)i == selected ? CYAN : WHITE, &why))
                << "row " << i << " " << names[i] << ": " << why;
        }
        // White and cyan are the two colours a name can have, so neither may occur in an unused
        // row; other colours may, as a background picture lies behind the list. With 12 names this
        // checks rows 12 to 19, and with 20 the loop does not run. An entry that should not be
        // listed fails here.
        for (size_t i = names.size(); i < 20; i++)
            EXPECT_EQ(colour_count(s, 0, 15 + 10 * (int)i, 180, 10, WHITE) +
                          colour_count(s, 0, 15 + 10 * (int)i, 180, 10, CYAN),
                      0)
                << "row " << i << " is empty";
    }
};

// Put after a step that brings up a notice, so that the next key comes once the notice has run its
// time. A shot meant to catch the notice itself has to come before this wait.
const std::string NOTICE = "wait " + std::to_string(NOTICE_MS) + "\n";

// From start-up: "Load" and into the browser.
std::string open_browser()
{
    // The menu comes up with New selected, so a single DOWN reaches Load. The document is still
    // unchanged, so no save question comes before the browser.
    return boot() + key("DOWN") + key("X", 20, 100);
}

// Both ends are included. The two-digit padding makes the order by name equal the order by number:
// numbered("f", 1, 11) runs from f01 to f11, where unpadded names would put f10 before f2.
std::vector<std::string> numbered(const char* prefix, int from, int to)
{
    std::vector<std::string> out;
    char buf[32];
    for (int i = from; i <= to; i++) {
        std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
        out.push_back(buf);
    }
    return out;
}

// Names are created out of order and in mixed case, so the expected list cannot come from the
// order of creation. The hidden file is missing from the expected names, and expect_rows fails if
// it turns up in a row below them.
TEST_F(Browser, FirstVisitListsParentThenDirectoriesThenFiles)
{
    make_dir("txt/zeta");
    make_dir("txt/Alpha");
    make_file("txt/b.txt");
    make_file("txt/A.txt");
    make_file("txt/.hidden");
    replay_result r = run(open_browser() + "shot list.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(background_is(shot("list.png"), picture("help.png")));
    expect_rows("list.png", {"..", "Alpha/", "zeta/", "A.txt", "b.txt"}, 0);
}

// A directory with more files than the listing holds: the names that sort
// first are shown, whatever order the file system returns them in, and the
// cut is said once, in the top row, when the directory is shown.
TEST_F(Browser, AnOverfullDirectoryShowsItsFirstNamesAndSaysSoOnce)
{
    // 1237 and 3000 have no common factor, so i * 1237 % 3000 gives each number from 0 to 2999
    // once, in scattered order: f0000, f1237, f2474, f0711 and so on. Files made in sorted order
    // could hide a listing that just keeps the first ones it reads.
    for (int i = 0; i < 3000; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d", (i * 1237) % 3000);
        make_file(std::string("txt/") + name);
    }
    // The first shot is taken while the message is up, and the second after it has run out and the
    // selection has moved. LEFT then goes back to the top, to show that the same first names are
    // still listed.
    std::string script = open_browser() + "shot cut.png\n" + NOTICE + key("DOWN") + "shot after.png\n" +
                         repeat(key("LEFT"), 2) + "shot top.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot("cut.png"), 0, 3, "Too many files !", RED, &why)) << why;
    // The strip of 15 pixels above the first row is where the message stood; no red may be left or
    // drawn again there.
    EXPECT_EQ(colour_count(shot("after.png"), 0, 0, 320, 15, RED), 0) << "said once";
    std::vector<std::string> names = {".."};
    // The prefix f00 with two more digits gives f0000 to f0018. These 19 names and the parent
    // entry fill the twenty rows exactly.
    for (const std::string& n : numbered("f00", 0, 18))
        names.push_back(n);
    expect_rows("cut.png", names, 0);
    expect_rows("top.png", names, 0);
}

TEST_F(Browser, SelectionStopsAtTheEndsAndTheWindowFollows)
{
    for (const std::string& n : numbered("f", 1, 11))
        make_file("txt/" + n);
    // Each step starts where the one before ended. The twelve entries have indexes 0 to 11, and
    // LEFT and RIGHT move by ten, stopping at the ends: RIGHT from 8 would be 18 and stops at 11,
    // LEFT from 11 gives 1, and LEFT from 1 stops at 0.
    struct {
        std::string keys;
        int selected; // entry index
    } steps[] = {
        {key("UP"), 0},     {repeat(key("DOWN"), 8), 8},
        {key("RIGHT"), 11}, {key("DOWN"), 11},
        {key("LEFT"), 1},   {key("LEFT"), 0},
    };
    std::string script = open_browser();
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++)
        script += steps[i].keys + "shot s" + std::to_string(i) + ".png\n";
    replay_result r = run(script + "wait 10\n");
    EXPECT_EQ(r.status, 3);
    std::vector<std::string> names = {".."};
    for (const std::string& n : numbered("f", 1, 11))
        names.push_back(n);
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++)
        expect_rows("s" + std::to_string(i) + ".png", names, steps[i].selected);
}

TEST_F(Browser, LongListScrollsWithTheSelection)
{
    for (const std::string& n : numbered("f", 1, 40))
        make_file("txt/" + n);
    // Entry i is f<i>. To 25 (the window then starts at 6), LEFT to 15.
    std::string script = open_browser() + key("RIGHT") + key("RIGHT") + repeat(key("DOWN"), 5) +
                         "shot at25.png\n" + key("LEFT") + "shot at15.png\n" + repeat(key("DOWN"), 30) +
                         "shot last.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    // The window scrolls just far enough to keep the selection in view: with entry 25 in the last
    // row, row 19, the first row holds entry 25 - 19 = 6.
    expect_rows("at25.png", numbered("f", 6, 25), 19);
    // Entry 15 already lies inside the window 6 to 25, so the window stays and the selection moves
    // to row 15 - 6 = 9.
    expect_rows("at15.png", numbered("f", 6, 25), 9);
    // Thirty steps down from 15 would reach 45, but the last entry is 40. The window then starts
    // at 40 - 19 = 21.
    expect_rows("last.png", numbered("f", 21, 40), 19);
}

TEST_F(Browser, LeavingADirectorySelectsItInTheFourthRow)
{
    make_dir("tree");
    for (const std::string& n : numbered("d", 0, 49))
        make_dir("tree/" + n);
    // The text directory is where the first Load opens, so this setting starts the browser in a
    // tree of the test's own.
    config("kio_txtdir=" + at("tree/") + "\n");
    // Entry 21 is d20/: enter it, come back up with Y, enter again, come
    // back with X on "..".
    std::string script = open_browser() + key("RIGHT") + key("RIGHT") + key("DOWN") + key("X") +
                         "shot inside.png\n" + key("Y") + "shot up.png\n" + key("X") + key("X") +
                         "shot up2.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    expect_rows("inside.png", {".."}, 0);
    std::vector<std::string> window;
    // The parent is entry 0, so d20/ is entry 21. Placed in row 3, it puts entry 18 in the first
    // row, which is d17/, and entry 37, d36/, in the last.
    for (const std::string& n : numbered("d", 17, 36))
        window.push_back(n + "/");
    expect_rows("up.png", window, 3);
    // Leaving with X on the parent entry must end in the same place as leaving with Y.
    expect_rows("up2.png", window, 3);
}

TEST_F(Browser, GoingUpFromTheTextDirectorySelectsTxt)
{
    replay_result r = run(open_browser() + key("Y") + "shot parent.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    shot_image s = shot("parent.png");
    // The directory just left is entry 3 here, so the fourth-row placement and the top of the list
    // agree. The rows are checked one by one, because expect_rows would also require that nothing
    // is listed below txt/.
    std::string why;
    // The program folder: the dictionaries, the skins, the documents.
    EXPECT_EQ(browser_selected_row(s), 3);
    EXPECT_TRUE(text_shown(s, 0, 15, padded("..", 30), WHITE, &why)) << why;
    EXPECT_TRUE(text_shown(s, 0, 25, padded("dict/", 30), WHITE, &why)) << why;
    EXPECT_TRUE(text_shown(s, 0, 35, padded("graphics/", 30), WHITE, &why)) << why;
    EXPECT_TRUE(text_shown(s, 0, 45, padded("txt/", 30), CYAN, &why)) << why;
}

TEST_F(Browser, RelativeDotAndTheRootCannotBeLeft)
{
    // The two starts differ in their first entry: "./" lists a parent that leads nowhere, so both
    // Y and X on it must do nothing, while "/" lists no parent and just Y is tried.
    for (const char* start : {"./", "/"}) {
        SCOPED_TRACE(start);
        config(std::string("kio_txtdir=") + start + "\n");
        replay_result r = run(open_browser() + "shot before.png\n" + key("Y") + "shot y.png\n" + key("X") +
                              "shot x.png\nwait 10\n");
        EXPECT_EQ(r.status, 3);
        shot_image before = shot("before.png");
        std::string why;
        bool parent_first = text_shown(before, 0, 15, padded("..", 30), CYAN, &why);
        EXPECT_EQ(parent_first, std::string(start) == "./") << "\"/\" has no \"..\"";
        for (const char* after : {"y.png", "x.png"}) {
            if (std::string(start) == "/" && std::string(after) == "x.png")
                continue; // X on the root's first entry enters it
            shot_image s = shot(after);
            int differ = 0;
            // Compares all twenty rows pixel by pixel, so a moved selection counts as a change as
            // well as a different name. The top row is left out.
            for (int y = 15; y < 215; y++)
                for (int x = 0; x < 190; x++)
                    differ += shot_pixel(s, x, y) != shot_pixel(before, x, y);
            EXPECT_EQ(differ, 0) << after << ": the listing did not change";
        }
    }
}

TEST_F(Browser, LetterKeysWalkTheMatchesAndSpaceOpens)
{
    // Each file holds its own name, so the start of the dumped document shows which one the space
    // key opened.
    for (const char* n : {"apple", "apricot", "avocado", "banana"})
        make_file(std::string("txt/") + n, std::string(n) + "\n");
    osk_typist t = typist(osk_held_pace);
    std::string script = open_browser() + key("SELECT");
    for (int i = 0; i < 4; i++) {
        script += osk_type("a", t);
        script += "shot a" + std::to_string(i) + ".png\n";
    }
    script += osk_type("B", t);
    // MENU hides the keyboard for one shot, and SELECT brings it back, since the space that opens
    // the file is typed on it.
    script += "shot b.png\n" + key("MENU", 20, 100) + "shot hidden.png\n" + key("SELECT");
    script += osk_type(" ", t);
    script += NOTICE + "dump doc.txt\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::vector<std::string> names = {"..", "apple", "apricot", "avocado", "banana"};
    // Each a goes on to the next match after the selection, and the fourth press wraps from
    // avocado, entry 3, back to apple, entry 1. The capital B typed afterwards finds banana, so
    // the search ignores case.
    int want[] = {1, 2, 3, 1};
    for (int i = 0; i < 4; i++)
        expect_rows("a" + std::to_string(i) + ".png", names, want[i]);
    expect_rows("b.png", names, 4);
    // MENU hid the keyboard without leaving the browser; space then opened banana.
    shot_image hidden = shot("hidden.png"), help = picture("help.png");
    EXPECT_TRUE(background_is(hidden, help));
    // The box is the part of the screen the keyboard covers. With the keyboard hidden it must
    // equal the plain background picture in every pixel.
    EXPECT_EQ(box_differs(hidden, help, 191, 70, 109, 150), 0) << "no keyboard drawn";
    expect_rows("hidden.png", names, 4);
    // One sleep stands for one notice, that of the loaded file.
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
    EXPECT_EQ(file_read(at("doc.txt")).substr(0, 7), "banana\n");
}

TEST_F(Browser, AccentedLetterKeyFindsTheLatin1Name)
{
    // The name is written as raw Latin-1 bytes. A hex escape in a string literal takes in all hex
    // digits that follow, and it ends here because t is not one; a letter from a to f in that
    // place would change the byte.
    make_file("txt/\xE9t\xE9");
    make_file("txt/ete");
    osk_typist t = typist(osk_held_pace);
    std::string script = open_browser() + key("SELECT");
    script += osk_type("\xE9", t);
    script += "shot e.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    // Bytes of 0x80 and above sort before ASCII.
    expect_rows("e.png", {"..", "\xE9t\xE9", "ete"}, 1);
}

TEST_F(Browser, DeleteAsksAndRemovesOnlyOnX)
{
    for (const char* n : {"a", "b", "c"})
        make_file(std::string("txt/") + n);
    make_dir("txt/sub");
    // Entries: .., sub/, a, b, c.
    std::string script = open_browser() + key("R") + "shot parent.png\n" + key("DOWN") + key("R") +
                         "shot dir.png\n" + key("DOWN") + key("DOWN") + key("R") + "shot asked.png\n" +
                         key("B") + "shot kept.png\n" + key("R") + key("X") + "shot removed.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    // The whole screen is searched for red, so a question drawn anywhere would be found, for the
    // parent entry as well as for sub/.
    for (const char* none : {"parent.png", "dir.png"})
        EXPECT_EQ(colour_count(shot(none), 0, 0, 320, 240, RED), 0)
            << none << ": no question for a directory";
    std::string why;
    EXPECT_TRUE(text_shown(shot("asked.png"), 0, 3, "Delete b ? X yes B no", RED, &why)) << why;
    expect_rows("kept.png", {"..", "sub/", "a", "b", "c"}, 3);
    // The selection keeps its index, 3, after the deletion, so it now stands on c, which moved up
    // into the place of b.
    expect_rows("removed.png", {"..", "sub/", "a", "c"}, 3);
    EXPECT_FALSE(file_exists(at("txt/b")));
    EXPECT_TRUE(file_exists(at("txt/a")));
    EXPECT_TRUE(file_exists(at("txt/c")));
    EXPECT_EQ(r.log, "exit 3\n");
}

// The browser's order of /proc/self's entries and the first file whose name
// begins with a letter that no directory there begins with (the letter
// search then selects it); /proc refuses every deletion, even root's.
bool proc_first_letter_file(std::vector<std::string>& order, size_t& index, char& letter)
{
    // This reads the test's own /proc/self, while the browser lists that of its own process. The
    // test relies on both having the same entry names.
    DIR* d = opendir("/proc/self");
    if (!d)
        return false;
    std::vector<std::string> dirs, files;
    while (dirent* e = readdir(d)) {
        // Skips the hidden names as the browser does, and with them "." and ".."; the parent entry
        // is put back at the front below.
        if (e->d_name[0] == '.')
            continue;
        // A link is listed as what it leads to.
        struct stat st;
        // st is read only after stat has succeeded. A link whose target cannot be read counts as a
        // file, as the browser lists it. The cwd entry, for example, is a link to a directory and
        // becomes cwd/.
        bool is_dir =
            e->d_type == DT_DIR ||
            (e->d_type == DT_LNK && stat(("/proc/self/" + std::string(e->d_name)).c_str(), &st) == 0 &&
             S_ISDIR(st.st_mode));
        (is_dir ? dirs : files).push_back(std::string(e->d_name) + (is_dir ? "/" : ""));
    }
    closedir(d);
    // Directories and files are sorted apart and then joined, which gives the browser's order: the
    // parent, the directories, the files, each group by name without regard to case.
    auto by_name = [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    };
    std::sort(dirs.begin(), dirs.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    order = {".."};
    order.insert(order.end(), dirs.begin(), dirs.end());
    order.insert(order.end(), files.begin(), files.end());
    for (char c : std::string("cemsw"))
        for (size_t i = 1; i < order.size(); i++)
            if (order[i][0] == c) {
                // Directories come before files, so the first match shows whether a directory
                // takes this letter. If one does, the search from the top would stop there, and
                // the next letter is tried: c is given up because of cwd/.
                if (order[i].back() == '/')
                    break;
                index = i;
                letter = c;
                return true;
            }
    return false;
}

TEST_F(Browser, FailedDeleteLeavesTheEntryListed)
{
    std::vector<std::string> order;
    size_t index = 0;
    char letter = 0;
    // The entry after the chosen one must exist too, as the check below uses it as a neighbour.
    // Where no entry suits, the test is skipped and does not fail.
    if (!proc_first_letter_file(order, index, letter) || index + 1 >= order.size())
        GTEST_SKIP() << "no /proc/self file found by its first letter";
    config("kio_txtdir=/proc/self/\n");
    osk_typist t = typist(osk_held_pace);
    std::string script = open_browser() + key("SELECT");
    script += osk_type(std::string(1, letter), t);
    // MENU puts the keyboard away first, so that R and X act on the list: R asks and X confirms
    // the deletion that /proc then refuses.
    script += key("MENU", 20, 100) + "shot before.png\n" + key("R") + key("X") + "shot after.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    for (const char* name : {"before.png", "after.png"}) {
        shot_image s = shot(name);
        // The row is read from the picture, since it depends on how far the window has scrolled
        // for this list. ASSERT stops the test if no row is selected, because the row sets the
        // coordinates used next.
        int row = browser_selected_row(s);
        ASSERT_GE(row, 0) << name;
        std::string why;
        EXPECT_TRUE(text_shown(s, 0, 15 + 10 * row, padded(order[index], 30), CYAN, &why))
            << name << ": " << why;
        // The neighbour must still follow directly below; had the entry been dropped from the
        // list, the names after it would have moved up. In the last row there is no neighbour in
        // view to check.
        if (row < 19) {
            EXPECT_TRUE(text_shown(s, 0, 25 + 10 * row, padded(order[index + 1], 30), WHITE, &why))
                << name << ": " << why;
        }
    }
}

TEST_F(Browser, TapOpensAHeldPenOnlySelects)
{
    make_dir("txt/Alpha");
    make_dir("txt/zeta");
    make_file("txt/A.txt");
    // Row 2 (y 35..44) is zeta/.
    std::string script = open_browser() +
                         "pen 100 40\nwait 500\nshot held.png\nlift\nwait 100\nshot lifted.png\n" +
                         key("UP") + touch(100, 40) + "shot tapped.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::vector<std::string> names = {"..", "Alpha/", "zeta/", "A.txt"};
    // Half a second of holding selects row (40 - 15) / 10 = 2, and lifting the pen after that long
    // opens nothing.
    expect_rows("held.png", names, 2);
    expect_rows("lifted.png", names, 2);
    // UP first moved the selection off the row, so the short touch had to select the row and open
    // it in one go. The directory is empty and shows just its parent entry.
    expect_rows("tapped.png", {".."}, 0);
}

TEST_F(Browser, PenHeldAboveOrBelowTheListMovesAtTheRepeatRate)
{
    for (const std::string& n : numbered("f", 1, 11))
        make_file("txt/" + n);
    std::vector<std::string> names = {".."};
    for (const std::string& n : numbered("f", 1, 11))
        names.push_back(n);
    // The list ends at y 135. A pen held above or below it moves one entry
    // at once and one more every 150 ms, like a held button, whatever the
    // poll rate.
    std::string script =
        open_browser() + repeat(key("DOWN"), 8) + "pen 100 5\nwait 10\nshot up1.png\nwait 190\n" +
        "shot up2.png\nwait 300\nshot up4.png\nlift\nwait 60\n" + "pen 100 200\nwait 10\nshot down1.png\n" +
        "wait 190\nshot down2.png\nlift\nwait 60\nshot lifted.png\n" +
        "pen 100 135\nwait 500\nlift\nwait 60\nshot edge.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    expect_rows("up1.png", names, 7);
    expect_rows("up2.png", names, 6);
    // Held for 500 ms, the pen moves at 0, 150, 300 and 450 ms: 8 - 4 = 4. The shots at 200 and
    // 500 ms lie about 50 ms after a move, so other waits in the script could change the counts.
    expect_rows("up4.png", names, 4);
    // The second stroke starts from entry 4, where the first one ended, and its first move comes
    // at once again.
    expect_rows("down1.png", names, 5);
    expect_rows("down2.png", names, 6);
    expect_rows("lifted.png", names, 6);
    expect_rows("edge.png", names, 6); // on the line just below the rows: nothing
}

TEST_F(Browser, SwipesPageOnlyWhenLiftedOutsideTheRows)
{
    for (const std::string& n : numbered("f", 1, 40))
        make_file("txt/" + n);
    // Twenty rows end at y 215: a stroke along that line moves nothing while
    // held and pages when lifted.
    std::string script = open_browser() + key("RIGHT") + key("RIGHT") + repeat(key("DOWN"), 5) +
                         swipe(250, 215, 150, 215) + "shot left.png\n" + swipe(150, 215, 250, 215) +
                         "shot right.png\n" + swipe(250, 50, 150, 50) + "shot row.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    expect_rows("left.png", numbered("f", 6, 25), 9);   // 25 - 10
    expect_rows("right.png", numbered("f", 6, 25), 19); // back to 25
    // A stroke inside the rows selects the entry under it, 6 + 3 = 9, and neither pages nor opens
    // it: the browser is still on screen.
    expect_rows("row.png", numbered("f", 6, 25), 3);    // y 50 is row 3
}

TEST_F(Browser, OpensWhereTheLastFileWasChosenAndSetsTheTextDirectory)
{
    make_dir("txt/sub");
    make_file("txt/sub/x.txt");
    make_file("txt/sub/y.txt", "why\n");
    // Load sub/y.txt (entry 2), then Load again: sub/ with y.txt selected;
    // leave, and save the settings to see text_dir.
    std::string script = open_browser() + key("DOWN") + key("X") + key("DOWN") + key("DOWN") + key("X") +
                         NOTICE + key("MENU", 20, 100) + key("X", 20, 200) + "shot again.png\n" +
                         key("A", 20, 100) + key("DOWN") + key("DOWN") + key("X", 20, 100) + key("X") +
                         NOTICE;
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    // The second Load opens in the directory of the last file and selects that file, though the
    // menu was used in between.
    expect_rows("again.png", {"..", "x.txt", "y.txt"}, 2);
    std::string cfg = file_read(at("inkquill.cfg"));
    // The newlines at both ends of the text searched for make it match the whole setting line and
    // not a longer path that begins the same way.
    EXPECT_NE(cfg.find("\nkio_txtdir=" + at("txt/sub/") + "\n"), std::string::npos) << cfg;
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n");
}

TEST_F(Browser, LeavingWithADoesNotMoveTheStartingDirectoryButRDoes)
{
    make_dir("txt/sub");
    make_file("txt/sub/x.txt");
    make_file("txt/top.txt");
    // Entries of txt/: .., sub/, top.txt. Enter sub/ and leave with A: the
    // next Load opens in txt/ again. Then in sub/, R on x.txt refused with B:
    // the next Load opens in sub/.
    std::string script = open_browser() + key("DOWN") + key("X") + key("A", 20, 100) + key("X", 20, 200) +
                         "shot after-a.png\n" + key("DOWN") + key("X") + key("DOWN") + key("R") + key("B") +
                         key("A", 20, 100) + key("X", 20, 200) + "shot after-r.png\n" + key("A", 20, 100) +
                         key("DOWN") + key("DOWN") + key("X", 20, 100) + key("X") + NOTICE;
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    // Walking into sub/ was not remembered: the list is that of txt/ again, with the selection
    // back at the parent entry.
    expect_rows("after-a.png", {"..", "sub/", "top.txt"}, 0);
    // Pressing R on a file is enough to remember its directory and its entry, even though the
    // deletion was refused.
    expect_rows("after-r.png", {"..", "x.txt"}, 1);
    EXPECT_TRUE(file_exists(at("txt/sub/x.txt")));
    // No file was loaded: text_dir is still the default.
    std::string cfg = file_read(at("inkquill.cfg"));
    // The place the browser opens at and the text directory in the settings are separate: R moved
    // the first and left the second alone.
    EXPECT_NE(cfg.find("\nkio_txtdir=" + at("txt/") + "\n"), std::string::npos) << cfg;
}

TEST_F(Browser, TextDirectoryWithoutFinalSlashGetsOne)
{
    make_dir("docs");
    make_file("docs/note.txt", "note\n");
    // Without a slash added, the directory and the file name would run together as docsnote.txt
    // and the load below would fail.
    config("kio_txtdir=" + at("docs") + "\n");
    std::string script = open_browser() + "shot list.png\n" + key("DOWN") + key("X") + NOTICE +
                         "dump doc.txt\n" + key("MENU", 20, 100) + key("DOWN") + key("DOWN") +
                         key("X", 20, 100) + key("X") + NOTICE;
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    expect_rows("list.png", {"..", "note.txt"}, 0);
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n") << "loaded, then the settings saved";
    EXPECT_EQ(file_read(at("doc.txt")).substr(0, 5), "note\n"); // the file's own line ends
    std::string cfg = file_read(at("inkquill.cfg"));
    EXPECT_NE(cfg.find("\nkio_txtdir=" + at("docs/") + "\n"), std::string::npos) << cfg;
}

TEST_F(Browser, PathsTooLongForTheBufferAreNeitherEnteredNorLoaded)
{
    // A directory whose path, with its "/", has 490 characters: a name of
    // 25 more does not fit the 512-byte buffers. Such a directory is not
    // entered and such a file is not deleted; choosing the file fails the
    // load and says so, and the browser then opens there again.
    std::string deep = dir;
    while (deep.size() < 489 - 200)
        deep += "/" + std::string(200, 'p');
    deep += "/" + std::string(489 - deep.size() - 1, 'q');
    // The slash in the setting brings the path to 490 characters. The names of 25 make 515, over
    // the 512 bytes, while ok makes 492 and fits, so one directory tests both sides of the limit.
    ASSERT_EQ(deep.size(), 489u);
    ASSERT_EQ(system(("mkdir -p " + deep + "/" + std::string(25, 's')).c_str()), 0);
    ASSERT_TRUE(file_write(deep + "/" + std::string(25, 'f'), "long\n"));
    ASSERT_TRUE(file_write(deep + "/ok", "fits\n"));
    config("kio_txtdir=" + deep + "/\n");
    std::vector<std::string> names = {"..", std::string(25, 's') + "/", std::string(25, 'f'), "ok"};
    std::string script = open_browser() + key("DOWN") + key("X") + "shot enter.png\n" + key("DOWN") +
                         key("R") + "shot choose.png\n" + key("X") + "shot failed.png\n" + NOTICE +
                         key("X", 20, 100) + "shot again.png\n" + key("DOWN") + key("X") + NOTICE +
                         "dump doc.txt\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    expect_rows("enter.png", names, 1);
    expect_rows("choose.png", names, 2);
    EXPECT_EQ(colour_count(shot("choose.png"), 190, 70, 130, 20, RED), 0) << "no delete question";
    std::string why;
    EXPECT_TRUE(text_shown(shot("failed.png"), 150, 60, "Can't load file !", RED, &why)) << why;
    // The failed file is selected again, in row 2, and the DOWN that follows in the script counts
    // on this to reach ok.
    expect_rows("again.png", names, 2);
    EXPECT_EQ(r.log, "sleep 1\nsleep 1\nexit 3\n") << "the failure told, then ok loaded";
    EXPECT_EQ(file_read(at("doc.txt")).substr(0, 5), "fits\n");
}

TEST_F(Browser, DeleteQuestionNamesTheFileCutToFit)
{
    std::string long_name(60, 'n');
    make_file("txt/" + long_name);
    // Entries: .., the long name. Its question keeps the answers in view.
    std::string script =
        open_browser() + key("DOWN") + key("R") + "shot asked.png\n" + key("B") + "shot kept.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::string why;
    // The top row holds 53 characters. The fixed parts take 7 for the word and its space, 3 for
    // the dots and 13 for the answers, which leaves 30 for the name. A change to the wording
    // changes that 30.
    std::string question = "Delete " + std::string(30, 'n') + "... ? X yes B no";
    EXPECT_EQ(question.size(), 53u);
    EXPECT_TRUE(text_shown(shot("asked.png"), 0, 3, question, RED, &why)) << why;
    EXPECT_EQ(colour_count(shot("kept.png"), 0, 0, 320, 240, RED), 0) << "the question is gone";
    EXPECT_TRUE(file_exists(at("txt/" + long_name)));
}

TEST_F(Browser, TopRowShowsTheDirectoryOnScreen)
{
    make_dir("txt/sub");
    // A directory too long for the row shows its end after "...".
    std::string deep = "txt/sub";
    // Each level adds 22 characters, so six of them add 132, enough to overflow the 53-character
    // row wherever the test directory lies. The levels are made one at a time because make_dir
    // needs the parent to exist.
    for (int i = 0; i < 6; i++) {
        deep += "/level" + std::to_string(i) + "-of-a-long-path";
        make_dir(deep);
    }
    std::string script = open_browser() + "shot top.png\n" + key("DOWN") + key("X") + "shot sub.png\n" +
                         key("Y") + key("A", 20, 100) + "wait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    std::string why;
    EXPECT_TRUE(text_shown(shot("top.png"), 0, 3, padded(at("txt/"), 53), YELLOW, &why)) << why;
    EXPECT_TRUE(text_shown(shot("sub.png"), 0, 3, padded(at("txt/sub/"), 53), YELLOW, &why)) << why;
    expect_rows("top.png", {"..", "sub/"}, 0);

    config("kio_txtdir=" + at(deep) + "/\n");
    r = run(open_browser() + "shot deep.png\nwait 10\n");
    EXPECT_EQ(r.status, 3);
    std::string full = at(deep) + "/";
    // Guards the subtraction below: with a path shorter than 50 characters, size() - 50 would wrap
    // round and substr would throw. Three dots and the last 50 characters fill the 53.
    ASSERT_GT(full.size(), 53u);
    EXPECT_TRUE(text_shown(shot("deep.png"), 0, 3, "..." + full.substr(full.size() - 50), YELLOW, &why))
        << why;
}

TEST_F(Browser, LinksAreListedAsWhatTheyPointTo)
{
    make_dir("txt/real");
    make_file("txt/real/inside.txt");
    make_file("txt/a.txt", "alpha\n");
    make_file("txt/m.txt");
    ASSERT_EQ(symlink(at("txt/real").c_str(), at("txt/linkdir").c_str()), 0);
    ASSERT_EQ(symlink(at("txt/a.txt").c_str(), at("txt/linkfile").c_str()), 0);
    ASSERT_EQ(symlink(at("txt/nothing").c_str(), at("txt/dangling").c_str()), 0);
    // linkdir/ stands among the directories with a slash. The dangling link has no readable target
    // and is listed as a file, in its place by name.
    std::vector<std::string> order = {"..", "linkdir/", "real/", "a.txt", "dangling", "linkfile", "m.txt"};
    // The order is fixed, whatever the shuffle: each visit lists the same.
    std::string script = open_browser() + "shot list.png\n" + key("A", 20, 100) + key("X", 20, 100) +
                         "shot again.png\n" + key("DOWN") + key("X") + "shot inside.png\n" + key("Y") +
                         repeat(key("DOWN"), 3) + key("X") + "shot broken.png\n" + NOTICE + "wait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    expect_rows("list.png", order, 0);
    expect_rows("again.png", order, 0);
    expect_rows("inside.png", {"..", "inside.txt"}, 0);
    std::string why;
    // Y out of linkdir/ selects it again as entry 1, so three DOWN reach entry 4, the dangling
    // link. It is listed like a file, but opening it fails with a notice.
    EXPECT_TRUE(text_shown(shot("broken.png"), 150, 60, "Can't load file !", RED, &why)) << why;
    EXPECT_EQ(r.log, "sleep 1\nexit 3\n");
}

TEST_F(Browser, HoldingSelectShowsTheKeyboardUntilItIsPressedAgain)
{
    make_file("txt/a.txt");
    std::string script = open_browser() +
                         "press SELECT\nwait 400\nshot held.png\nrelease SELECT\nwait 100\n" +
                         "shot released.png\n" + key("SELECT", 20, 100) + "shot hidden.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    shot_image help = picture("help.png");
    // The box has 109 * 150 = 16350 pixels, and the threshold asks for a clear difference without
    // fixing how the keyboard looks.
    EXPECT_GT(box_differs(shot("held.png"), help, 191, 70, 109, 150), 5000) << "shown while held";
    EXPECT_GT(box_differs(shot("released.png"), help, 191, 70, 109, 150), 5000)
        << "still shown after the release";
    // SELECT works as a switch on each press; its release changes nothing. An exact 0 shows that
    // the background is fully restored.
    EXPECT_EQ(box_differs(shot("hidden.png"), help, 191, 70, 109, 150), 0) << "the next press hides it";
}

TEST_F(Browser, HeldSpaceOpensOnce)
{
    make_dir("txt/sub");
    make_file("txt/sub/inside.txt");
    // Entries: .., sub/. The space key (X on the centre cell) held 500 ms
    // enters sub/ and does not go on to open its ".." again.
    std::string script = open_browser() + key("DOWN") + key("SELECT") +
                         "press X\nwait 500\nrelease X\nwait 60\n" + key("SELECT", 20, 100) +
                         "shot inside.png\nwait 10\n";
    replay_result r = run(script);
    EXPECT_EQ(r.status, 3);
    // Had the held key acted a second time, it would have opened the parent entry that is selected
    // on entering, and the shot would show txt/ with sub/ in it.
    expect_rows("inside.png", {"..", "inside.txt"}, 0);
}

} // namespace
