#include "common/documents/document_lines.h"

#include <algorithm>

namespace common {

namespace {

bool isblank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

constexpr std::size_t kLongLine = std::size_t{1} << 20;

}  // namespace

std::string sizephrase(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  if (bytes >= kGiB && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

void TDocumentLines::put(std::string_view text) {
  if (given_ + line_.size() + text.size() > limits_.maxtextbytes) {
    throw TDocumentError("more than " + sizephrase(limits_.maxtextbytes) + " of text");
  }
  line_ += text;
  if (line_.size() > kLongLine) {
    const std::size_t cut = line_.rfind(' ');
    if (cut != std::string::npos && cut > 0) {
      given_ += cut + 1;
      ++handed_;
      sink_.line(std::string_view(line_).substr(0, cut));
      line_.erase(0, cut + 1);
    } else if (line_.size() > 4 * kLongLine) {
      endline();
    }
  }
}

void TDocumentLines::literal(std::string_view text) {
  // A line end within text (a newline in a w:t) is a blank: lines end where the structure says.
  // (Two finds of one byte each: find_first_of looks up the set once for every byte.)
  if (text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos) {
    std::string blanked(text);
    std::replace_if(
        blanked.begin(), blanked.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    literal(std::string_view(blanked));
    return;
  }
  // A line never starts with blanks: the blank after a footnote's mark, an indent.
  if (line_.empty()) {
    while (!text.empty() && isblank(text.front())) text.remove_prefix(1);
    if (text.empty()) return;
  }
  if (blank_) {
    blank_ = false;
    put(" ");
  }
  put(text);
}

void TDocumentLines::collapsed(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (isblank(text[at])) {
      blank_ = !line_.empty();
      while (at < text.size() && isblank(text[at])) ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !isblank(text[end])) ++end;
    literal(text.substr(at, end - at));
    at = end;
  }
}

void TDocumentLines::endblock() {
  if (!line_.empty()) endline();
  blank_ = false;
}

void TDocumentLines::endline() {
  blank_ = false;
  given_ += line_.size() + 1;
  ++handed_;
  sink_.line(line_);
  line_.clear();
}

}  // namespace common
