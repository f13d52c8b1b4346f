// Completion: dictionary files good and damaged, the document's and the
// personal words, ranking, ties and case, the word being typed.
#include "words/complete.h"
#include "words/dictionary.h"
#include "words/doc_words.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A dictionary file's bytes from (class, word) records, in the order given.
std::string dic(const std::vector<std::pair<int, std::string>>& records)
{
    std::string s = DICT_MAGIC;
    for (const auto& r : records)
        s += std::string(1, (char)r.first) + r.second + "\n";
    return s;
}

int load(const std::string& bytes)
{
    return dict_load_bytes((const unsigned char*)bytes.data(), (long long)bytes.size());
}

// The suggestions for a typed part, joined by spaces.
std::string suggest(const std::string& typed, int sentence_start = 0, int max = 5)
{
    complete_item items[COMPLETE_MAX];
    int n =
        complete_lookup((const unsigned char*)typed.data(), (int)typed.size(), sentence_start, max, items);
    std::string s;
    for (int i = 0; i < n; i++)
        s += (i ? " " : "") + std::string((const char*)items[i].text, (size_t)items[i].len);
    return s;
}

void add_words(const std::string& text)
{
    int start = 1;
    doc_words_scan((const unsigned char*)text.data(), (int)text.size(), &start);
}

struct Words : ::testing::Test {
    void SetUp() override
    {
        doc_words_clear();
        // Frequent "the", "that", "this", "then"; ties at 50; a word with its
        // own capital; accented and apostrophe words; a rare word. In
        // folded order, as the converter writes them.
        std::string s = dic({{60, "don't"},
                             {40, "done"},
                             {90, "Linux"},
                             {50, "tab"},
                             {50, "tan"},
                             {50, "tea"},
                             {180, "that"},
                             {200, "the"},
                             {120, "then"},
                             {30, "theorem"},
                             {170, "this"},
                             {5, "thwack"},
                             {20, "\xe9p\xe9"
                                  "e"},
                             {65, "\xe9tude"},
                             {70, "\xe9t\xe9"}});
        ASSERT_EQ(load(s), 0);
    }
    void TearDown() override
    {
        dict_clear();
        doc_words_clear();
    }
};

