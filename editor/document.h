// The document as a whole: setting up the editing state and starting a
// fresh untitled document.
#pragma once

// Resets the whole editing state, empties the clipboard and makes the first
// document (doc_new).
void editor_init();
// doc_clear, then a fresh file name inside text_dir; doc_is_new 1, doc_modified 0.
void doc_new();
