// Keyboard skins on disk and drawing onto real SDL surfaces, with real PNG
// pictures of distinct solid colours.
#include "ui/osk_draw.h"

#include "display/blend.h"
#include "display/screen.h"
#include "editor/command.h"
#include "tests/support/replay_support.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"
#include "tools/common/png_write.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Channels are 0 to 255. The fields are plain ints so that test_colour can compute them directly;
// they are narrowed to bytes when a picture is filled.
struct colour {
    int r, g, b, a;
};

// Image k of a test skin; sub is a highlight picture (col + 3 * row), or 9
// for a whole face. Every value stays distinct in RGB565.
colour test_colour(int k, int sub)
{
    // RGB565 keeps 5 bits of red and 6 of green, so steps of 8 in red and 16 in green survive the
    // conversion. Image 17 with sub 9 gives red 136 and green 148, still inside a byte. Green is
    // at least 4, which keeps these colours apart from the magenta background of the drawing
    // tests.
    return {k * 8, sub * 16 + 4, 200, 255};
}

// px holds rows from top to bottom without padding, w * h * channels bytes in all. png_write
// reports success as 0, which is turned into true here.
bool write_png(const std::string& path, int w, int h, int channels, const std::vector<unsigned char>& px)
{
    return png_write(path.c_str(), w, h, channels, px.data()) == 0;
}

// Faces are solid; highlight sheets have one colour per 64 x 64 picture.
bool write_test_image(const std::string& path, int k)
{
    // Images come in threes per mode: 3 * m is the opaque face, 3 * m + 1 the see-through face and
    // 3 * m + 2 the highlight sheet. A sheet is 3 x 3 pictures of 64 pixels, hence 192.
    int size = k % 3 == 2 ? 192 : 150;
    std::vector<unsigned char> px((size_t)size * size * 3);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // On a sheet, pixel (130, 70) lies in column 2 and row 1, so it gets sub 2 + 3 * 1 =
            // 5.
            colour c = test_colour(k, k % 3 == 2 ? x / 64 + 3 * (y / 64) : 9);
            unsigned char* p = &px[((size_t)y * size + x) * 3];
            p[0] = (unsigned char)c.r;
            p[1] = (unsigned char)c.g;
            p[2] = (unsigned char)c.b;
        }
    return write_png(path, size, size, 3, px);
}

// A skin directory with all 18 images except those listed in missing.
void make_skin(const std::string& dir, std::vector<int> missing = {})
{
    // mkdir fails if dir already exists, so a caller reusing a name has to remove the old skin
    // first. A failed ASSERT leaves only this helper; the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
    for (int k = 0; k < OSK_IMAGE_COUNT; k++) {
        bool skip = false;
        for (int m : missing)
            skip = skip || m == k;
        if (!skip) {
            // The image names begin with a slash, so dir is passed without one at its end.
            ASSERT_TRUE(write_test_image(dir + osk_image_names[k], k));
        }
    }
}

// Unlike make_skin, this leaves the directories empty, which is enough for scanning names. base
// must end in a slash.
void make_dirs(const std::string& base, const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        ASSERT_EQ(mkdir((base + n).c_str(), 0755), 0) << n;
}

uint32_t expected_pixel(int k, int sub)
{
    colour c = test_colour(k, sub);
    return map_rgb(c.r, c.g, c.b);
}

// Runs in the working directory dir, restoring the old one afterwards.
struct in_dir {
    char old[1024];
    explicit in_dir(const std::string& dir)
    {
        EXPECT_NE(getcwd(old, sizeof old), nullptr);
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~in_dir()
    {
        EXPECT_EQ(chdir(old), 0);
    }
};

// Gives each test an empty graphics directory and no loaded skin, so that what is found depends
// only on the directories the test itself makes.
class OskSkins : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override
    {
        test_screen_open();
        // The skin state is global and osk_load keeps a skin that is already loaded, so one left
        // by an earlier test would hide what this test puts on disk.
        osk_unload();
        dir = tmp_dir_make("osk-skins");
        ASSERT_EQ(mkdir((dir + "/graphics").c_str(), 0755), 0);
    }
    void TearDown() override
    {
        osk_unload();
        tmp_dir_remove(dir);
    }
    std::string graphics() const
    {
        return dir + "/graphics/";
    }
};

