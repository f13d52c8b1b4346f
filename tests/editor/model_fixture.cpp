// Shared fixture of the document model tests.
#include "model_fixture.h"

#include <cstring>
#include <ostream>

#include "editor/clipboard.h"
#include "editor/document.h"
#include "editor/edit.h"
#include "editor/editor.h"
#include "editor/line_ops.h"
#include "editor/lines_alloc.h"
#include "editor/view.h"
#include "editor/wrap.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "util/path.h"

// Highest line_count seen, so the checker knows which slots past the
// document earlier documents may have left records in.
static int high_water = 1;

// Each test starts from the same state: allocations allowed again, default settings, a new editor.
// The order matters at the end, where high_water is raised to MAX_LINES for one check, so that
// model_consistent looks at every slot up to the table's end for records an earlier test left, and
// is then lowered to 1 to keep later checks short.
void ModelTest::SetUp()
{
    lines_fail_after(-1);
    dir = tmp_dir_make("model");
    settings_zero();
    settings_defaults();
    path_join(text_dir, PATH_SIZE, dir.c_str(), "");
    editor_init();
    high_water = MAX_LINES;
    EXPECT_TRUE(model_consistent());
    high_water = 1;
}

void ModelTest::TearDown()
{
    // A test may have ended early with allocations still being refused, so this is switched off
    // before the last check and the clean-up.
    lines_fail_after(-1);
    EXPECT_TRUE(model_consistent());
    tmp_dir_remove(dir);
}

// An ASSERT failure here returns only from this function: the caller goes on with a partly built
// document, though the test is marked as failed.
void doc_build_lines(const std::vector<test_line>& lines)
{
    doc_clear();
    for (size_t i = 0; i < lines.size(); i++) {
        text_line* rec = line_set(int(i), lines[i].text.c_str());
        ASSERT_NE(rec, nullptr);
        rec->flags = lines[i].soft ? LINE_SOFT_WRAP : 0;
    }
    doc_modified = 0;
}

void doc_build(const std::vector<std::string>& lines)
{
    std::vector<test_line> v;
    for (const std::string& s : lines)
        v.push_back({s, false});
    doc_build_lines(v);
}

std::string line_text(int index)
{
    // A slot without a record, a record without text and an empty line all read as "", so
    // snapshots cannot tell them apart. Passing len keeps any zero bytes inside the text.
    text_line* rec = line_get(index);
    if (!rec || !rec->text)
        return "";
    return std::string(rec->text, rec->len);
}

bool line_soft(int index)
{
    text_line* rec = line_get(index);
    return rec && (rec->flags & LINE_SOFT_WRAP);
}

std::vector<std::string> doc_text()
{
    std::vector<std::string> v;
    for (int i = 0; i < ed->line_count; i++)
        v.push_back(line_text(i));
    return v;
}

std::vector<test_line> doc_lines()
{
    std::vector<test_line> v;
    for (int i = 0; i < ed->line_count; i++)
        v.push_back({line_text(i), line_soft(i)});
    return v;
}

std::string doc_saved_form()
{
    // A soft break joins two lines: {"a wrapped ", soft} and {"paragraph", hard} give "a wrapped
    // paragraph\n". The last line gets its "\n" too, unless it is soft.
    std::string s;
    for (int i = 0; i < ed->line_count; i++) {
        s += line_text(i);
        if (!line_soft(i))
            s += "\n";
    }
    return s;
}

std::string doc_letters()
{
    std::string s;
    for (int i = 0; i < ed->line_count; i++)
        for (char c : line_text(i))
            if (!wrap_is_break((unsigned char)c))
                s += c;
    return s;
}

std::vector<std::string> clip_texts()
{
    std::vector<std::string> v;
    // A node without text still adds "", so the result has one entry for each node.
    for (clip_node* n = clipboard->head; n; n = n->next)
        v.push_back(n->line && n->line->text ? std::string(n->line->text, n->line->len) : "");
    return v;
}