TEST_F(Words, RanksCasesAndLeavesOutTheTypedWord)
{
    const struct {
        const char* typed;
        int sentence_start;
        int max;
        const char* want;
    } cases[] = {
        {"th", 0, 3, "the that this"}, // by frequency class
        {"th", 0, 5, "the that this then theorem"},
        {"t", 0, 5, "the that this then tab"}, // tab, tan, tea tie at 50: shortest, then order
        {"ta", 0, 5, "tab tan"},
        {"the", 0, 5, "then theorem"}, // never the typed word itself
        {"THE", 0, 5, "THEN THEOREM"}, // two capitals typed: all capitals
        {"Th", 0, 3, "The That This"}, // a typed capital
        {"th", 1, 3, "The That This"}, // a sentence start
        {"li", 0, 3, "Linux"},         // the word's own capital stays
        {"LI", 0, 3, "LINUX"},
        {"\xe9t", 0, 3, "\xe9t\xe9 \xe9tude"},
        {"\xc9t", 0, 3, "\xc9t\xe9 \xc9tude"}, // capital E acute folds to small
        {"\xc9T", 0, 3, "\xc9T\xc9 \xc9TUDE"},
        {"\xe9", 0, 5,
         "\xe9t\xe9 \xe9tude \xe9p\xe9"
         "e"},
        {"don'", 0, 3, "don't"}, // an apostrophe inside
        {"do", 0, 3, "don't done"},
        {"x", 0, 3, ""},
        {"th", 0, 0, ""}, // completion off
        {"this", 0, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggest(c.typed, c.sentence_start, c.max), c.want)
            << c.typed << " start " << c.sentence_start;
}

TEST_F(Words, DocumentWordsRankAboveRareDictionaryWords)
{
    EXPECT_EQ(suggest("the", 0, 3), "then theorem");
    add_words("The thwack of the thingamajig at the theatre. Thingamajig again!");
    // Seen once, a word of the document ties with a middling dictionary word
    // (the shorter first) and passes the rare ones; seen twice, it passes
    // the middling ones too.
    EXPECT_EQ(suggest("the", 0, 3), "then theatre theorem");
    EXPECT_EQ(suggest("thw", 0, 3), "thwack");
    EXPECT_EQ(suggest("th", 0, 5), "the that this thingamajig then");
    // Written with a capital only at a sentence start: kept in small letters.
    EXPECT_EQ(suggest("thing", 0, 3), "thingamajig");
    // New or Load forget the document's words.
    doc_words_reset();
    EXPECT_EQ(suggest("th", 0, 5), "the that this then theorem");
    EXPECT_EQ(suggest("thing", 0, 3), "");
}

TEST_F(Words, DocumentKeepsTheFormWithFewestCapitals)
{
    add_words("Once NASA said. And nasa. Then InkQuill. InkQuill again, LaTeX and Latex.");
    EXPECT_EQ(suggest("nas", 0, 3), "nasa");
    EXPECT_EQ(suggest("ink", 0, 3), "InkQuill");
    EXPECT_EQ(suggest("lat", 0, 3), "Latex");
    EXPECT_EQ(suggest("onc", 0, 3), "once");
    // Single letters are not worth completing; over-long words are not words.
    add_words(std::string("q ") + std::string(32, 'q') + " qq");
    EXPECT_EQ(suggest("q", 0, 3), "qq");
}

TEST_F(Words, TableHoldsAtMostItsLimitOfDistinctWords)
{
    std::string text;
    for (int i = 0; i < DOC_WORDS_MAX + 10; i++) {
        text += "w";
        for (int n = i; n > 0 || text.back() == 'w'; n /= 26)
            text += (char)('a' + n % 26);
        text += " ";
    }
    add_words(text);
    EXPECT_EQ(doc_words_count(), DOC_WORDS_MAX);
    // The words already in the table are still counted.
    add_words("wa wa");
    int lo, hi;
    doc_words_prefix_range((const unsigned char*)"wa", 2, &lo, &hi);
    ASSERT_LT(lo, hi);
    EXPECT_EQ(doc_words_at(lo)->count, 3);
}

TEST_F(Words, PersonalWordsAreReadAndSurviveNew)
{
    std::string dir = tmp_dir_make("words");
    std::string path = dir + "/user.txt";
    // CR LF line ends, blanks around words, a line that is not a word.
    ASSERT_TRUE(file_write(path, "  thimblerig \r\nInkQuill\n2nd\n\xe9t\xe9gie\n"));
    ASSERT_EQ(doc_words_load_personal(path.c_str()), 0);
    EXPECT_EQ(suggest("thi", 0, 3), "this thimblerig");
    EXPECT_EQ(suggest("ink", 0, 3), "InkQuill");
    EXPECT_EQ(suggest("\xe9t\xe9", 0, 3), "\xe9t\xe9gie");
    doc_words_reset();
    EXPECT_EQ(suggest("thi", 0, 3), "this thimblerig");
    EXPECT_EQ(doc_words_load_personal((dir + "/missing.txt").c_str()), 1);
    tmp_dir_remove(dir);
}

TEST(WordsDictionary, RefusesDamagedFilesWhole)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"magic only part", std::string(DICT_MAGIC).substr(0, 5)},
        {"wrong magic", "IQDIC2\n" + dic({{5, "a"}}).substr(7)},
        {"class zero", dic({{0, "abc"}})},
        {"not sorted", dic({{5, "b"}, {5, "a"}})},
        {"same folded word twice", dic({{5, "Abc"}, {5, "abc"}})},
        {"empty word", dic({{5, ""}})},
        {"no final newline", dic({{5, "abc"}}).substr(0, dic({{5, "abc"}}).size() - 1)},
        {"word of 32 letters", dic({{5, std::string(32, 'a')}})},
        {"apostrophe first", dic({{5, "'tis"}})},
        {"apostrophe last", dic({{5, "dogs'"}})},
        {"two apostrophes", dic({{5, "o''k"}})},
        {"a digit", dic({{5, "a1"}})},
        {"a space", dic({{5, "a b"}})},
        {"a division sign", dic({{5, "a\xf7"}})},
        {"too big", std::string(DICT_MAGIC) + std::string(DICT_MAX_BYTES, 'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(dic({{9, "kept"}})), 0);
        EXPECT_EQ(load(c.bytes), 1) << c.what;
        EXPECT_EQ(dict_count(), 0) << c.what;
        EXPECT_EQ(suggest("a"), "") << c.what;
    }
    // The limits themselves are sound.
    EXPECT_EQ(load(dic({{255, std::string(31, 'a')}, {1, "b'c"}, {7, "\xff"}})), 0);
    EXPECT_EQ(dict_count(), 3);
    EXPECT_EQ(dict_load("/nonexistent/en.dic"), 1);
    dict_clear();
}

