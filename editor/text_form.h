// The form a document is saved in: its encoding, byte-order mark and line
// ends, learnt by a load and kept until the next load or a new document. It
// sits below the text files, which learn and write it, and the recovery
// journal, which keeps it in its header.
#pragma once
#include <cstdint>

// The form the document is saved in.
struct text_form {
    uint8_t encoding; // TEXT_ENC_*
    uint8_t bom;      // a UTF-8 byte-order mark goes first
    uint8_t line_end; // TEXT_END_*
    uint8_t last_end; // the last line ends with a line end
};
const uint8_t TEXT_ENC_NEW = 0;  // a new document or a file of plain ASCII: the utf8_text setting decides
const uint8_t TEXT_ENC_8BIT = 1; // the bytes as they are
const uint8_t TEXT_ENC_UTF8 = 2; // UTF-8
const uint8_t TEXT_END_NEW = 0;  // a new document or a file without a line end: dos_mode decides
const uint8_t TEXT_END_LF = 1;
const uint8_t TEXT_END_CRLF = 2;
text_form text_form_get();
void text_form_put(const text_form& form);
// The form of a new document.
void text_form_new();
// The form in force, the settings applied where the document leaves it to them.
int text_form_utf8();
int text_form_bom();
int text_form_crlf();
// Whether saving writes the document in another form than a new document's
// (the status line shows it then).
int text_form_differs();
