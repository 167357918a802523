// PDF text by poppler-cpp, with the hyphenated words at line ends joined in a second pass.
#include "common/documents/pdf_text.h"

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#if defined(KESTROM_HAVE_POPPLER)
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#endif

namespace common {

namespace {

// A letter of a word: an ASCII letter or any byte of a UTF-8 sequence.
bool wordbyte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

std::string lowered(std::string_view word) {
  std::string low(word);
  for (char& c : low)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return low;
}

// The words of lines, in lower case.
std::unordered_set<std::string> wordsof(const std::vector<std::string>& lines) {
  std::unordered_set<std::string> words;
  for (const std::string& line : lines)
    for (std::size_t at = 0; at < line.size();) {
      if (!wordbyte(line[at])) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < line.size() && wordbyte(line[end])) ++end;
      words.insert(lowered(std::string_view(line).substr(at, end - at)));
      at = end;
    }
  return words;
}

}  // namespace

void joinhyphenated(std::vector<std::string>& lines) {
  const std::unordered_set<std::string> words = wordsof(lines);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string& line = lines[i];
    if (line.size() < 2 || line.back() != '-' || !wordbyte(line[line.size() - 2])) continue;
    std::size_t head = line.size() - 1;
    while (head > 0 && wordbyte(line[head - 1])) --head;
    std::string& next = lines[i + 1];
    std::size_t tailat = 0;
    while (tailat < next.size() && (next[tailat] == ' ' || next[tailat] == '\t')) ++tailat;
    std::size_t tailend = tailat;
    while (tailend < next.size() && wordbyte(next[tailend])) ++tailend;
    if (tailend == tailat) continue;
    const std::string joined =
        line.substr(head, line.size() - 1 - head) + next.substr(tailat, tailend - tailat);
    if (words.count(lowered(joined)) == 0) continue;
    line.pop_back();
    line.append(next, tailat, tailend - tailat);
    std::size_t rest = tailend;
    while (rest < next.size() && (next[rest] == ' ' || next[rest] == '\t')) ++rest;
    next.erase(0, rest);
  }
}

#if defined(KESTROM_HAVE_POPPLER)

bool pdfsupported() { return true; }

void extractpdf(const std::string& path, TTextSink& sink, const TDocumentLimits& limits) {
  // Poppler's complaints about a damaged file would go to stderr; the refusal says enough.
  poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) throw TDocumentError("a damaged PDF");
  if (document->is_locked()) throw TDocumentError("an encrypted PDF that needs a password");
  std::vector<std::string> lines;
  std::uint64_t bytes = 0;
  bool text = false;
  for (int p = 0; p < document->pages(); ++p) {
    const std::unique_ptr<poppler::page> page(document->create_page(p));
    if (!page) continue;
    // The reading-order layout: the physical one sets the lines of two columns side by side, and
    // the raw one follows the order the producer happened to draw the text in.
    const poppler::byte_array utf8 =
        page->text(page->page_rect(), poppler::page::non_raw_non_physical_layout).to_utf8();
    std::string_view rest(utf8.data(), utf8.size());
    const std::size_t first = lines.size();
    bytes += rest.size();
    if (bytes > limits.maxtextbytes)
      throw TDocumentError("its text is larger than " + std::to_string(limits.maxtextbytes >> 20) +
                           " MiB");
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\f')) line.remove_suffix(1);
      while (!line.empty() && line.front() == '\f') line.remove_prefix(1);
      if (line.find_first_not_of(" \t") != std::string_view::npos) text = true;
      lines.emplace_back(line);
    }
    // The blank lines that end a page's blocks.
    while (!lines.empty() && lines.size() > first &&
           lines.back().find_first_not_of(" \t") == std::string::npos)
      lines.pop_back();
  }
  if (!text) throw TDocumentError("no text layer");
  joinhyphenated(lines);
  for (const std::string& line : lines) sink.line(line);
}

#else

bool pdfsupported() { return false; }

void extractpdf(const std::string&, TTextSink&, const TDocumentLimits&) {
  throw TDocumentError("PDF is not supported in this build");
}

#endif

}  // namespace common
