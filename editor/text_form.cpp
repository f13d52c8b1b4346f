// The document's form, and that form with the settings applied where the
// document leaves it to them (a new document, a file of plain ASCII or with
// no line end).
#include "editor/text_form.h"

#include "settings/settings.h"

static text_form doc_form; // the form the document is saved in

text_form text_form_get()
{
    return doc_form;
}

void text_form_put(const text_form& form)
{
    doc_form = form;
}

void text_form_new()
{
    doc_form.encoding = TEXT_ENC_NEW;
    doc_form.bom = 0;
    doc_form.line_end = TEXT_END_NEW;
    doc_form.last_end = 1;
}

int text_form_utf8()
{
    return doc_form.encoding == TEXT_ENC_NEW ? active_settings.utf8_text == 1
                                             : doc_form.encoding == TEXT_ENC_UTF8;
}

int text_form_bom()
{
    return doc_form.bom && text_form_utf8();
}

int text_form_crlf()
{
    return doc_form.line_end == TEXT_END_NEW ? active_settings.dos_mode == 1
                                             : doc_form.line_end == TEXT_END_CRLF;
}

int text_form_differs()
{
    return text_form_utf8() != (active_settings.utf8_text == 1) || text_form_bom() ||
           text_form_crlf() != (active_settings.dos_mode == 1);
}