TEST(WordsDictionary, OneLetterPrefixesAreAnsweredAsLongerOnes)
{
    // The best of each first letter are worked out when the file is read:
    // the same order, the one-letter word itself left out, any case typed.
    doc_words_clear();
    ASSERT_EQ(load(dic({{90, "a"},
                        {50, "able"},
                        {70, "an"},
                        {80, "and"},
                        {70, "as"},
                        {20, "b"},
                        {60, "be"},
                        {40, "\xe0"},
                        {30, "\xe0la"}})),
              0);
    const struct {
        const char* typed;
        int max;
        const char* want;
    } cases[] = {
        {"a", 5, "and an as able"},
        {"a", 2, "and an"},
        {"A", 3, "And An As"},
        {"ab", 3, "able"},
        {"b", 3, "be"},
        {"\xc0", 3, "\xc0la"},
        {"c", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggest(c.typed, 0, c.max), c.want) << c.typed << " " << c.max;
    dict_clear();
}

TEST(WordsTyping, FindsTheWordBeingTyped)
{
    const struct {
        const char* line;
        int col;
        int start; // -1: no word
        int len;
    } cases[] = {
        {"hello wor", 9, 6, 3},
        {"hello wor", 6, -1, 0},   // after a space
        {"hello world", 8, -1, 0}, // inside a word
        {"don'", 4, 0, 4},
        {"say 'qu", 7, 5, 2}, // a quote before is not part of it
        {"a''b", 4, 3, 1},
        {"\xc9t\xe9", 3, 0, 3},
        {"x aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 33, 2, 31},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 32, -1, 0}, // longer than any word completed
        {"end.", 4, -1, 0},
    };
    for (const auto& c : cases) {
        int start = -1;
        int len = complete_word_before((const unsigned char*)c.line, (int)strlen(c.line), c.col, &start);
        EXPECT_EQ(len, c.len) << c.line << " at " << c.col;
        if (c.start >= 0) {
            EXPECT_EQ(start, c.start) << c.line << " at " << c.col;
        }
    }
}

TEST(WordsTyping, TellsASentenceStart)
{
    const struct {
        const char* before;
        int start;
    } cases[] = {
        {"", 1},        {"Hi. ", 1},   {"Hi! \"", 1},   {"Why? (", 1},      {"Hi, ", 0}, {"word ", 0},
        {"Title\n", 0}, {"End.\n", 1}, {"Para\n\n", 1}, {"Para\n  \n ", 1}, {"e.g.", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(complete_sentence_start((const unsigned char*)c.before, (int)strlen(c.before)), c.start)
            << c.before;
}

} // namespace
