// Soft word wrap: cutting a text into lines of at most wrap_w characters and
// the re-wrap of the paragraph around a line after edits.
#pragma once

// Break characters: tab, vertical tab, form feed, space.
int wrap_is_break(int c);

// Cuts the NUL-terminated text in ed->scratch into lines inserted at index,
// index + 1, ...; all but the last carry LINE_SOFT_WRAP. Each piece holds at
// most wrap_w characters and then the break characters after its cut (shown
// as nothing), so that the lines joined are exactly the text; break
// characters from a cut to the end of the text follow as pieces of their
// own. pos is the cursor's character offset in the text, or -1 to leave the
// cursor alone. Returns the index after the last inserted line (index itself
// for an empty text).
int wrap_insert(int index, int pos);
// Joins the paragraph around line L (nothing is put between its lines) and
// wraps it again in place, keeping the cursor on the same character. A
// paragraph that is the whole document gains no empty line below its
// pieces. When the table cannot hold the new pieces (for a whole document:
// with the one empty line the delete leaves) the paragraph stays as it was.
void wrap_paragraph(int L);
// Re-wraps the cursor's paragraph, fixes the view and drops the mark.
void wrap_cursor_paragraph();
// The same with wrap_mode on, nothing with it off. Called by every editing
// command.
void wrap_after_edit();
