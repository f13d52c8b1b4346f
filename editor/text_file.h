// Reading and writing documents as plain 8-bit text files.
#pragma once

// Writes the document to file_path (made absolute inside text_dir when it has
// no "/"). 0 written, 1 on any failure (the old file is then untouched).
int text_save();
// Loads path as the document. 0 loaded, 1 on failure (the document stays).
int text_load(const char* path);
// Writes the document as text_save would to path, without touching
// file_path, doc_modified or doc_is_new. 0 written, 1 on failure.
int text_dump(const char* path);
