// The dictionary converter on a small model, and the dictionaries the build
// made from the real ones.
#include "words/complete.h"
#include "words/dictionary.h"
#include "words/doc_words.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

int run_dictgen(const std::string& model, const std::string& out)
{
    std::string cmd = std::string(IQ_DICTGEN_BIN) + " " + model + " " + out + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string record(int i)
{
    int len;
    const unsigned char* w = dict_word(i, &len);
    return std::to_string(dict_class(i)) + ":" + std::string((const char*)w, (size_t)len);
}

TEST(Dictgen, ConvertsAModelToASortedDictionary)
{
    std::string dir = tmp_dir_make("dictgen");
    // Counts before words; the bigrams after the unigrams are not words of
    // it. "The" and "the" are one word, written as the more frequent; so are
    // "World" and "world", written with fewer capitals as it is at least
    // half as frequent, but not "us" beside "US"; the UTF-8 é and ü become Latin-1;
    // a Greek word, a number, a tag and a word with a dot are dropped.
    ASSERT_TRUE(file_write(dir + "/m.lm", "\n\\data\\\nngram 1=9\n\n\\1-grams:\n"
                                          "1 <unk>\n"
                                          "100 the\n"
                                          "60 The\n"
                                          "10 caf\xc3\xa9\n"
                                          "20 \xce\xb1\xce\xb2\n"
                                          "5 M\xc3\xbcller\n"
                                          "40 don't\n"
                                          "70 World\n"
                                          "50 world\n"
                                          "90 US\n"
                                          "20 us\n"
                                          "7 1999\n"
                                          "3 e.g\n"
                                          "5 zebra\n"
                                          "\n\\2-grams:\n9 of the\n\\end\\\n"));
    ASSERT_EQ(run_dictgen(dir + "/m.lm", dir + "/m.dic"), 0);
    ASSERT_EQ(dict_load((dir + "/m.dic").c_str()), 0);
    ASSERT_EQ(dict_count(), 7);
    // Ten classes a doubling above the least frequent word's 1.
    EXPECT_EQ(record(0), "11:caf\xe9");
    EXPECT_EQ(record(1), "31:don't");
    EXPECT_EQ(record(2), "1:M\xfcller");
    EXPECT_EQ(record(3), "51:the");
    EXPECT_EQ(record(4), "44:US");
    EXPECT_EQ(record(5), "46:world");
    EXPECT_EQ(record(6), "1:zebra");

    EXPECT_EQ(run_dictgen(dir + "/missing.lm", dir + "/x.dic"), 1);
    ASSERT_TRUE(file_write(dir + "/empty.lm", "\\1-grams:\n1 <s>\n"));
    EXPECT_EQ(run_dictgen(dir + "/empty.lm", dir + "/x.dic"), 1);
    EXPECT_FALSE(file_exists(dir + "/x.dic"));
    dict_clear();
    tmp_dir_remove(dir);
}

TEST(Dictgen, BuiltDictionariesLoadAndRank)
{
    const struct {
        const char* lang;
        const char* typed;
        const char* first; // the best suggestion
    } cases[] = {
        {"en", "th", "the"},   {"en", "wh", "which"}, {"fr", "po", "pour"},
        {"de", "ni", "nicht"}, {"es", "pa", "para"},
    };
    for (const auto& c : cases) {
        doc_words_clear();
        ASSERT_EQ(dict_load((std::string(IQ_DICT_DIR) + "/" + c.lang + ".dic").c_str()), 0) << c.lang;
        EXPECT_GT(dict_count(), 20000) << c.lang;
        complete_item items[COMPLETE_MAX];
        int n = complete_lookup((const unsigned char*)c.typed, 2, 0, 3, items);
        ASSERT_EQ(n, 3) << c.lang;
        EXPECT_EQ(std::string((const char*)items[0].text, (size_t)items[0].len), c.first) << c.lang;
    }
    dict_clear();
}

} // namespace