model_snapshot snapshot_take()
{
    // The texts are copied into strings, so the snapshot stays valid while the operation under
    // test changes or frees records.
    model_snapshot s;
    s.lines = doc_lines();
    s.line_count = ed->line_count;
    s.cur_line = ed->cur_line;
    s.cur_col = ed->cur_col;
    s.top_line = ed->top_line;
    s.left_col = ed->left_col;
    s.want_col = ed->want_col;
    s.at_line_end = ed->at_line_end;
    s.sel_active = ed->sel_active;
    s.sel_start_line = ed->sel_start_line;
    s.sel_start_col = ed->sel_start_col;
    s.sel_end_line = ed->sel_end_line;
    s.sel_end_col = ed->sel_end_col;
    s.doc_modified = doc_modified;
    s.clip = clip_texts();
    return s;
}

bool operator==(const model_snapshot& a, const model_snapshot& b)
{
    // Sizes come first, so that the loop can index both vectors.
    if (a.lines.size() != b.lines.size())
        return false;
    for (size_t i = 0; i < a.lines.size(); i++)
        if (a.lines[i].text != b.lines[i].text || a.lines[i].soft != b.lines[i].soft)
            return false;
    return a.line_count == b.line_count && a.cur_line == b.cur_line && a.cur_col == b.cur_col &&
           a.top_line == b.top_line && a.left_col == b.left_col && a.want_col == b.want_col &&
           a.at_line_end == b.at_line_end && a.sel_active == b.sel_active &&
           a.sel_start_line == b.sel_start_line && a.sel_start_col == b.sel_start_col &&
           a.sel_end_line == b.sel_end_line && a.sel_end_col == b.sel_end_col &&
           a.doc_modified == b.doc_modified && a.clip == b.clip;
}

std::ostream& operator<<(std::ostream& out, const model_snapshot& s)
{
    out << "lines " << s.line_count << " cursor (" << s.cur_line << "," << s.cur_col << ") top " << s.top_line
        << " left " << s.left_col << " want " << s.want_col << " end " << s.at_line_end << " sel "
        << s.sel_active << " (" << s.sel_start_line << "," << s.sel_start_col << ")-(" << s.sel_end_line
        << "," << s.sel_end_col << ") modified " << s.doc_modified << "\n";
    // Long documents are cut to 40 lines of 100 characters to keep failure messages readable; "~"
    // marks a soft break and "|" a hard one.
    size_t shown = s.lines.size() < 40 ? s.lines.size() : 40;
    for (size_t i = 0; i < shown; i++)
        out << "  " << i << (s.lines[i].soft ? " ~ " : " | ") << s.lines[i].text.substr(0, 100) << "\n";
    for (const std::string& c : s.clip)
        out << "  clip: " << c.substr(0, 100) << "\n";
    return out;
}

::testing::AssertionResult model_consistent()
{
    // Checked first, because the loops below index the table by line_count.
    if (ed->line_count < 1 || ed->line_count > ed->max_lines)
        return ::testing::AssertionFailure() << "line_count " << ed->line_count;
    if (ed->line_count > high_water)
        high_water = ed->line_count;
    for (int i = 0; i < ed->line_count; i++) {
        const text_line* rec = ed->lines[i];
        // A slot inside the document may have no record; it counts as an empty line.
        if (!rec)
            continue;
        // The lengths are checked before text[len] is read further down, so a bad len is reported
        // and not used as an index.
        if (rec->len > rec->cap)
            return ::testing::AssertionFailure() << "line " << i << " len over cap";
        if (rec->len > ed->max_line_len)
            return ::testing::AssertionFailure() << "line " << i << " too long";
        if (rec->flags & ~LINE_SOFT_WRAP)
            return ::testing::AssertionFailure() << "line " << i << " flags " << int(rec->flags);
        if (!rec->text) {
            if (rec->len)
                return ::testing::AssertionFailure() << "line " << i << " len without text";
            continue;
        }
        if (rec->text[rec->len] != 0)
            return ::testing::AssertionFailure() << "line " << i << " not terminated";
    }
    // If the document once had 50 lines and now has 10, slots 10 to 50 are looked at: the 40 given
    // up and one more.
    int end = high_water + 1 < MAX_LINES ? high_water + 1 : MAX_LINES;
    for (int i = ed->line_count; i < end; i++) {
        const text_line* rec = ed->lines[i];
        // An emptied record may stay here, since line_insert reuses the one just past the
        // document.
        if (rec && (rec->text || rec->len || rec->flags))
            return ::testing::AssertionFailure() << "slot " << i << " past the document holds a line";
    }
    if (ed->sel_active) {
        if (ed->sel_start_line > ed->sel_end_line)
            return ::testing::AssertionFailure() << "selection runs backwards";
        if (ed->sel_start_line == ed->sel_end_line && ed->sel_start_col > ed->sel_end_col)
            return ::testing::AssertionFailure() << "selection columns run backwards";
    }
    // For an empty list the walk leaves count 0 and last null, so the tail must be null as well.
    int count = 0;
    const clip_node* last = nullptr;
    for (const clip_node* n = clipboard->head; n; n = n->next) {
        if (!n->line)
            return ::testing::AssertionFailure() << "clipboard node without record";
        if (n->line->flags)
            return ::testing::AssertionFailure() << "clipboard line with flags";
        if (n->line->text && n->line->text[n->line->len] != 0)
            return ::testing::AssertionFailure() << "clipboard line not terminated";
        last = n;
        count++;
    }
    if (count != clipboard->count || last != clipboard->tail)
        return ::testing::AssertionFailure() << "clipboard list broken";
    return ::testing::AssertionSuccess();
}