TEST_F(OskSkins, NamesTooLongForTheImagePathAreLeftOut)
{
    // "./graphics/" + name + "/" + "/keys5_c_t.png" must fit 128 bytes.
    std::string fits(101, 'f');
    // The fixed parts take 11 + 1 + 14 = 26 characters. With 101 for the name the path has 127
    // plus the terminating zero, exactly 128 bytes; one more character is too many.
    std::string too_long(102, 'l');
    std::string far_too_long(255, 'x');
    make_dirs(graphics(), {fits, too_long, far_too_long});
    // The relative base of 11 characters is what the lengths above are worked out for. graphics()
    // is still used after the change of directory, so dir has to be an absolute path.
    in_dir here(dir);
    EXPECT_EQ(skin_scan("./graphics/"), 1);
    EXPECT_EQ(std::string(skin_names[0]), fits + "/");
    char failed[OSK_PATH_SIZE] = "";
    // Its longest image path is exactly 127 characters, and it loads.
    for (int k = 0; k < OSK_IMAGE_COUNT; k++)
        ASSERT_TRUE(write_test_image(graphics() + fits + osk_image_names[k], k));
    EXPECT_EQ(osk_load_skin("./graphics/", failed, sizeof failed), 0) << failed;
    EXPECT_EQ(osk_loaded, 1);
    // The same names from a longer base: none of them fits any more.
    EXPECT_EQ(skin_scan((dir + "/graphics/").c_str()), 0);
}

TEST_F(OskSkins, MissingOrBrokenImageFailsWithItsPath)
{
    struct failure {
        std::vector<int> missing; // images left out
        int broken;               // image written as garbage, or -1
        const char* name;         // image the failure must name
    };
    // Image 8 is the sheet of mode 2 and 17 the sheet of mode 5. With both missing, the lower
    // index must be the one named, which pins the order of loading and the stop at the first
    // failure.
    const failure cases[] = {
        {{8}, -1, "/nums_s.png"},
        {{8, 17}, -1, "/nums_s.png"},
        {{17}, -1, "/keys4_s_c.png"},
        {{}, 3, "/keys_c.png"},
    };
    for (const failure& f : cases) {
        std::string skin = graphics() + "default";
        // The skin of the previous case has to go first, or the mkdir in make_skin would fail.
        tmp_dir_remove(skin);
        make_skin(skin, f.missing);
        if (f.broken >= 0) {
            // The file exists and starts with the PNG signature, so this failure comes from
            // unreadable contents and not from an absent file.
            ASSERT_TRUE(file_write(skin + osk_image_names[f.broken], "\x89PNG\r\n\x1a\nbroken"));
        }
        ASSERT_EQ(skin_scan(graphics().c_str()), 1);
        char failed[OSK_PATH_SIZE] = "";
        EXPECT_EQ(osk_load_skin(graphics().c_str(), failed, sizeof failed), 1);
        // The double slash is expected: a scanned skin name ends in a slash and an image name
        // begins with one.
        EXPECT_EQ(std::string(failed), graphics() + "default/" + f.name);
        EXPECT_EQ(osk_loaded, 0);
        // Loading must be all or nothing. When image 8 fails, images 0 to 7 have already been
        // read, and they must not stay behind in the table.
        for (int k = 0; k < OSK_IMAGE_COUNT; k++)
            EXPECT_EQ(osk_images[k], nullptr) << k;
    }
}

