// The text of an HTML or XHTML page: the body's text with its entities decoded, without scripts,
// styles, templates, comments, the head or any attribute; a block element (p, div, li, h1-h6,
// tr, td, blockquote, section, ...) ends a line, as does br and each line of a pre. The page's
// encoding is its byte-order mark's or its meta charset's, else UTF-8 (Windows-1252 once a byte
// is not UTF-8); a page labelled Latin-1 is read as Windows-1252, as browsers read it.
#pragma once

#include <string>
#include <string_view>

#include "common/documents/document.h"
#include "common/documents/document_lines.h"

namespace common {

// Reads the HTML file at path; throws TDocumentError when it cannot.
void extracthtml(const std::string& path, TTextSink& sink, const TDocumentLimits& limits);
// As extracthtml, for a page already in memory.
void extracthtmlbytes(std::string_view bytes, TTextSink& sink, const TDocumentLimits& limits);

// The rules by which a page's elements and text become lines, whichever parser reads the page
// (HTML here, XML for EPUB's XHTML): fed the elements' lower-case local names as they open and
// close, and the text between them in UTF-8.
class THtmlRules {
 public:
  explicit THtmlRules(TDocumentLines& lines) : lines_(lines) {}

  void open(std::string_view name);
  void close(std::string_view name);
  void text(std::string_view utf8);
  // A page's end: its last line handed out.
  void finish() { lines_.endblock(); }

 private:
  TDocumentLines& lines_;
  int skipped_ = 0;        // the depth inside an element whose content is left out
  int pre_ = 0;            // the depth inside pre elements
  bool prestart_ = false;  // a pre has just opened: a newline first is not a line
};

}  // namespace common
