// The text of the documents that are zip archives of XML: Word (.docx), OpenDocument text (.odt)
// and EPUB books. Each member is read as a stream, never whole, and what it unpacks to is counted
// against the limits.
//
// .docx: word/document.xml, then word/footnotes.xml and word/endnotes.xml; headers, footers,
//   comments and deleted text are left out. A paragraph, a table cell, w:br and w:cr end a line;
//   w:tab is a blank.
// .odt: content.xml's body, then the bodies of its notes; annotations, tracked deletions and the
//   notes' marks are left out. A paragraph, a heading, a list item, a table cell and
//   text:line-break end a line; text:s gives its blanks, text:tab one.
// EPUB: the package file META-INF/container.xml names, its spine's items in order, each read as
//   XHTML by the rules of an HTML page (html_text.h).
#pragma once

#include <string>
#include <string_view>

#include "common/documents/document.h"

namespace common {

// Reads the document of the kind given (kDocx, kOdt or kEpub) at path; throws TDocumentError
// when it cannot.
void extractzipdocument(const std::string& path, TDocumentKind kind, TTextSink& sink,
                        const TDocumentLimits& limits);
// As extractzipdocument, for an archive already in memory.
void extractzipdocumentbytes(std::string_view bytes, TDocumentKind kind, TTextSink& sink,
                             const TDocumentLimits& limits);

}  // namespace common