// Calling this with n = 0, 1, 2 and so on until it returns false makes each allocation of op fail
// in turn, as a refused run must leave the model unchanged for the next. EXPECT is used because
// ASSERT cannot return from a function with a result.
bool run_refusing_allocations(int n, void (*op)())
{
    model_snapshot before = snapshot_take();
    lines_fail_after(n);
    op();
    bool refused = lines_alloc_refused() != 0;
    lines_fail_after(-1);
    EXPECT_TRUE(model_consistent());
    // Without a refusal op ran to its end and may have changed the model, so there is nothing to
    // compare.
    if (refused) {
        EXPECT_EQ(snapshot_take(), before);
    }
    return refused;
}

void play_keys(const char* keys)
{
    // For example, "ab<" types two letters and then takes one back. The four command characters
    // cannot be typed as text this way.
    for (const char* k = keys; *k; k++) {
        if (*k == '<')
            edit_backspace();
        else if (*k == '>')
            edit_delete();
        else if (*k == '/')
            edit_newline();
        else if (*k == '*')
            edit_reflow();
        else
            edit_insert((unsigned char)*k);
        EXPECT_TRUE(model_consistent()) << "after key " << (int)(k - keys) << " of " << keys;
    }
}

text_line* line_insert(int index, const char* s)
{
    // This also keeps the slot at line_count, read below for a spare, inside the table.
    if (ed->line_count >= ed->max_lines)
        return nullptr;
    if (index < 0 || index > ed->line_count)
        return nullptr;
    // Reuse an emptied record waiting just past the document, if any.
    text_line* spare = ed->lines[ed->line_count];
    text_line* rec = spare ? spare : line_make();
    if (!rec)
        return nullptr;
    // Text longer than max_line_len is cut to fit, not refused.
    int n = (int)strnlen(s, (size_t)ed->max_line_len);
    if (line_fill(rec, s, n, n) != 0) {
        // Only a record made here is freed; a spare still belongs to its slot in the table.
        if (!spare)
            line_record_free(rec);
        return nullptr;
    }
    rec->flags = 0;
    // Nothing can fail for lack of a record from here on, so the document is changed only now. The
    // spare leaves its old slot before the gap opens; otherwise the table would hold the same
    // record twice.
    ed->lines[ed->line_count] = nullptr;
    doc_modified = 1;
    lines_open_gap(index, 1);
    ed->lines[index] = rec;
    view_fix_column(1);
    view_fix_row();
    return rec;
}

int clip_append(int index, int from, int to)
{
    // The node is made before the list is touched, so a failure leaves the clipboard as it was.
    // Its next must already be null, as nothing here sets it.
    clip_node* node = clip_node_make(index, from, to);
    if (!node)
        return 1;
    // No tail means an empty list, where the node becomes both head and tail.
    if (clipboard->tail)
        clipboard->tail->next = node;
    else
        clipboard->head = node;
    clipboard->tail = node;
    clipboard->count++;
    return 0;
}
