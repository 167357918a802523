// The text layer of a PDF file, read with poppler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/documents/document.h"

namespace common {

// Whether this build reads PDF files (poppler-cpp was found).
bool pdfsupported();

// Writes the text of the PDF at path to sink, page by page, each page's lines in reading order
// (poppler's reading-order layout, which takes the columns of a page one after the other). A word
// broken at a line end by a hyphen is joined when the joined form is a word of the document
// elsewhere, else left as it is: the text is read whole first, so the join is a second pass.
// Throws TDocumentError: "no text layer" when no page has text, "an encrypted PDF..." when it
// cannot be opened without a password, "a damaged PDF" when poppler cannot open it, "PDF is not
// supported in this build" without poppler, and when the text passes limits.maxtextbytes.
void extractpdf(const std::string& path, TTextSink& sink, const TDocumentLimits& limits);

// The text of a PDF whose pages another reader has read and laid out as poppler's reading-order
// layout does (the web page's pdf.js): pages holds each page's lines, '\n' after each line and a
// form feed between pages. The lines go to sink as extractpdf's do: a page's blank lines at its
// end left out, the hyphenated words joined as joinhyphenated joins them. Throws TDocumentError
// "no text layer" when no page has text, and when the text passes limits.maxtextbytes.
void extractpdfpages(std::string_view pages, TTextSink& sink, const TDocumentLimits& limits);

// The second pass of extractpdf over a document's lines: "exam-" at the end of a line and "ple"
// at the start of the next become "example" on the first line when "example" (in any letter
// case) is a word of the lines elsewhere; the rest of the next line stays on it.
void joinhyphenated(std::vector<std::string>& lines);

}  // namespace common