// A skin that cannot be found or loaded is reported to start-up, which
// shows the message and ends the program; the keyboard never exits itself.
TEST_F(OskSkins, NoSkinIsReported)
{
    char message[256] = "";
    in_dir here(dir);
    // The graphics directory exists here but is empty, so choosing a skin fails in the same way as
    // loading one.
    EXPECT_EQ(skin_choose(), 1);
    EXPECT_EQ(osk_load(message, sizeof message), 1);
    EXPECT_STREQ(message, "no keyboard skin in ./graphics/ directory !");
    // No graphics directory at all: the same.
    tmp_dir_remove(graphics());
    // Emptied so that the text of the first call cannot satisfy the second check.
    message[0] = 0;
    EXPECT_EQ(osk_load(message, sizeof message), 1);
    EXPECT_STREQ(message, "no keyboard skin in ./graphics/ directory !");
}

TEST_F(OskSkins, MissingImageIsReported)
{
    make_skin(graphics() + "default", {8});
    // A complete second skin shows that "default" is preferred and that a failure in it is
    // reported, with no fallback to the other one.
    make_skin(graphics() + "another");
    char message[256] = "";
    in_dir here(dir);
    EXPECT_EQ(osk_load(message, sizeof message), 1);
    EXPECT_STREQ(message, "can't load image ./graphics/default//nums_s.png");
    EXPECT_EQ(osk_loaded, 0);
}

TEST_F(OskSkins, LoadsOnce)
{
    // The capital letter shows that the stored name keeps the spelling found on disk.
    make_skin(graphics() + "Default");
    char message[256] = "";
    {
        in_dir here(dir);
        ASSERT_EQ(osk_load(message, sizeof message), 0) << message;
    }
    ASSERT_EQ(osk_loaded, 1);
    EXPECT_EQ(std::string(skin_names[skin_index]), "Default/");
    for (int k = 0; k < OSK_IMAGE_COUNT; k++) {
        // The test pictures have three channels and no alpha, so all of them stay SDL surfaces.
        // Pictures with alpha are held in osk_blends instead, as the default skin test checks.
        ASSERT_NE(osk_images[k], nullptr);
        EXPECT_EQ(osk_images[k]->w, k % 3 == 2 ? 192 : 150);
    }
    // Comparing the pointer later proves that the second call kept the same surface and did not
    // load an equal one.
    SDL_Surface* first = osk_images[0];
    tmp_dir_remove(graphics());
    // Back in the directory whose graphics are now gone, so a second scan would find nothing and
    // return 1.
    in_dir here(dir);
    EXPECT_EQ(osk_load(message, sizeof message), 0); // would fail if it scanned again
    EXPECT_EQ(osk_images[0], first);
}

// Drawing onto the real screen with the test skin loaded.
class OskDraw : public ::testing::Test {
  protected:
    static std::string dir;
    // The skin is loaded once for the whole suite, since the tests only draw with it. No test here
    // may unload it or change its pictures.
    static void SetUpTestSuite()
    {
        test_screen_open();
        osk_unload();
        dir = tmp_dir_make("osk-draw");
        ASSERT_EQ(mkdir((dir + "/graphics").c_str(), 0755), 0);
        make_skin(dir + "/graphics/default");
        std::string base = dir + "/graphics/";
        ASSERT_EQ(skin_scan(base.c_str()), 1);
        char failed[OSK_PATH_SIZE];
        ASSERT_EQ(osk_load_skin(base.c_str(), failed, sizeof failed), 0) << failed;
    }
    static void TearDownTestSuite()
    {
        osk_unload();
        tmp_dir_remove(dir);
    }
    uint32_t bg = 0;
    void SetUp() override
    {
        // Stops a test early if the suite's loading failed, before drawing could use images that
        // are not there.
        ASSERT_EQ(osk_loaded, 1);
        bg = map_rgb(255, 0, 255);
        fill_screen(bg);
        osk_init(screen);
        // From its starting place at (170, 90) this puts the keyboard's corner at (150, 70). It
        // covers x 150 to 299 and y 70 to 219, the numbers used throughout these tests.
        osk_move(-20, -20);
    }
    static uint32_t at(int x, int y)
    {
        return *pixel_at(x, y);
    }
    // Whether every pixel of the square shows the same value.
    static bool square_is(uint32_t value)
    {
        for (int y = 70; y < 220; y++)
            for (int x = 150; x < 300; x++)
                if (at(x, y) != value)
                    return false;
        return true;
    }
    // Checks the ring of pixels directly around the square, with each side running 10 pixels past
    // the corners. Drawing that is one pixel too wide or misplaced shows up here.
    void expect_outside_untouched()
    {
        for (int x = 140; x < 310; x++) {
            EXPECT_EQ(at(x, 69), bg) << x;
            EXPECT_EQ(at(x, 220), bg) << x;
        }
        for (int y = 60; y < 230; y++) {
            EXPECT_EQ(at(149, y), bg) << y;
            EXPECT_EQ(at(300, y), bg) << y;
        }
    }
};
std::string OskDraw::dir;

