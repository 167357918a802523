// What an input file is by its content: a plain text, a document whose text is extracted, or a
// binary file that is refused.
#pragma once

#include <cstddef>
#include <string>

#include "common/documents/document.h"

namespace common {

// How many bytes at the start of a file are looked at for NUL bytes and signatures.
inline constexpr std::size_t kKindHeadBytes = 64 * 1024;

// The kind of the file at path, told by its content, so that a document renamed .txt is still a
// document: "%PDF-" is a PDF; a zip archive holding [Content_Types].xml and word/document.xml is a
// Word document, one whose "mimetype" member is application/vnd.oasis.opendocument.text or
// application/epub+zip an OpenDocument text or an EPUB book; "<!DOCTYPE html" or "<html" at the
// start (after a byte-order mark and blanks) is HTML, as is markup at the start of a file named
// .html, .htm or .xhtml; anything else without NUL bytes, and a UTF-16 text with its byte-order
// mark, is a plain text. Throws TDocumentError for a binary file: NUL bytes in the first
// kKindHeadBytes, a known signature (images, programs, archives, a zip that is no document), or an
// OLE2 compound file ("Word 97-2003 documents are not read; save it as .docx" for a .doc or one
// that holds a Word stream). IoError when the file cannot be read.
TDocumentKind documentkind(const std::string& path);

}  // namespace common
