// The editor's set-up: the editing state, the clipboard, the hooks through
// which the recovery journal follows the document, and the first document.
#pragma once

// Resets the whole editing state, empties the clipboard, points the
// document's change hooks at the recovery journal and makes the first
// document (doc_new).
void editor_init();