TEST_F(OskDraw, Placement)
{
    osk_init(screen);
    EXPECT_EQ(osk_x, 170);
    EXPECT_EQ(osk_y, 90);
    osk_move(-20, -20);
    EXPECT_EQ(osk_x, 150);
    EXPECT_EQ(osk_y, 70);
    // The offset counts from the starting place and not from the current one: after (-20, -20), an
    // offset of (0, 0) returns to (170, 90).
    osk_move(0, 0);
    EXPECT_EQ(osk_x, 170);
    EXPECT_EQ(osk_y, 90);
}

TEST_F(OskDraw, SeeThroughAtRestDrawsOnlyTheSeeThroughFace)
{
    for (int m = 0; m < OSK_MODES; m++) {
        fill_screen(bg);
        osk_mode = m;
        // Cell (1, 1) is the centre, the resting position. With see-through drawing it gets no
        // highlight, so the whole square must have one colour.
        osk_col = osk_row = 1;
        osk_draw(1);
        EXPECT_TRUE(square_is(expected_pixel(3 * m + 1, 9))) << "mode " << m;
        expect_outside_untouched();
    }
}

TEST_F(OskDraw, OpaqueAtRestShowsTheCentreHighlight)
{
    for (int m = 0; m < OSK_MODES; m++) {
        fill_screen(bg);
        osk_mode = m;
        osk_col = osk_row = 1;
        osk_draw(0);
        uint32_t face = expected_pixel(3 * m, 9);
        // The centre is picture 1 + 3 * 1 = 4 of the sheet. It is drawn 43 pixels in from the
        // corner, so it covers x 193 to 256 and y 113 to 176; the points below test both sides of
        // that edge.
        uint32_t mark = expected_pixel(3 * m + 2, 4);
        EXPECT_EQ(at(150, 70), face);
        EXPECT_EQ(at(299, 219), face);
        EXPECT_EQ(at(192, 112), face);
        EXPECT_EQ(at(193, 113), mark);
        EXPECT_EQ(at(256, 176), mark);
        EXPECT_EQ(at(257, 177), face);
        expect_outside_untouched();
    }
}

