// The document as a whole: emptying the document and starting a fresh
// untitled one.
#pragma once

// One empty line, cursor and view at the top, no selection, no history:
// every command that replaces the whole document starts here.
void doc_clear();
// doc_clear, then a fresh file name inside text_dir; doc_is_new 1, doc_modified 0.
void doc_new();
