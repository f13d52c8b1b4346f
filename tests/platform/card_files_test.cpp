// pad.map and touch.cal by a table of files: each is written into a
// temporary program folder and loaded as the program loads it, and gives
// either its map (or calibration) or the built-in table with the bad line.
#include "platform/buttons.h"
#include "platform/card_files.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <ostream>
#include <string>

namespace {

// A fresh program folder for each case.
class CardDir : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = tmp_dir_make("card");
    }
    void TearDown() override
    {
        tmp_dir_remove(dir);
    }
    std::string dir;
};

// One pad.map and what loading it gives.
struct pad_map_case {
    const char* name;    // what the case shows
    const char* text;    // the file, null for no file
    int result;          // a card_file_result
    int bad_line;        // the first bad line, 0 when none
    const char* buttons; // "BUTTON=BIT ..." of the map in force (all 32 bits, unnamed ones none)
};

// This is compared as a whole with what describe writes, so the buttons must stand in joy_buttons
// order. Bits 19 to 31 do not appear and must carry no button.
const char* const BUILTIN =
    "UP=0 UPLEFT=1 LEFT=2 DOWNLEFT=3 DOWN=4 DOWNRIGHT=5 RIGHT=6 UPRIGHT=7 MENU=8 SELECT=9 "
    "L=10 R=11 A=12 B=13 X=14 Y=15 VOLUP=16 VOLDOWN=17 CLICK=18";

// A good file replaces the whole table: with only A and B given, no other button has a bit. One
// bad line discards everything, including the good lines before it. A file that names no button is
// reported at the line after its last, so two comment or blank lines give 3 and an empty file
// gives 1.
const pad_map_case pad_cases[] = {
    {"missing", nullptr, CARD_FILE_MISSING, 0, BUILTIN},
    {"a_and_b_swapped_the_rest_none", "A = 13\nB = 12\n", CARD_FILE_OK, 0, "A=13 B=12"},
    {"comments_blanks_case_and_cr_lf", "# mine\r\n\r\n  menu=8\t\r\nSELECT =  31\r\n", CARD_FILE_OK, 0,
     "MENU=8 SELECT=31"},
    {"no_line_end_at_the_end", "X = 0", CARD_FILE_OK, 0, "X=0"},
    {"empty", "", CARD_FILE_BAD, 1, BUILTIN},
    {"only_comments", "# nothing\n\n", CARD_FILE_BAD, 3, BUILTIN},
    {"unknown_name", "A = 1\nSTART = 2\n", CARD_FILE_BAD, 2, BUILTIN},
    {"a_number_as_the_name", "12 = 12\n", CARD_FILE_BAD, 1, BUILTIN},
    {"bit_past_the_bitmap", "A = 32\n", CARD_FILE_BAD, 1, BUILTIN},
    {"negative_bit", "A = -1\n", CARD_FILE_BAD, 1, BUILTIN},
    {"not_a_number", "A = twelve\n", CARD_FILE_BAD, 1, BUILTIN},
    {"number_with_trailing_junk", "A = 12x\n", CARD_FILE_BAD, 1, BUILTIN},
    {"two_numbers", "A = 12 13\n", CARD_FILE_BAD, 1, BUILTIN},
    {"no_number", "A =\n", CARD_FILE_BAD, 1, BUILTIN},
    {"no_equals_sign", "A 12\n", CARD_FILE_BAD, 1, BUILTIN},
    {"huge_number", "A = 99999999999999999999\n", CARD_FILE_BAD, 1, BUILTIN},
    {"button_twice", "A = 12\nB = 13\na = 14\n", CARD_FILE_BAD, 3, BUILTIN},
    {"bit_twice", "A = 12\nB = 12\n", CARD_FILE_BAD, 2, BUILTIN},
    {"long_comment_line",
     "A = 12\n#23456789012345678901234567890123456789012345678901234567890123456789012345678901\n",
     CARD_FILE_BAD, 2, BUILTIN},
    {"longest_line_allowed",
     "A =                                                                           12\n", CARD_FILE_OK, 0,
     "A=12"},
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const pad_map_case& c, std::ostream* out)
{
    *out << c.name;
}

