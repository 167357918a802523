// Documents read as texts: the kinds known by their content, the sink their extracted text goes
// to, the limits that bound an extraction and the error that refuses a file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace common {

enum class TDocumentKind { kText, kDocx, kOdt, kEpub, kHtml, kPdf };

// The name of a kind as messages give it ("Word document", "PDF", ...).
std::string_view documentkindname(TDocumentKind kind);

// Receives a document's text in reading order: UTF-8, one call per line, without its line end.
class TTextSink {
 public:
  virtual ~TTextSink() = default;
  virtual void line(std::string_view utf8) = 0;
};

// What an extraction may cost at most; past a limit it stops with a TDocumentError.
struct TDocumentLimits {
  std::uint64_t maxtextbytes = std::uint64_t{512} << 20;  // extracted text, in bytes of UTF-8
  std::uint64_t maxexpanded = std::uint64_t{2} << 30;     // bytes unpacked from a container
  std::uint64_t maxratio = 200;  // unpacked bytes per packed byte of one container member
};

// A file that cannot be read as a text: the reason as the user reads it, without the file's
// name ("a truncated zip archive", "Word 97-2003 documents are not read; save it as .docx").
class TDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace common
