// Telling documents, plain texts and binary files apart by their first bytes.
#include "common/documents/document_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"

namespace common {

std::string_view documentkindname(TDocumentKind kind) {
  switch (kind) {
    case TDocumentKind::kText:
      return "text";
    case TDocumentKind::kDocx:
      return "Word document";
    case TDocumentKind::kOdt:
      return "OpenDocument text";
    case TDocumentKind::kEpub:
      return "EPUB book";
    case TDocumentKind::kHtml:
      return "HTML page";
    case TDocumentKind::kPdf:
      return "PDF";
  }
  return "text";
}

namespace {

constexpr const char* kOldWord = "Word 97-2003 documents are not read; save it as .docx";
// The most of a zip's central directory read to find its members.
constexpr std::uint64_t kMaxDirectory = std::uint64_t{64} << 20;

[[noreturn]] void binary(const std::string& what) {
  throw TDocumentError("a binary file (" + what + ")");
}

// The file's descriptor, closed at the end of the scope.
class TInput {
 public:
  explicit TInput(const std::string& path) : path_(path), fd_(openinput(path)) {}
  ~TInput() { ::close(fd_); }
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  std::uint64_t size() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) throw IoError(path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
  }
  // Up to count bytes from offset; fewer at the end of the file.
  std::string read(std::uint64_t offset, std::size_t count) const {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n =
          ::pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw IoError(path_, errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }

 private:
  std::string path_;
  int fd_;
};

std::uint32_t le16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
std::uint32_t le32(std::string_view bytes, std::size_t at) {
  return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

bool startswith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool startsnocase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  return true;
}

bool endsnocase(const std::string& path, std::string_view end);

// The kind a zip's name says it is: a damaged zip, or one without the member of its kind, named
// as a document goes to the document's reader, which says what is wrong with it ("a truncated
// zip archive", "no word/document.xml in the archive").
std::optional<TDocumentKind> namedzipkind(const std::string& path) {
  if (endsnocase(path, ".docx")) return TDocumentKind::kDocx;
  if (endsnocase(path, ".odt")) return TDocumentKind::kOdt;
  if (endsnocase(path, ".epub")) return TDocumentKind::kEpub;
  return std::nullopt;
}

// The kind of a zip archive by its members, read through its central directory.
TDocumentKind zipkind(const TInput& in, const std::string& path) {
  const auto refuse = [&path](const char* what) {
    if (const auto named = namedzipkind(path)) return *named;
    binary(what);
  };
  const std::uint64_t size = in.size();
  // The end record is the last 22 bytes, unless a comment of up to 64 KiB follows it.
  const std::uint64_t tailat = size > 65557 ? size - 65557 : 0;
  const std::string tail = in.read(tailat, static_cast<std::size_t>(size - tailat));
  const std::size_t end = tail.size() < 22 ? std::string::npos : tail.rfind("PK\x05\x06");
  if (end == std::string::npos || end + 22 > tail.size()) return refuse("a damaged zip archive");
  const std::uint64_t dirsize = le32(tail, end + 12);
  const std::uint64_t dirat = le32(tail, end + 16);
  if (dirsize > kMaxDirectory || dirat + dirsize > size) return refuse("a damaged zip archive");
  const std::string dir = in.read(dirat, static_cast<std::size_t>(dirsize));
  bool contenttypes = false;
  bool worddocument = false;
  std::string mimetype;
  for (std::size_t at = 0; at + 46 <= dir.size() && startswith(dir.substr(at), "PK\x01\x02");) {
    const std::uint32_t method = le16(dir, at + 10);
    const std::uint32_t packed = le32(dir, at + 20);
    const std::size_t namesize = le16(dir, at + 28);
    const std::size_t next = at + 46 + namesize + le16(dir, at + 30) + le16(dir, at + 32);
    if (at + 46 + namesize > dir.size()) break;
    const std::string_view name = std::string_view(dir).substr(at + 46, namesize);
    if (name == "[Content_Types].xml") contenttypes = true;
    if (name == "word/document.xml") worddocument = true;
    // The "mimetype" member of an OpenDocument file or an EPUB book is stored unpacked.
    if (name == "mimetype" && method == 0 && packed <= 256) {
      const std::uint64_t local = le32(dir, at + 42);
      const std::string header = in.read(local, 30);
      if (header.size() == 30 && startswith(header, "PK\x03\x04"))
        mimetype = in.read(local + 30 + le16(header, 26) + le16(header, 28), packed);
    }
    at = next;
  }
  while (!mimetype.empty() && std::isspace(static_cast<unsigned char>(mimetype.back())))
    mimetype.pop_back();
  if (mimetype == "application/vnd.oasis.opendocument.text") return TDocumentKind::kOdt;
  if (mimetype == "application/epub+zip") return TDocumentKind::kEpub;
  if (contenttypes && worddocument) return TDocumentKind::kDocx;
  return refuse("a zip archive that is no document");
}

// Whether the OLE2 compound file holds a Word stream: its first directory sector names one.
bool holdswordstream(const TInput& in, std::string_view head) {
  if (head.size() < 512) return false;
  const std::uint32_t shift = le16(head, 30);
  if (shift < 7 || shift > 16) return false;
  const std::uint64_t sector = std::uint64_t{1} << shift;
  const std::uint64_t first = le32(head, 48);
  const std::string dir = in.read((first + 1) * sector, static_cast<std::size_t>(sector));
  static const std::string kWordStream = [] {
    std::string name;
    for (char c : std::string_view("WordDocument")) name += {c, '\0'};
    return name;
  }();
  for (std::size_t at = 0; at + 128 <= dir.size(); at += 128)
    if (dir.compare(at, kWordStream.size(), kWordStream) == 0) return true;
  return false;
}

bool endsnocase(const std::string& path, std::string_view end) {
  if (path.size() < end.size()) return false;
  return startsnocase(std::string_view(path).substr(path.size() - end.size()), end);
}

// What is left of head after a UTF-8 byte-order mark and blanks.
std::string_view afterblanks(std::string_view head) {
  if (startswith(head, "\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty() && (head[0] == ' ' || head[0] == '\t' || head[0] == '\r' || head[0] == '\n'))
    head.remove_prefix(1);
  return head;
}

bool ishtml(std::string_view head, const std::string& path) {
  std::string_view start = afterblanks(head);
  // An XHTML page may start with its XML declaration.
  if (startswith(start, "<?xml")) {
    const std::size_t close = start.find("?>");
    if (close != std::string_view::npos) start = afterblanks(start.substr(close + 2));
  }
  if (startsnocase(start, "<!doctype html") || startsnocase(start, "<html")) return true;
  const bool htmlname =
      endsnocase(path, ".html") || endsnocase(path, ".htm") || endsnocase(path, ".xhtml");
  return htmlname && startswith(start, "<");
}

struct TSignature {
  std::string_view bytes;
  const char* what;
};

constexpr TSignature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n", "a PNG image"},
    {"\xFF\xD8\xFF", "a JPEG image"},
    {"GIF87a", "a GIF image"},
    {"GIF89a", "a GIF image"},
    {"\x7F"
     "ELF",
     "an ELF program"},
    {"\x1F\x8B", "a gzip archive"},
    {{"\xFD"
      "7zXZ\0",
      6},
     "an xz archive"},
    {"7z\xBC\xAF\x27\x1C", "a 7z archive"},
    {"Rar!\x1A\x07", "a RAR archive"},
};

}  // namespace

TDocumentKind documentkind(const std::string& path) {
  TInput in(path);
  const std::string head = in.read(0, kKindHeadBytes);
  if (startswith(head, "%PDF-")) return TDocumentKind::kPdf;
  if (startswith(head, "PK\x03\x04") || startswith(head, "PK\x05\x06")) return zipkind(in, path);
  if (startswith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    if (endsnocase(path, ".doc") || holdswordstream(in, head)) throw TDocumentError(kOldWord);
    binary("an OLE2 compound file, such as an Office 97-2003 document");
  }
  const TEncoding encoding = sniffencoding(head);
  if (encoding == TEncoding::kUtf16Le || encoding == TEncoding::kUtf16Be)
    return TDocumentKind::kText;
  const bool nul = head.find('\0') != std::string::npos;
  for (const TSignature& signature : kSignatures)
    if (startswith(head, signature.bytes)) binary(signature.what);
  // "BZh", the block size and the first block's magic number.
  if (startswith(head, "BZh") && head.size() >= 10 && head.compare(4, 6, "1AY&SY") == 0)
    binary("a bzip2 archive");
  // A Windows or DOS program: "MZ" with the NUL bytes of its header.
  if (startswith(head, "MZ") && nul) binary("a Windows program");
  if (nul) binary("NUL bytes in its first 64 KiB");
  if (ishtml(head, path)) return TDocumentKind::kHtml;
  return TDocumentKind::kText;
}

}  // namespace common