// Buttons are the outer loop, so the text follows button order and not bit order: "A=13 B=12"
// although bit 12 comes first. A button on two bits would be listed twice.
std::string describe(const pad_map& m)
{
    std::string s;
    for (int button = 0; button < JOY_COUNT; button++)
        for (int bit = 0; bit < PAD_MAP_BITS; bit++)
            if (m.button[bit] == button)
                s += std::string(s.empty() ? "" : " ") + joy_buttons[button].name + "=" + std::to_string(bit);
    return s;
}

class PadMapFile : public CardDir, public ::testing::WithParamInterface<pad_map_case> {};

TEST_P(PadMapFile, GivesItsMapOrTheBuiltInTable)
{
    const pad_map_case& c = GetParam();
    std::string path = dir + "/pad.map";
    if (c.text) {
        ASSERT_TRUE(file_write(path, c.text));
    }
    pad_map m;
    std::memset(&m, 0x55, sizeof m);
    int bad = -7;
    EXPECT_EQ(pad_map_load(path.c_str(), m, bad), c.result);
    EXPECT_EQ(bad, c.bad_line);
    EXPECT_EQ(describe(m), c.buttons);
}

INSTANTIATE_TEST_SUITE_P(Files, PadMapFile, ::testing::ValuesIn(pad_cases));

TEST_F(CardDir, PadMapLongerThanItsLimitOrUnreadableIsBad)
{
    std::string path = dir + "/pad.map";
    std::string big;
    // At 14 bytes a line the filler ends at 358 lines, 5012 bytes. Each line is good by itself, so
    // the refusal can only come from the total length.
    while (big.size() < 5000)
        big += "# filler line\n";
    ASSERT_TRUE(file_write(path, "A = 12\n" + big));
    pad_map m;
    int bad = 0;
    EXPECT_EQ(pad_map_load(path.c_str(), m, bad), CARD_FILE_BAD);
    EXPECT_EQ(describe(m), BUILTIN);
    // A directory where the file should be cannot be read.
    std::string as_dir = dir + "/d.map";
    ASSERT_EQ(mkdir(as_dir.c_str(), 0755), 0);
    // On Linux a directory can be opened for reading and fails only at the read. Something is
    // there, so the result is bad and not missing.
    EXPECT_EQ(pad_map_load(as_dir.c_str(), m, bad), CARD_FILE_BAD);
}

TEST_F(CardDir, PadMapWrittenReadsBackTheSame)
{
    pad_map m;
    // -1 marks a bit without a button. The map starts uninitialised, so every bit needs a value
    // before the three below are set, two of them at the ends of the range, 0 and 31.
    for (signed char& b : m.button)
        b = -1;
    m.button[31] = JOY_A;
    m.button[0] = JOY_CLICK;
    m.button[7] = JOY_UP;
    char text[1024];
    int len = pad_map_format(m, text, sizeof text);
    ASSERT_GT(len, 0);
    std::string path = dir + "/pad.map";
    ASSERT_EQ(card_file_write(path.c_str(), text, (size_t)len), 0);
    EXPECT_EQ(file_read(path), std::string(text, (size_t)len));
    // A successful write must leave no temporary file beside the real one.
    EXPECT_FALSE(file_exists(path + ".tmp"));
    pad_map back;
    int bad = 0;
    ASSERT_EQ(pad_map_load(path.c_str(), back, bad), CARD_FILE_OK);
    EXPECT_EQ(describe(back), "UP=7 A=31 CLICK=0");
    // A buffer too small for the lines is refused rather than cut.
    EXPECT_EQ(pad_map_format(m, text, len), -1);
}

// One touch.cal and what loading it gives.
struct touch_cal_case {
    const char* name;             // what the case shows
    const char* text;             // the file, null for no file
    int result;                   // a card_file_result
    int bad_line;                 // the first bad line, 0 when none
    int left, right, top, bottom; // the values when read
};

