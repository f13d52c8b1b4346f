// bench_typing [TEXT...]: what typing a text costs on the on-screen
// keyboard, in actions a character, with completion off and on. A model
// user types each text as paragraphs on the real layouts (a d-pad
// direction, a face button, L or R: one action each on the pad; a tap or a
// swipe by touch), always from the key that costs least from the page it is
// on, and with completion picks a suggestion as soon as the word it wants
// shows: VOL_DOWN (VOL_UP for the second row) with LEFT or RIGHT for a side
// column on the pad, one tap by touch. Suggestions come from the English
// dictionary and the words typed so far. Texts may be gzip-compressed.
#include "keyboard/layout.h"
#include "words/complete.h"
#include "words/dictionary.h"
#include "words/doc_words.h"
#include "words/word_chars.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <zlib.h>

namespace {

// The keyboard as the model user has it.
struct typist {
    int page;   // 0..2
    int shift;  // 0 or 1
    long pad;   // pad actions so far
    long touch; // taps and swipes so far
};

// The cost of a key at mode m, cell (row, col) from the typist's page and
// shift, on the pad and by touch.
void key_cost(const typist& t, int m, int row, int col, int* pad, int* touch)
{
    int page = m / 2;
    int shift = m % 2;
    int forward = (page - t.page + 3) % 3;
    int change_shift = shift != t.shift;
    *pad = forward + change_shift + ((row != 1 || col != 1) ? 1 : 0) + 1;
    int swipes = forward < 3 - forward ? forward : 3 - forward;
    *touch = swipes + change_shift + 1;
}

// Types one key code: the cheapest place of it from where the typist is
// (by pad cost, then touch). 0 when the keyboard has no such key.
int type_key(typist* t, int code)
{
    int best_pad = 1 << 30, best_touch = 0, best_mode = -1;
    for (int m = 0; m < OSK_MODES; m++)
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                for (int s = 0; s < 4; s++) {
                    if (osk_layout[m][r][c][s] != code)
                        continue;
                    int pad, touch;
                    key_cost(*t, m, r, c, &pad, &touch);
                    if (pad < best_pad || (pad == best_pad && touch < best_touch)) {
                        best_pad = pad;
                        best_touch = touch;
                        best_mode = m;
                    }
                }
    if (best_mode < 0)
        return 0;
    t->pad += best_pad;
    t->touch += best_touch;
    t->page = best_mode / 2;
    t->shift = best_mode % 2;
    return 1;
}

// The key code of a byte of the text.
int code_of(unsigned char c)
{
    if (c == '\n')
        return KEY_ENTER;
    if (c >= 0xA0)
        return (0xC0 | (c >> 6)) * 256 + (0x80 | (c & 0x3F));
    return c;
}

// The text as a person types it: lines joined into paragraphs, a blank line
// one line end, runs of blanks one space.
std::string paragraphs(const std::string& raw)
{
    std::string out;
    size_t i = 0;
    int newlines = 0;
    while (i < raw.size()) {
        unsigned char c = (unsigned char)raw[i++];
        if (c == '\r')
            continue;
        if (c == '\n') {
            newlines++;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\f') {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n' && newlines == 0)
                out += ' ';
            continue;
        }
        if (newlines > 0 && !out.empty()) {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            out += newlines > 1 ? '\n' : ' ';
        }
        newlines = 0;
        out += (char)c;
    }
    return out;
}

std::string read_text(const char* path)
{
    std::string s;
    gzFile f = gzopen(path, "rb");
    if (!f)
        return s;
    char buf[8192];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        s.append(buf, (size_t)n);
    gzclose(f);
    return s;
}

// Totals of one run over a text.
struct run_result {
    long chars;   // characters of the text
    long pad;     // pad actions
    long touch;   // touch actions
    long picks;   // suggestions taken
    long missing; // characters the keyboard lacks (not typed)
};

