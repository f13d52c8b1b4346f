// Soft word wrap: cutting a text into lines of at most wrap_w characters, the
// re-wrap of the paragraph around a line after edits, and the reflow command.
#pragma once

// Break characters: tab, vertical tab, form feed, space.
int wrap_is_break(int c);

// Cuts the NUL-terminated text in ed->scratch into lines inserted at index,
// index + 1, ...; all but the last carry LINE_SOFT_WRAP, and those cut inside
// a word (no break character dropped after them) LINE_HARD_CUT as well.
// Break characters from a cut to the end of the text are kept as pieces of
// their own, the piece before them cut hard, so that none is lost. pos
// is the cursor's character offset in the text, or -1 to leave the cursor
// alone. Returns the index after the last inserted line (index itself for an
// empty text).
int wrap_insert(int index, int pos);
// Joins the paragraph around line L (one space at each soft break, nothing
// at a hard cut) and wraps it again in place, keeping the cursor on the same
// character. A paragraph that is the whole document gains no empty line
// below its pieces. When the table cannot hold the new pieces (for a whole
// document: with the one empty line the delete leaves) the paragraph stays
// as it was.
void reflow_paragraph(int L);
// With wrap_mode on: re-wraps the cursor's paragraph, fixes the view and
// drops the mark. Called by every editing command.
void reflow_after_edit();
// The same whatever wrap_mode says (R + A).
void edit_reflow();