// An axis may run backwards, as 300 to -300 does, but its two ends must differ. That check and the
// one for a missing edge need the whole file, so they report the line after the last: 5 for four
// lines, 4 for three. 2147483648 is one more than a 32-bit int holds. The zeros in the failing
// rows are not compared with anything.
const touch_cal_case cal_cases[] = {
    {"missing", nullptr, CARD_FILE_MISSING, 0, 0, 0, 0, 0},
    {"good", "LEFT = 100\nRIGHT = 3290\nTOP = 2390\nBOTTOM = 0\n", CARD_FILE_OK, 0, 100, 3290, 2390, 0},
    {"any_order_case_and_negatives", "# cal\nbottom=-5\nTop = 40\nright = -300\nleft = 300", CARD_FILE_OK, 0,
     300, -300, 40, -5},
    {"empty", "", CARD_FILE_BAD, 1, 0, 0, 0, 0},
    {"one_edge_missing", "LEFT = 1\nRIGHT = 2\nTOP = 3\n", CARD_FILE_BAD, 4, 0, 0, 0, 0},
    {"edge_twice", "LEFT = 1\nLEFT = 2\nRIGHT = 2\nTOP = 3\nBOTTOM = 4\n", CARD_FILE_BAD, 2, 0, 0, 0, 0},
    {"unknown_name", "LEFT = 1\nRIGHT = 2\nMIDDLE = 3\nTOP = 3\nBOTTOM = 4\n", CARD_FILE_BAD, 3, 0, 0, 0, 0},
    {"not_a_number", "LEFT = 1\nRIGHT = 2.5\nTOP = 3\nBOTTOM = 4\n", CARD_FILE_BAD, 2, 0, 0, 0, 0},
    {"past_an_int", "LEFT = 1\nRIGHT = 2147483648\nTOP = 3\nBOTTOM = 4\n", CARD_FILE_BAD, 2, 0, 0, 0, 0},
    {"no_width", "LEFT = 7\nRIGHT = 7\nTOP = 3\nBOTTOM = 4\n", CARD_FILE_BAD, 5, 0, 0, 0, 0},
    {"no_height", "LEFT = 1\nRIGHT = 2\nTOP = 4\nBOTTOM = 4\n", CARD_FILE_BAD, 5, 0, 0, 0, 0},
    {"long_line",
     "LEFT = 1\nRIGHT = 2\nTOP = 3\nBOTTOM = 4                                                               "
     "                 \n",
     CARD_FILE_BAD, 4, 0, 0, 0, 0},
};

void PrintTo(const touch_cal_case& c, std::ostream* out)
{
    *out << c.name;
}

class TouchCalFile : public CardDir, public ::testing::WithParamInterface<touch_cal_case> {};

TEST_P(TouchCalFile, GivesItsValuesOrNone)
{
    const touch_cal_case& c = GetParam();
    std::string path = dir + "/touch.cal";
    if (c.text) {
        ASSERT_TRUE(file_write(path, c.text));
    }
    // Unlike the pad map, a calibration has no built-in table to fall back on: unless the file is
    // good, the caller's values must stay as they were. Four different numbers make a partial
    // write or a swapped edge show up.
    const touch_cal untouched = {11, 22, 33, 44};
    touch_cal got = untouched;
    int bad = -7;
    EXPECT_EQ(touch_cal_load(path.c_str(), got, bad), c.result);
    EXPECT_EQ(bad, c.bad_line);
    touch_cal want = c.result == CARD_FILE_OK ? touch_cal{c.left, c.right, c.top, c.bottom} : untouched;
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.bottom, want.bottom);
}

INSTANTIATE_TEST_SUITE_P(Files, TouchCalFile, ::testing::ValuesIn(cal_cases));

TEST_F(CardDir, TouchCalWrittenReadsBackTheSame)
{
    // LEFT is above RIGHT and TOP is negative, so both the direction of an axis and the sign have
    // to survive the round trip.
    const touch_cal c = {3900, 150, -20, 4095};
    char text[256];
    int len = touch_cal_format(c, text, sizeof text);
    ASSERT_GT(len, 0);
    std::string path = dir + "/touch.cal";
    ASSERT_EQ(card_file_write(path.c_str(), text, (size_t)len), 0);
    touch_cal back = {};
    int bad = 0;
    ASSERT_EQ(touch_cal_load(path.c_str(), back, bad), CARD_FILE_OK);
    EXPECT_EQ(back.left, 3900);
    EXPECT_EQ(back.right, 150);
    EXPECT_EQ(back.top, -20);
    EXPECT_EQ(back.bottom, 4095);
}

} // namespace