TEST_F(OskDraw, PointedCellShowsSeeThroughFaceAndItsHighlight)
{
    for (int see_through = 0; see_through < 2; see_through++)
        for (int m = 0; m < OSK_MODES; m++)
            for (int row = 0; row < 3; row++)
                for (int col = 0; col < 3; col++) {
                    // The centre is the one cell whose picture depends on see_through, and the two
                    // tests above cover it. For the other cells both values must give the same
                    // result.
                    if (row == 1 && col == 1)
                        continue;
                    fill_screen(bg);
                    osk_mode = m;
                    osk_col = col;
                    osk_row = row;
                    osk_draw(see_through);
                    uint32_t face = expected_pixel(3 * m + 1, 9);
                    uint32_t mark = expected_pixel(3 * m + 2, col + 3 * row);
                    // Highlights are 64 wide but only 43 apart, so neighbouring positions overlap.
                    // The last one ends exactly at the keyboard's edge: 2 * 43 + 64 = 150.
                    int x = 150 + 43 * col, y = 70 + 43 * row;
                    SCOPED_TRACE(testing::Message() << "mode " << m << " cell " << col << "," << row
                                                    << " see-through " << see_through);
                    EXPECT_EQ(at(x, y), mark);
                    EXPECT_EQ(at(x + 63, y + 63), mark);
                    // The neighbouring pixel is taken on a side that is still on the keyboard. In
                    // column 2 the highlight reaches x 299, so the pixel to its left, 235, is
                    // tested instead of 300.
                    EXPECT_EQ(at(col == 2 ? x - 1 : x + 64, y), face);
                    EXPECT_EQ(at(x, row == 2 ? y - 1 : y + 64), face);
                    // A corner that the highlight cannot reach. Column 0 ends at x 213, so 299 is
                    // free; columns 1 and 2 start at 193 or later, so 150 is free.
                    EXPECT_EQ(at(col == 0 ? 299 : 150, row == 0 ? 219 : 70), face);
                    expect_outside_untouched();
                }
    // The documented case: cell (2, 0) is the sheet part (128, 0) at (236, 70).
    osk_mode = 0;
    osk_col = 2;
    osk_row = 0;
    osk_draw(1);
    EXPECT_EQ(at(236, 70), expected_pixel(2, 2));
    EXPECT_EQ(at(235, 70), expected_pixel(1, 9));
}

TEST_F(OskDraw, SeeThroughFaceBlendsOverTheScreen)
{
    // Half-transparent white over black gives a grey in between.
    std::vector<unsigned char> px(150 * 150 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = 128;
    }
    std::string path = dir + "/half.png";
    ASSERT_TRUE(write_png(path, 150, 150, 4, px));
    SDL_Surface* half = IMG_Load(path.c_str());
    ASSERT_NE(half, nullptr);
    fill_screen(map_rgb(0, 0, 0));
    // The target position (0, 0) is relative to the keyboard's corner, so the picture lands at
    // (150, 70). The test owns this surface and frees it itself.
    osk_blit(half, 0, 0, 0, 0, half->w, half->h);
    unsigned grey = rgb565_to_rgb(at(200, 100));
    // Full white at alpha 128 over black comes to about 0x80. The wide range leaves room for
    // rounding in the blend and in RGB565, yet excludes both plain black and plain white.
    EXPECT_GT(grey & 0xFF, 0x60u);
    EXPECT_LT(grey & 0xFF, 0xA0u);
    EXPECT_EQ(at(149, 100), map_rgb(0, 0, 0));
    SDL_FreeSurface(half);
}

