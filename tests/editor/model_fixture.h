// Shared fixture of the document model tests: a fresh editing state over a
// temporary text directory, document builders and readers, and the checker
// of the invariants every operation must keep.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/lines.h"

// A line to build a document from: its text and how it ends.
struct test_line {
    std::string text; // characters
    bool soft;        // LINE_SOFT_WRAP
};

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir; // the temporary text_dir (without trailing "/")
};

// Replaces the document with these lines (no soft breaks), cursor at (0, 0),
// doc_modified 0.
void doc_build(const std::vector<std::string>& lines);
void doc_build_lines(const std::vector<test_line>& lines);
// The document's lines; a slot without a record reads as "".
std::vector<std::string> doc_text();
std::vector<test_line> doc_lines();
std::string line_text(int index);
bool line_soft(int index);
// The document as saving writes it: nothing at soft breaks, line ends as "\n".
std::string doc_saved_form();
// The document's characters with every break character and line end left out.
std::string doc_letters();
// The plain forms the model's quicker paths are checked against: a new line
// holding s inserted at index (0 <= index <= line_count), the following lines
// moved one slot up, then the view clamps (null and nothing changed when the
// table is full or memory runs out); and one clipboard node appended with a
// copy of characters from .. to of line index (0, or 1 when memory runs out).
text_line* line_insert(int index, const char* s);
int clip_append(int index, int from, int to);

// The clipboard's nodes' texts.
std::vector<std::string> clip_texts();

// Everything an operation may change, for before/after comparisons.
struct model_snapshot {
    std::vector<test_line> lines; // document lines
    int line_count, cur_line, cur_col, top_line, left_col, want_col;
    int at_line_end, sel_active, sel_start_line, sel_start_col, sel_end_line, sel_end_col;
    int doc_modified;
    std::vector<std::string> clip; // clipboard texts
};
model_snapshot snapshot_take();
bool operator==(const model_snapshot& a, const model_snapshot& b);
std::ostream& operator<<(std::ostream& out, const model_snapshot& s);

// The invariants: 1 <= line_count <= max_lines; every record within the
// document has len <= cap, text[len] == 0, no more than max_line_len
// characters and no flag but LINE_SOFT_WRAP;
// slots past the document hold nothing or an emptied record; the selection
// runs forwards; the clipboard list is well formed.
::testing::AssertionResult model_consistent();

// Runs op with every allocation refused from the n-th one on, then lets
// allocations succeed again. The model must stay consistent and, when an
// allocation was in fact refused, exactly as before. Returns whether one was.
bool run_refusing_allocations(int n, void (*op)());

// Plays editing keys at the cursor, checking the model after each: '<'
// backspace, '>' delete, '/' new line, '*' the reflow command, any other
// byte is typed.
void play_keys(const char* keys);