run_result type_text(const std::string& text, int suggestions, int learn)
{
    typist t = {0, 0, 0, 0};
    run_result r = {0, 0, 0, 0, 0};
    doc_words_reset();
    const unsigned char* p = (const unsigned char*)text.data();
    int n = (int)text.size();
    int i = 0;
    while (i < n) {
        // At a letter: the word it belongs to, and what of it is typed.
        int ws = i;
        while (ws > 0 &&
               (word_is_letter(p[ws - 1]) || (p[ws - 1] == '\'' && ws >= 2 && word_is_letter(p[ws - 2]))))
            ws--;
        if (suggestions > 0 && i > ws && word_is_letter(p[i - 1])) {
            int we = i;
            while (we < n &&
                   (word_is_letter(p[we]) || (p[we] == '\'' && we + 1 < n && word_is_letter(p[we + 1]))))
                we++;
            int start = 0;
            int typed = complete_word_before(p, i, i, &start);
            if (typed > 0 && we - ws <= WORD_MAX && start == ws) {
                complete_item items[COMPLETE_MAX];
                int from = ws > 400 ? ws - 400 : 0;
                int count = complete_lookup(p + ws, typed, complete_sentence_start(p + from, ws - from),
                                            suggestions, items);
                int hit = -1;
                for (int k = 0; k < count && hit < 0; k++)
                    if (items[k].len == we - ws && memcmp(items[k].text, p + ws, (size_t)(we - ws)) == 0)
                        hit = k;
                if (hit >= 0) {
                    int row, col;
                    complete_slot(hit, &row, &col);
                    t.pad += 1 + (col != 1);
                    t.touch += 1;
                    r.picks++;
                    int from2 = ws > 400 ? ws - 400 : 0;
                    if (learn)
                        doc_words_add(p + ws, we - ws, complete_sentence_start(p + from2, ws - from2));
                    r.chars += we - i;
                    i = we;
                    // The space put after the word: it is the text's own
                    // space, or the punctuation typed next takes its place;
                    // anything else has it deleted first.
                    if (i < n && p[i] == ' ') {
                        r.chars++;
                        i++;
                    } else if (i < n && complete_replaces_space(p[i])) {
                    } else {
                        type_key(&t, KEY_BACKSPACE);
                    }
                    continue;
                }
            }
        }
        if (!type_key(&t, code_of(p[i])))
            r.missing++;
        r.chars++;
        i++;
        // A word just finished is learnt.
        if (learn && (i == n || !word_is_letter(p[i])) && word_is_letter(p[i - 1]) &&
            !(i < n && p[i] == '\'' && i + 1 < n && word_is_letter(p[i + 1]))) {
            int start = 0;
            int len = complete_word_before(p, i, i, &start);
            if (len > 0) {
                int from = start > 400 ? start - 400 : 0;
                doc_words_add(p + start, len, complete_sentence_start(p + from, start - from));
            }
        }
    }
    r.pad = t.pad;
    r.touch = t.touch;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const char* defaults[] = {"/usr/share/common-licenses/GPL-3", "/usr/share/doc/bash/INTRO.gz"};
    int texts = argc > 1 ? argc - 1 : 2;
    const char* const* paths = argc > 1 ? (const char* const*)argv + 1 : defaults;
    if (dict_load(IQ_DICT_DIR "/en.dic") != 0) {
        std::fprintf(stderr, "bench_typing: cannot load %s/en.dic\n", IQ_DICT_DIR);
        return 1;
    }
    const double pad_goal = 1.3, touch_goal = 0.75;
    int met = 1;
    std::string summary;
    for (int k = 0; k < texts; k++) {
        std::string text = paragraphs(read_text(paths[k]));
        if (text.empty()) {
            std::fprintf(stderr, "bench_typing: cannot read %s\n", paths[k]);
            return 1;
        }
        std::printf("%s (%zu characters as paragraphs):\n", paths[k], text.size());
        double on_pad = 0, on_touch = 0;
        const struct {
            int suggestions; // shown at most
            int learn;       // the document's words too
            const char* name;
        } variants[] = {{0, 0, "off"}, {3, 0, "3, dictionary only"}, {1, 1, "1"}, {3, 1, "3"}, {5, 1, "5"}};
        for (const auto& v : variants) {
            int s = v.suggestions;
            run_result r = type_text(text, s, v.learn);
            double pad = (double)r.pad / (double)r.chars;
            double touch = (double)r.touch / (double)r.chars;
            std::printf("  completion %-18s: pad %.2f, touch %.2f actions a character (%ld words picked%s)\n",
                        v.name, pad, touch, r.picks,
                        r.missing ? ", some characters not on the keyboard" : "");
            if (s == 3 && v.learn) {
                on_pad = pad;
                on_touch = touch;
            }
        }
        int ok = on_pad <= pad_goal && on_touch <= touch_goal;
        met &= ok;
        char line[256];
        std::snprintf(line, sizeof line, "%s%s: pad %.2f touch %.2f", summary.empty() ? "" : "; ",
                      strrchr(paths[k], '/') ? strrchr(paths[k], '/') + 1 : paths[k], on_pad, on_touch);
        summary += line;
    }
    std::printf("with 3 suggestions and the document's words: %s (goal: pad <= %.2f, touch <= %.2f): %s\n",
                summary.c_str(), pad_goal, touch_goal, met ? "met" : "NOT MET");
    return 0;
}
