// Reading and writing documents as plain 8-bit text files.
#pragma once

// Writes the document to file_path (made absolute inside text_dir when it has
// no "/"). 0 written, 1 on any failure (the old file is then untouched).
int text_save();
// Loads path as the document. 0 loaded, 1 on failure (the document stays).
int text_load(const char* path);

// What the last successful load changed in the text, as bits.
const int TEXT_LOAD_SPLIT = 1; // a line too long for the document was split
const int TEXT_LOAD_NUL = 2;   // NUL bytes became spaces
int text_load_changes();
// Writes the document as text_save would to path, without touching
// file_path, doc_modified or doc_is_new. 0 written, 1 on failure.
int text_dump(const char* path);
