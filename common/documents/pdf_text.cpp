// PDF text by poppler-cpp, with the hyphenated words at line ends joined in a second pass.
#include "common/documents/pdf_text.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#if defined(KESTROM_HAVE_POPPLER)
#include <fcntl.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/work_folder.h"
#endif

namespace common {

namespace {

using TWordSet = std::unordered_set<std::string>;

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

// Adds the words of line, in lower case, to words.
void addwords(std::string_view line, TWordSet& words) {
  for (std::size_t at = 0; at < line.size();) {
    if (!wordbyte(line[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && wordbyte(line[end])) ++end;
    words.insert(lowered(line.substr(at, end - at)));
    at = end;
  }
}

// Joins "exam-" at the end of line with "ple" at the start of next when "example" is in words.
void joinpair(std::string& line, std::string& next, const TWordSet& words) {
  if (line.size() < 2 || line.back() != '-' || !wordbyte(line[line.size() - 2])) return;
  std::size_t head = line.size() - 1;
  while (head > 0 && wordbyte(line[head - 1])) --head;
  std::size_t tailat = 0;
  while (tailat < next.size() && (next[tailat] == ' ' || next[tailat] == '\t')) ++tailat;
  std::size_t tailend = tailat;
  while (tailend < next.size() && wordbyte(next[tailend])) ++tailend;
  if (tailend == tailat) return;
  const std::string joined =
      line.substr(head, line.size() - 1 - head) + next.substr(tailat, tailend - tailat);
  if (words.count(lowered(joined)) == 0) return;
  line.pop_back();
  line.append(next, tailat, tailend - tailat);
  std::size_t rest = tailend;
  while (rest < next.size() && (next[rest] == ' ' || next[rest] == '\t')) ++rest;
  next.erase(0, rest);
}

}  // namespace

void joinhyphenated(std::vector<std::string>& lines) {
  TWordSet words;
  for (const std::string& line : lines) addwords(line, words);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) joinpair(lines[i], lines[i + 1], words);
}

void extractpdfpages(std::string_view pages, TTextSink& sink, const TDocumentLimits& limits) {
  const auto blankline = [](std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
  };
  std::vector<std::string> lines;
  std::uint64_t bytes = 0;
  bool text = false;
  while (!pages.empty()) {
    const std::size_t pageend = pages.find('\f');
    std::string_view page = pages.substr(0, pageend);
    pages = pageend == std::string_view::npos ? std::string_view() : pages.substr(pageend + 1);
    bytes += page.size();
    if (bytes > limits.maxtextbytes)
      throw TDocumentError("its text is larger than " + std::to_string(limits.maxtextbytes >> 20) +
                           " MiB");
    std::size_t blanks = 0;  // blank lines held back: those that end a page are left out
    while (!page.empty()) {
      const std::size_t end = page.find('\n');
      std::string_view line = page.substr(0, end);
      page = end == std::string_view::npos ? std::string_view() : page.substr(end + 1);
      while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (blankline(line)) {
        ++blanks;
        continue;
      }
      lines.resize(lines.size() + blanks);
      blanks = 0;
      lines.emplace_back(line);
      text = true;
    }
  }
  if (!text) throw TDocumentError("no text layer");
  joinhyphenated(lines);
  for (const std::string& line : lines) sink.line(line);
}

#if defined(KESTROM_HAVE_POPPLER)

namespace {

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The first pass's text, in a file of the command's work folder that has no name (so nothing
// is left of it whatever happens), or in an anonymous temporary file where the system cannot
// make one.
class TSpill {
 public:
  TSpill() {
    const int fd = ::open(workfolder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    file_ = fd >= 0 ? ::fdopen(fd, "w+") : std::tmpfile();
    if (file_ == nullptr && fd >= 0) ::close(fd);
    if (file_ == nullptr) fail();
  }
  ~TSpill() { std::fclose(file_); }
  TSpill(const TSpill&) = delete;
  TSpill& operator=(const TSpill&) = delete;

  void write(std::string_view line) {
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF)
      fail();
  }
  void rewind() {
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) fail();
  }
  bool read(std::string& line) {
    line.clear();
    for (int c; (c = std::getc(file_)) != EOF;) {
      if (c == '\n') return true;
      line += static_cast<char>(c);
    }
    if (std::ferror(file_)) fail();
    return !line.empty();
  }

 private:
  [[noreturn]] void fail() {
    throw TDocumentError("no room for its text (" + std::string(std::strerror(errno)) + ")");
  }
  std::FILE* file_ = nullptr;
};

}  // namespace

bool pdfsupported() { return true; }

void extractpdf(const std::string& path, TTextSink& sink, const TDocumentLimits& limits) {
  // Poppler's complaints about a damaged file would go to stderr; the refusal says enough.
  poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) throw TDocumentError("a damaged PDF");
  if (document->is_locked()) throw TDocumentError("an encrypted PDF that needs a password");
  // The first pass keeps the words of the text and the text itself, off the heap.
  TSpill spill;
  TWordSet words;
  std::uint64_t bytes = 0;
  bool text = false;
  for (int p = 0; p < document->pages(); ++p) {
    const std::unique_ptr<poppler::page> page(document->create_page(p));
    if (!page) continue;
    // The reading-order layout: the physical one sets the lines of two columns side by side, and
    // the raw one follows the order the producer happened to draw the text in.
    const poppler::byte_array utf8 =
        page->text(page->page_rect(), poppler::page::non_raw_non_physical_layout).to_utf8();
    bytes += utf8.size();
    if (bytes > limits.maxtextbytes)
      throw TDocumentError("its text is larger than " + std::to_string(limits.maxtextbytes >> 20) +
                           " MiB");
    std::string_view rest(utf8.data(), utf8.size());
    std::size_t blanks = 0;  // blank lines held back: those that end a page's blocks are left out
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\f')) line.remove_suffix(1);
      while (!line.empty() && line.front() == '\f') line.remove_prefix(1);
      if (blank(line)) {
        ++blanks;
        continue;
      }
      for (; blanks > 0; --blanks) spill.write("");
      spill.write(line);
      addwords(line, words);
      text = true;
    }
  }
  if (!text) throw TDocumentError("no text layer");
  // The second pass joins each line with the next.
  spill.rewind();
  std::string line, next;
  spill.read(line);
  while (spill.read(next)) {
    joinpair(line, next, words);
    sink.line(line);
    line.swap(next);
  }
  sink.line(line);
}

#elif !defined(KESTROM_PDF_PAGE_TEXTS)

// (A build whose PDF files another reader reads defines these over extractpdfpages.)
bool pdfsupported() { return false; }

void extractpdf(const std::string&, TTextSink&, const TDocumentLimits&) {
  throw TDocumentError("PDF is not supported in this build");
}

#endif

}  // namespace common