// A small target inside a guarded buffer: nothing may land in the guard.
TEST_F(OskDraw, NeverWritesOutsideTheTarget)
{
    // P is the row length in pixels including both guard strips: 40 + 2 * 8 = 56. The buffer has
    // 46 rows, of which the middle 30 belong to the target.
    const int W = 40, H = 30, G = 8, P = W + 2 * G;
    const uint16_t guard = 0x5A5A, clear = 0x0000;
    std::vector<uint16_t> buf((size_t)P * (H + 2 * G), guard);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            buf[(size_t)(y + G) * P + x + G] = clear;
    SDL_Surface* small =
        SDL_CreateRGBSurfaceFrom(&buf[(size_t)G * P + G], W, H, 16, P * 2, screen->format->Rmask,
                                 screen->format->Gmask, screen->format->Bmask, 0);
    ASSERT_NE(small, nullptr);
    auto guard_intact = [&] {
        for (int y = 0; y < H + 2 * G; y++)
            for (int x = 0; x < P; x++) {
                bool inside = y >= G && y < G + H && x >= G && x < G + W;
                if (!inside && buf[(size_t)y * P + x] != guard)
                    return false;
            }
        return true;
    };
    auto inside_clear = [&] {
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (buf[(size_t)(y + G) * P + x + G] != clear)
                    return false;
        return true;
    };
    osk_target = small;
    struct place {
        int x, y;
        bool visible;
    };
    // At -149 the keyboard's last column, 149, falls on column 0 and just shows; at -150 it is
    // gone. Positions such as 65536 + 2 would become 2 if cut to 16 bits, and the keyboard would
    // wrongly appear.
    const place places[] = {
        {-100, -100, true},     {-149, -149, true},  {-150, 0, false},      {W - 1, H - 1, true},
        {W, 0, false},          {10, 5, true},       {65536 + 2, 3, false}, {3, 65536 + 2, false},
        {-65536 + 2, 3, false}, {-200000, 0, false}, {200000, 0, false},
    };
    for (const place& p : places)
        for (int cell = 0; cell < 9; cell++)
            for (int see_through = 0; see_through < 2; see_through++) {
                // The guard is refilled as well, so damage from one draw is not reported again for
                // the following ones.
                std::fill(buf.begin(), buf.end(), guard);
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++)
                        buf[(size_t)(y + G) * P + x + G] = clear;
                osk_x = p.x;
                osk_y = p.y;
                osk_col = cell % 3;
                osk_row = cell / 3;
                osk_mode = 0;
                osk_draw(see_through);
                EXPECT_TRUE(guard_intact()) << p.x << "," << p.y << " cell " << cell;
                // Guards against clipping too much as well as too little: a keyboard that overlaps
                // the target by one pixel must still change it.
                EXPECT_EQ(!inside_clear(), p.visible) << p.x << "," << p.y << " cell " << cell;
            }
    // Odd source rectangles are clipped to the image, too.
    osk_x = 0;
    osk_y = 0;
    // The sheet is 192 x 192. These rectangles overhang it on all sides, leave only 12 x 12 pixels
    // of it, have a negative width, and start past its right edge.
    const int rects[][4] = {{-50, -50, 400, 400}, {180, 180, 100, 100}, {0, 0, -5, 20}, {300, 0, 10, 10}};
    for (const auto& r : rects) {
        osk_blit(osk_images[2], 0, 0, r[0], r[1], r[2], r[3]);
        EXPECT_TRUE(guard_intact()) << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
    }
    // Clipping on the left keeps the right part of the picture.
    osk_x = -100;
    osk_y = -60;
    osk_blit(osk_images[2], 0, 0, 0, 0, 192, 192);
    auto target_at = [&](int x, int y) { return buf[(size_t)(y + G) * P + x + G]; };
    EXPECT_EQ(target_at(0, 0), expected_pixel(2, 1));  // sheet (100, 60)
    EXPECT_EQ(target_at(27, 3), expected_pixel(2, 1)); // sheet (127, 63)
    EXPECT_EQ(target_at(28, 3), expected_pixel(2, 2)); // sheet (128, 63)
    EXPECT_EQ(target_at(28, 4), expected_pixel(2, 5)); // sheet (128, 64)
    EXPECT_EQ(target_at(39, 29), expected_pixel(2, 5));
    EXPECT_TRUE(guard_intact());
    // The global target has to leave the small surface before that is freed, or it would point at
    // released memory.
    osk_target = screen;
    SDL_FreeSurface(small);
}

} // namespace

