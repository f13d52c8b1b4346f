// dictgen MODEL OUT: converts a word-frequency model (the text form with a
// "\1-grams:" section of "COUNT WORD" lines, UTF-8) into a dictionary file
// of the program (words/dictionary.h): the words that are letters of the
// 8-bit set with inner apostrophes, one record per folded word (its most
// frequent way of writing it, or one with fewer capitals at least half as
// frequent, with the counts of all its ways), sorted, each with its
// frequency class.
#include "words/dictionary.h"
#include "words/word_chars.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// One word of the model, in the 8-bit set.
struct model_word {
    std::string text; // as written
    std::string key;  // folded
    long long count;  // occurrences
};

// UTF-8 to the 8-bit set; false when a character lies above U+00FF or the
// bytes are not UTF-8.
static bool to_latin1(const std::string& in, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < in.size(); i++) {
        unsigned char c = (unsigned char)in[i];
        if (c < 0x80) {
            out->push_back((char)c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < in.size() &&
                   ((unsigned char)in[i + 1] & 0xC0) == 0x80) {
            out->push_back((char)(((c & 0x03) << 6) | ((unsigned char)in[i + 1] & 0x3F)));
            i++;
        } else {
            return false;
        }
    }
    return true;
}

static bool is_word(const std::string& w)
{
    int len = (int)w.size();
    if (len < 1 || len > WORD_MAX)
        return false;
    for (int i = 0; i < len; i++) {
        unsigned char c = (unsigned char)w[i];
        if (word_is_letter(c))
            continue;
        if (c != '\'' || i == 0 || i == len - 1 || !word_is_letter((unsigned char)w[i + 1]))
            return false;
    }
    return true;
}

static int capitals(const std::string& w)
{
    int n = 0;
    for (char c : w)
        n += word_is_upper((unsigned char)c);
    return n;
}

// Ten classes a doubling of the count above the smallest, in integers so
// every build makes the same file: log2 from the bit length and a linear
// step within each doubling.
static int frequency_class(long long count, long long smallest)
{
    long long ratio16 = count * 16 / smallest; // 16 at the smallest count
    int bits = 0;
    while ((ratio16 >> (bits + 1)) > 0)
        bits++;
    long long base = 1LL << bits;
    int within = (int)((ratio16 - base) * 10 / base);
    int cls = 1 + (bits - 4) * 10 + within;
    return cls < 1 ? 1 : cls > 255 ? 255 : cls;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dictgen MODEL OUT\n");
        return 2;
    }
    FILE* in = std::fopen(argv[1], "r");
    if (!in) {
        std::fprintf(stderr, "dictgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<model_word> words;
    char line[512];
    bool unigrams = false;
    while (std::fgets(line, sizeof line, in)) {
        size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = 0;
        if (line[0] == '\\') {
            unigrams = std::strcmp(line, "\\1-grams:") == 0;
            continue;
        }
        if (!unigrams)
            continue;
        char* space = std::strchr(line, ' ');
        if (!space)
            continue;
        *space = 0;
        long long count = std::atoll(line);
        model_word w;
        if (count <= 0 || !to_latin1(space + 1, &w.text) || !is_word(w.text))
            continue;
        w.count = count;
        w.key = w.text;
        for (char& c : w.key)
            c = (char)word_fold((unsigned char)c);
        words.push_back(w);
    }
    std::fclose(in);
    if (words.empty()) {
        std::fprintf(stderr, "dictgen: no words in %s\n", argv[1]);
        return 1;
    }
    // One record per folded word: the most frequent way of writing it (the
    // first in byte order among equals), with the counts of all of them.
    std::sort(words.begin(), words.end(), [](const model_word& a, const model_word& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.count != b.count)
            return a.count > b.count;
        return a.text < b.text;
    });
    // Within a folded word the ways of writing it come most frequent first;
    // one with fewer capitals takes its place when it is at least half as
    // frequent ("world" beside a title's "World", but "US" beside "us").
    std::vector<model_word> merged;
    long long top = 0;
    for (const model_word& w : words) {
        if (!merged.empty() && merged.back().key == w.key) {
            model_word& m = merged.back();
            if (capitals(w.text) < capitals(m.text) && w.count * 2 >= top)
                m.text = w.text;
            m.count += w.count;
        } else {
            merged.push_back(w);
            top = w.count;
        }
    }
    long long smallest = merged[0].count;
    for (const model_word& w : merged)
        smallest = std::min(smallest, w.count);

    std::string tmp = std::string(argv[2]) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "dictgen: cannot write %s\n", tmp.c_str());
        return 1;
    }
    std::fwrite(DICT_MAGIC, 1, std::strlen(DICT_MAGIC), out);
    for (const model_word& w : merged) {
        std::fputc(frequency_class(w.count, smallest), out);
        std::fwrite(w.text.data(), 1, w.text.size(), out);
        std::fputc('\n', out);
    }
    if (std::fclose(out) != 0 || std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "dictgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