namespace {

// The skin the build draws for the program: all 18 pictures load, with the
// sizes drawing relies on, and each face shows a character exactly where
// the layout has one.
TEST(DefaultSkin, PicturesMatchTheLayout)
{
    test_screen_open();
    // The drawing tests use a skin of their own, so whatever is loaded is dropped before the
    // staged one is read.
    osk_unload();
    std::string base = std::string(IQ_STAGE_DIR) + "/graphics/";
    ASSERT_GE(skin_scan(base.c_str()), 1);
    ASSERT_EQ(std::string(skin_names[skin_index]), "default/");
    char failed[OSK_PATH_SIZE] = "";
    ASSERT_EQ(osk_load_skin(base.c_str(), failed, sizeof failed), 0) << failed;
    for (int m = 0; m < OSK_MODES; m++) {
        // The opaque face stays an SDL surface; the see-through face and the
        // sheet have alpha and are kept converted for the screen only.
        SDL_Surface* opaque = osk_images[3 * m];
        const blend_picture* see_through = osk_blends[3 * m + 1];
        const blend_picture* sheet = osk_blends[3 * m + 2];
        ASSERT_NE(opaque, nullptr) << "mode " << m;
        ASSERT_NE(see_through, nullptr) << "mode " << m;
        ASSERT_NE(sheet, nullptr) << "mode " << m;
        EXPECT_EQ(osk_blends[3 * m], nullptr) << "mode " << m;
        EXPECT_EQ(osk_images[3 * m + 1], nullptr) << "mode " << m;
        EXPECT_EQ(osk_images[3 * m + 2], nullptr) << "mode " << m;
        EXPECT_EQ(opaque->w, 150);
        EXPECT_EQ(opaque->h, 150);
        // No alpha mask means that the face was loaded without transparency.
        EXPECT_EQ(opaque->format->Amask, 0u) << "mode " << m;
        EXPECT_EQ(see_through->w, 150);
        EXPECT_EQ(see_through->h, 150);
        EXPECT_EQ(sheet->w, 192);
        EXPECT_EQ(sheet->h, 192);
        // Bright ink inside a slot's tap zone of the opaque face.
        auto has_ink = [&](int x0, int y0, int w, int h) {
            SDL_LockSurface(opaque);
            bool ink = false;
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++) {
                    Uint8* p = (Uint8*)opaque->pixels + y * opaque->pitch + x * opaque->format->BytesPerPixel;
                    // The pixel may be shorter than four bytes, so the rest of the value must
                    // start as zero. SDL_GetRGB then decodes it by the surface's own format.
                    Uint32 v = 0;
                    std::memcpy(&v, p, opaque->format->BytesPerPixel);
                    Uint8 r, g, b;
                    SDL_GetRGB(v, opaque->format, &r, &g, &b);
                    // The brightest sum is 765. A grey of 150 in each channel gives exactly 450
                    // and does not count as ink, so the background of a key has to stay at or
                    // below that.
                    ink = ink || r + g + b > 450;
                }
            SDL_UnlockSurface(opaque);
            return ink;
        };
        // Tap bands of a cell: offsets 0-16, 17-33, 34-49.
        const int band_start[3] = {0, 17, 34}, band_size[3] = {17, 17, 16};
        // Slots 0 to 3 sit at the top, left, bottom and right of a cell. Slot 3 of row 0, column 2
        // is searched at x 134 to 149 and y 17 to 33.
        const int band_x[4] = {1, 0, 1, 2}, band_y[4] = {0, 1, 2, 1};
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++)
                for (int slot = 0; slot < 4; slot++) {
                    int code = osk_layout[m][row][col][slot];
                    // A code counts as shown if it has a command label or is a space or above. The
                    // comparison works both ways: a missing character fails, and so does ink in a
                    // slot that should be empty.
                    bool shown = command_label(code) != nullptr || code >= ' ';
                    int bx = band_x[slot], by = band_y[slot];
                    EXPECT_EQ(has_ink(col * 50 + band_start[bx], row * 50 + band_start[by], band_size[bx],
                                      band_size[by]),
                              shown)
                        << "mode " << m << " cell " << row << "," << col << " slot " << slot;
                }
    }
    osk_unload();
}

} // namespace
