#include "common/documents/zip_document.h"

#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)
#define KESTROM_ZIP_DOCUMENTS 1
#endif

#if defined(KESTROM_ZIP_DOCUMENTS)
#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/chunk_queue.h"
#include "common/documents/document_lines.h"
#include "common/documents/html_text.h"
#endif

namespace common {

#if defined(KESTROM_ZIP_DOCUMENTS)

namespace {

// Below this a member may unpack to any multiple of its packed size: small XML packs tightly.
constexpr std::uint64_t kRatioFloor = std::uint64_t{1} << 20;
// The most an EPUB's manifest may hold, in bytes of its names and paths.
constexpr std::size_t kMaxManifest = std::size_t{32} << 20;

constexpr std::string_view kWordMain =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kCompatibility =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view kOdfText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kOdfTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOdfOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kOdfSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

// What a libzip error means to the user.
std::string zipreason(int code, const std::string& member) {
  switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_SEEK:
      return "a truncated zip archive";
    case ZIP_ER_READ:
    case ZIP_ER_OPEN:
      return "the archive cannot be read";
    case ZIP_ER_CRC:
      return "a damaged zip archive (" + member + " fails its checksum)";
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      return "an encrypted document";
    case ZIP_ER_COMPNOTSUPP:
      return "a zip archive packed by a method not read";
    case ZIP_ER_MEMORY:
      throw std::bad_alloc();
    default: {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      std::string reason =
          "a damaged zip archive (" + std::string(zip_error_strerror(&error)) + ")";
      zip_error_fini(&error);
      return reason;
    }
  }
}

// An open archive and what its members have unpacked to so far.
class TArchive {
 public:
  TArchive(zip_t* zip, const TDocumentLimits& limits) : zip_(zip), limits_(limits) {}
  ~TArchive() { zip_discard(zip_); }
  TArchive(const TArchive&) = delete;
  TArchive& operator=(const TArchive&) = delete;

  zip_t* zip() const { return zip_; }
  const TDocumentLimits& limits() const { return limits_; }
  bool has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

  // Refuses a member whose stated size already passes the limits.
  void checksize(std::uint64_t size, std::uint64_t packed) const {
    check(expanded_ + size, size, packed);
  }
  // Counts bytes a member unpacked to, got of it so far: every reading counts, a member read
  // twice (content.xml's notes) twice, so that the limit bounds the work too.
  void count(std::uint64_t bytes, std::uint64_t got, std::uint64_t packed) {
    expanded_ += bytes;
    check(expanded_, got, packed);
  }

 private:
  void check(std::uint64_t total, std::uint64_t size, std::uint64_t packed) const {
    if (total > limits_.maxexpanded) {
      throw TDocumentError("unpacks to more than " + sizephrase(limits_.maxexpanded));
    }
    if (size > kRatioFloor && size > limits_.maxratio * packed) {
      throw TDocumentError("unpacks to more than " + std::to_string(limits_.maxratio) +
                           " times its packed size");
    }
  }

  zip_t* zip_;
  const TDocumentLimits& limits_;
  std::uint64_t expanded_ = 0;
};

std::unique_ptr<TArchive> openarchive(const std::string& path, const TDocumentLimits& limits) {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (zip == nullptr) throw TDocumentError(zipreason(code, ""));
  return std::make_unique<TArchive>(zip, limits);
}

std::unique_ptr<TArchive> openarchive(std::string_view bytes, const TDocumentLimits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) throw std::bad_alloc();
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip == nullptr) {
    zip_source_free(source);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    throw TDocumentError(zipreason(code, ""));
  }
  zip_error_fini(&error);
  return std::make_unique<TArchive>(zip, limits);
}

// A member as libxml2's reader reads it: through zip_fread, counted, a failure kept for after
// the reader returns (no exception may pass through its C frames).
struct TMemberStream {
  TArchive* archive;
  zip_file_t* file;
  std::uint64_t packed;
  std::string name;
  std::uint64_t got = 0;
  std::exception_ptr failure;
};

int readmember(void* context, char* buffer, int size) {
  auto& stream = *static_cast<TMemberStream*>(context);
  try {
    const zip_int64_t got = zip_fread(stream.file, buffer, static_cast<zip_uint64_t>(size));
    if (got < 0) {
      throw TDocumentError(
          zipreason(zip_error_code_zip(zip_file_get_error(stream.file)), stream.name));
    }
    stream.got += static_cast<std::uint64_t>(got);
    stream.archive->count(static_cast<std::uint64_t>(got), stream.got, stream.packed);
    return static_cast<int>(got);
  } catch (...) {
    stream.failure = std::current_exception();
    return -1;
  }
}

int closemember(void*) { return 0; }

void onxmlerror(void* context, xmlErrorPtr error) {
  int& line = *static_cast<int*>(context);
  if (line == 0 && error != nullptr && error->level >= XML_ERR_ERROR) line = error->line;
}

// One node as the reader is on it, or as the parser's callbacks give it (then with the element's
// attributes instead of a reader).
struct TNode {
  xmlTextReaderPtr reader;
  int type;
  std::string_view local;
  std::string_view space;
  std::string_view value;
  bool empty;
  const xmlChar** attributes = nullptr;  // five pointers an attribute: name, prefix, URI, value
  int attributecount = 0;                // and its end

  bool is(std::string_view ns, std::string_view name) const { return space == ns && local == name; }
  bool word(std::string_view name) const {
    return (space == kWordMain || space == kWordStrict) && local == name;
  }
  bool element() const { return type == XML_READER_TYPE_ELEMENT; }
  bool end() const { return type == XML_READER_TYPE_END_ELEMENT; }
  bool text() const {
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
           type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
  }
  // The attribute's value, empty when it has none.
  std::string attribute(const char* name, std::string_view ns = {}) const {
    if (reader == nullptr) {
      for (int i = 0; i < attributecount; ++i) {
        const xmlChar* const* at = attributes + 5 * i;
        const char* uri = reinterpret_cast<const char*>(at[2]);
        if (std::string_view(reinterpret_cast<const char*>(at[0])) == name &&
            (ns.empty() ? at[1] == nullptr : uri != nullptr && ns == uri))
          return std::string(reinterpret_cast<const char*>(at[3]),
                             static_cast<std::size_t>(at[4] - at[3]));
      }
      return {};
    }
    xmlChar* value =
        ns.empty() ? xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name))
                   : xmlTextReaderGetAttributeNs(reader, reinterpret_cast<const xmlChar*>(name),
                                                 reinterpret_cast<const xmlChar*>(ns.data()));
    if (value == nullptr) return {};
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
  }
};

std::string_view view(const xmlChar* text) {
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text));
}

// The member name of archive opened for reading, its sizes checked against the limits first.
struct TOpenMember {
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file{nullptr, zip_fclose};
  std::uint64_t packed = 0;
};
TOpenMember openmember(TArchive& archive, const std::string& name) {
  const zip_int64_t index = zip_name_locate(archive.zip(), name.c_str(), 0);
  if (index < 0) throw TDocumentError("no " + name + " in the archive");
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive.zip(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
    throw TDocumentError(zipreason(zip_error_code_zip(zip_get_error(archive.zip())), name));
  }
  TOpenMember member;
  member.packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
  if (stat.valid & ZIP_STAT_SIZE) archive.checksize(stat.size, member.packed);
  member.file.reset(zip_fopen_index(archive.zip(), static_cast<zip_uint64_t>(index), 0));
  if (!member.file)
    throw TDocumentError(zipreason(zip_error_code_zip(zip_get_error(archive.zip())), name));
  return member;
}

// Reads the member name node by node, handing each to visit, which returns true to leave out the
// content of the element it is on.
template <typename Visit>
void walkxml(TArchive& archive, const std::string& name, Visit&& visit) {
  // libxml2 sets itself up once, before any thread of the program reads with it.
  static const bool ready = (xmlInitParser(), true);
  (void)ready;
  const TOpenMember member = openmember(archive, name);
  zip_file_t* const file = member.file.get();
  const std::uint64_t packed = member.packed;

  TMemberStream stream{&archive, file, packed, name, 0, nullptr};
  std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
      xmlReaderForIO(readmember, closemember, &stream, name.c_str(), nullptr,
                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT),
      xmlFreeTextReader);
  if (stream.failure) std::rethrow_exception(stream.failure);
  if (!reader) throw std::bad_alloc();
  int errorline = 0;
  xmlTextReaderSetStructuredErrorHandler(reader.get(), onxmlerror, &errorline);
  int status = xmlTextReaderRead(reader.get());
  while (status == 1) {
    const TNode node{reader.get(),
                     xmlTextReaderNodeType(reader.get()),
                     view(xmlTextReaderConstLocalName(reader.get())),
                     view(xmlTextReaderConstNamespaceUri(reader.get())),
                     view(xmlTextReaderConstValue(reader.get())),
                     xmlTextReaderIsEmptyElement(reader.get()) == 1};
    const bool skip = visit(node) && node.element() && !node.empty;
    status = skip ? xmlTextReaderNext(reader.get()) : xmlTextReaderRead(reader.get());
  }
  if (stream.failure) std::rethrow_exception(stream.failure);
  if (status < 0) {
    if (errorline == 0) errorline = xmlTextReaderGetParserLineNumber(reader.get());
    throw TDocumentError("malformed XML in " + name + " at line " + std::to_string(errorline));
  }
}

// What the parser's callbacks share while they walk a member: see walkparsed.
template <typename Visit>
struct TParsedWalk {
  explicit TParsedWalk(Visit& walker) : visit(walker) {}
  Visit& visit;
  xmlParserCtxtPtr context = nullptr;
  int skipping = 0;       // depth inside an element whose content is left out
  bool emptyend = false;  // the end of an empty element comes next, not visited
  std::string text;       // text met since the last element's start or end, visited as one
  bool doctype = false;   // a document type declaration: the reader reads the member instead
  int errorline = 0;
  std::exception_ptr failure;

  void stop(std::exception_ptr why) {
    if (!failure) failure = std::move(why);
    xmlStopParser(context);
  }
  // The text gathered so far as one node, as the reader gives the text between two tags.
  void flushtext() {
    if (text.empty()) return;
    const TNode node{nullptr, XML_READER_TYPE_TEXT, {}, {}, text, false};
    visit(node);
    text.clear();
  }

  static TParsedWalk& of(void* data) { return *static_cast<TParsedWalk*>(data); }

  static void start(void* data, const xmlChar* local, const xmlChar*, const xmlChar* uri, int,
                    const xmlChar**, int count, int, const xmlChar** attributes) {
    TParsedWalk& walk = of(data);
    if (walk.failure) return;
    if (walk.skipping > 0) {
      ++walk.skipping;
      return;
    }
    try {
      walk.flushtext();
      // The parser stands on the tag's end: "/>" ends an empty element (as the reader tells it).
      const xmlChar* at = walk.context->input->cur;
      const bool empty = at != nullptr && at[0] == '/' && at[1] == '>';
      TNode node{nullptr, XML_READER_TYPE_ELEMENT, view(local), view(uri), {}, empty};
      node.attributes = attributes;
      node.attributecount = count;
      const bool skip = walk.visit(node);
      if (empty)
        walk.emptyend = true;
      else if (skip)
        walk.skipping = 1;
    } catch (...) {
      walk.stop(std::current_exception());
    }
  }
  static void end(void* data, const xmlChar* local, const xmlChar*, const xmlChar* uri) {
    TParsedWalk& walk = of(data);
    if (walk.failure) return;
    if (walk.emptyend) {
      walk.emptyend = false;
      return;
    }
    if (walk.skipping > 0) {
      --walk.skipping;
      return;
    }
    try {
      walk.flushtext();
      walk.visit(TNode{nullptr, XML_READER_TYPE_END_ELEMENT, view(local), view(uri), {}, false});
    } catch (...) {
      walk.stop(std::current_exception());
    }
  }
  static void characters(void* data, const xmlChar* text, int size) {
    TParsedWalk& walk = of(data);
    if (walk.failure || walk.skipping > 0) return;
    // The reader holds the text between two tags whole, and refuses it past libxml2's limit.
    if (walk.text.size() + static_cast<std::size_t>(size) > XML_MAX_TEXT_LENGTH) {
      walk.errorline = xmlSAX2GetLineNumber(walk.context);
      walk.stop(nullptr);
      walk.context->wellFormed = 0;
      return;
    }
    try {
      walk.text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    } catch (...) {
      walk.stop(std::current_exception());
    }
  }
  static void cdata(void* data, const xmlChar* text, int size) {
    TParsedWalk& walk = of(data);
    if (walk.failure || walk.skipping > 0) return;
    try {
      walk.flushtext();
      walk.visit(TNode{
          nullptr,
          XML_READER_TYPE_CDATA,
          {},
          {},
          std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)),
          false});
    } catch (...) {
      walk.stop(std::current_exception());
    }
  }
  // A comment or a processing instruction ends the text before it, as a node of the reader.
  static void comment(void* data, const xmlChar*) { between(data); }
  static void instruction(void* data, const xmlChar*, const xmlChar*) { between(data); }
  static void between(void* data) {
    TParsedWalk& walk = of(data);
    if (walk.failure || walk.skipping > 0) return;
    try {
      walk.flushtext();
    } catch (...) {
      walk.stop(std::current_exception());
    }
  }
  static void subset(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    TParsedWalk& walk = of(data);
    walk.doctype = true;
    xmlStopParser(walk.context);
  }
  static void error(void* data, xmlErrorPtr error) {
    TParsedWalk& walk = of(data);
    if (walk.errorline == 0 && error != nullptr && error->level >= XML_ERR_ERROR)
      walk.errorline = error->line;
  }
};

// A block of a member as it unpacked, for the parser.
constexpr std::size_t kUnpackBlock = std::size_t{1} << 18;
struct TUnpacked {
  std::vector<char> bytes;
  int size = 0;  // bytes unpacked into it; negative when unpacking failed (error)
  bool last = false;
  std::exception_ptr error;
};

// As walkxml, through libxml2's parser and callbacks that build no tree: the same nodes, visited
// the same way, at a fraction of the reader's cost. A member with a document type declaration
// (whose entities the reader keeps as references) is read by walkxml.
template <typename Visit>
void walkparsed(TArchive& archive, const std::string& name, Visit&& visit) {
  static const bool ready = (xmlInitParser(), true);
  (void)ready;
  TOpenMember member = openmember(archive, name);
  zip_file_t* const file = member.file.get();
  const std::uint64_t packed = member.packed;
  TMemberStream stream{&archive, file, packed, name, 0, nullptr};

  using TWalk = TParsedWalk<std::remove_reference_t<Visit>>;
  TWalk walk(visit);
  xmlSAXHandler handler{};
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = &TWalk::start;
  handler.endElementNs = &TWalk::end;
  handler.characters = &TWalk::characters;
  handler.ignorableWhitespace = &TWalk::characters;
  handler.cdataBlock = &TWalk::cdata;
  handler.comment = &TWalk::comment;
  handler.processingInstruction = &TWalk::instruction;
  handler.internalSubset = &TWalk::subset;
  handler.serror = &TWalk::error;
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
      xmlCreatePushParserCtxt(&handler, &walk, nullptr, 0, name.c_str()), xmlFreeParserCtxt);
  if (!context) throw std::bad_alloc();
  walk.context = context.get();
  xmlCtxtUseOptions(context.get(),
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
  // The member unpacks on a thread of its own while this one parses what it unpacked.
  common::TChunkQueue<TUnpacked> unpacked([&stream](TUnpacked& block) {
    block.bytes.resize(kUnpackBlock);
    block.size = readmember(&stream, block.bytes.data(), static_cast<int>(kUnpackBlock));
    block.last = block.size <= 0;
    block.error = block.size < 0 ? stream.failure : nullptr;
  });
  int status = 0;
  std::exception_ptr failure;
  for (bool last = false; !last;) {
    TUnpacked& block = unpacked.take();
    last = block.last;
    failure = block.error;
    if (!failure)
      status =
          xmlParseChunk(context.get(), block.bytes.data(), std::max(block.size, 0), last ? 1 : 0);
    unpacked.give(block);
    if (failure || walk.failure || walk.doctype || status != 0 || context->wellFormed == 0 ||
        context->disableSAX != 0)
      break;
  }
  unpacked.finish();
  if (failure) std::rethrow_exception(failure);
  if (walk.failure) std::rethrow_exception(walk.failure);
  if (walk.doctype) {
    member.file.reset();
    walkxml(archive, name, visit);
    return;
  }
  if (status != 0 || context->wellFormed == 0) {
    int errorline = walk.errorline;
    if (errorline == 0) errorline = xmlSAX2GetLineNumber(context.get());
    throw TDocumentError("malformed XML in " + name + " at line " + std::to_string(errorline));
  }
  walk.flushtext();
}

// The paragraphs open around the reader: a paragraph's end ends a line, an empty one too, but
// not once a paragraph inside it (a text box's) has ended the line its text was on.
class TParagraphs {
 public:
  explicit TParagraphs(TDocumentLines& lines) : lines_(lines) {}
  void open() {
    lines_.endblock();
    starts_.push_back(lines_.handed());
  }
  void close() {
    if (starts_.empty() || starts_.back() == lines_.handed()) {
      lines_.endline();
    } else {
      lines_.endblock();
    }
    if (!starts_.empty()) starts_.pop_back();
  }

 private:
  TDocumentLines& lines_;
  std::vector<std::uint64_t> starts_;
};

// word/document.xml, footnotes.xml or endnotes.xml: the runs' w:t text of each paragraph.
void readword(TArchive& archive, const std::string& name, TDocumentLines& lines) {
  int intext = 0;
  TParagraphs paragraphs(lines);
  walkparsed(archive, name, [&](const TNode& node) {
    if (node.element()) {
      if (node.is(kCompatibility, "Fallback")) return true;  // the same content once more
      if (node.space != kWordMain && node.space != kWordStrict) return false;
      const std::string_view local = node.local;
      if (local == "pPr" || local == "rPr" || local == "tblPr" || local == "trPr" ||
          local == "tcPr" || local == "sectPr" || local == "tblGrid" || local == "delText" ||
          local == "instrText" || local == "delInstrText" || local == "moveFrom" ||
          local == "sdtPr" || local == "rt") {
        return true;
      }
      if (local == "footnote" || local == "endnote") {
        // Separators and continuation notices are lines Word draws, not text.
        const std::string type = node.attribute("type", node.space);
        return !type.empty() && type != "normal";
      }
      if (local == "t") {
        if (!node.empty) ++intext;
      } else if (local == "tab" || local == "ptab") {
        lines.literal(" ");
      } else if (local == "br" || local == "cr") {
        lines.endline();
      } else if (local == "noBreakHyphen") {
        lines.literal("-");
      } else if (local == "p") {
        // A text box's paragraph inside another is a line of its own.
        paragraphs.open();
        if (node.empty) paragraphs.close();
      }
    } else if (node.end()) {
      if (node.word("t")) {
        if (intext > 0) --intext;
      } else if (node.word("p")) {
        paragraphs.close();
      } else if (node.word("tc")) {
        lines.endblock();
      }
    } else if (node.text() && intext > 0) {
      lines.literal(node.value);
    }
    return false;
  });
  lines.endblock();
}

// content.xml's body without its notes (notes false), or the bodies of its notes alone.
void readodf(TArchive& archive, bool notes, TDocumentLines& lines) {
  int inbody = 0;
  int innote = 0;
  TParagraphs paragraphs(lines);
  walkparsed(archive, "content.xml", [&](const TNode& node) {
    if (node.element()) {
      if (node.is(kOdfOffice, "body")) {
        if (!node.empty) ++inbody;
        return false;
      }
      if (inbody == 0) return false;
      if (node.is(kOdfOffice, "annotation") || node.is(kOdfText, "tracked-changes") ||
          node.is(kOdfText, "note-citation") || node.is(kOdfText, "ruby-text") ||
          node.is(kOdfSvg, "title") || node.is(kOdfSvg, "desc")) {
        return true;
      }
      if (node.is(kOdfText, "note")) return !notes;
      if (node.is(kOdfText, "note-body")) {
        if (!node.empty) ++innote;
        return false;
      }
      if (notes && innote == 0) return false;
      if (node.is(kOdfText, "s")) {
        const std::string count = node.attribute("c", kOdfText);
        std::size_t blanks = 1;
        if (!count.empty())
          blanks = std::clamp<long>(std::strtol(count.c_str(), nullptr, 10), 1, 1024);
        lines.literal(std::string(blanks, ' '));
      } else if (node.is(kOdfText, "tab")) {
        lines.literal(" ");
      } else if (node.is(kOdfText, "line-break")) {
        lines.endline();
      } else if (node.is(kOdfText, "p") || node.is(kOdfText, "h")) {
        paragraphs.open();
        if (node.empty) paragraphs.close();
      }
    } else if (node.end()) {
      if (node.is(kOdfOffice, "body")) {
        if (inbody > 0) --inbody;
      } else if (node.is(kOdfText, "note-body")) {
        if (innote > 0) --innote;
        lines.endblock();
      } else if (inbody > 0 && (!notes || innote > 0)) {
        if (node.is(kOdfText, "p") || node.is(kOdfText, "h")) {
          paragraphs.close();
        } else if (node.is(kOdfText, "list-item") || node.is(kOdfTable, "table-cell")) {
          lines.endblock();
        }
      }
    } else if (node.text() && inbody > 0 && (!notes || innote > 0)) {
      lines.collapsed(node.value);
    }
    return false;
  });
  lines.endblock();
}

// A path of the archive from an href relative to the folder base ("OEBPS/"): the escapes
// decoded, the fragment left out, "." and ".." resolved.
std::string memberpath(const std::string& base, std::string_view href) {
  href = href.substr(0, href.find('#'));
  std::string decoded;
  for (std::size_t at = 0; at < href.size(); ++at) {
    auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (href[at] == '%' && at + 2 < href.size() && hex(href[at + 1]) >= 0 &&
        hex(href[at + 2]) >= 0) {
      decoded += static_cast<char>(hex(href[at + 1]) * 16 + hex(href[at + 2]));
      at += 2;
    } else {
      decoded += href[at];
    }
  }
  std::vector<std::string> parts;
  const std::string whole = decoded.starts_with('/') ? decoded.substr(1) : base + decoded;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

void readepub(TArchive& archive, TDocumentLines& lines) {
  std::string package;
  walkxml(archive, "META-INF/container.xml", [&](const TNode& node) {
    if (node.element() && node.local == "rootfile" && package.empty()) {
      package = node.attribute("full-path");
    }
    return false;
  });
  if (package.empty()) throw TDocumentError("no package file named in META-INF/container.xml");

  // The manifest's items by id, and the spine's order.
  std::unordered_map<std::string, std::pair<std::string, std::string>> items;
  std::vector<std::string> spine;
  std::size_t held = 0;
  walkxml(archive, package, [&](const TNode& node) {
    if (!node.element()) return false;
    if (node.local == "item") {
      std::string id = node.attribute("id");
      std::string href = node.attribute("href");
      std::string type = node.attribute("media-type");
      held += id.size() + href.size() + type.size();
      items.emplace(std::move(id), std::make_pair(std::move(href), std::move(type)));
    } else if (node.local == "itemref") {
      spine.push_back(node.attribute("idref"));
      held += spine.back().size();
    }
    if (held > kMaxManifest) throw TDocumentError("a package file too large to read");
    return false;
  });

  const std::string base = package.substr(0, package.rfind('/') + 1);
  THtmlRules rules(lines);
  for (const std::string& idref : spine) {
    const auto item = items.find(idref);
    if (item == items.end()) continue;
    const std::string& type = item->second.second;
    if (type != "application/xhtml+xml" && type != "text/html") continue;
    walkxml(archive, memberpath(base, item->second.first), [&](const TNode& node) {
      if (node.element()) {
        std::string name(node.local);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        rules.open(name);
        if (node.empty) rules.close(name);
      } else if (node.end()) {
        std::string name(node.local);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        rules.close(name);
      } else if (node.text()) {
        rules.text(node.value);
      } else if (node.type == XML_READER_TYPE_ENTITY_REFERENCE) {
        // An HTML entity the page's DTD would define (&nbsp;), which is not loaded.
        const htmlEntityDesc* entity =
            htmlEntityLookup(reinterpret_cast<const xmlChar*>(std::string(node.local).c_str()));
        if (entity != nullptr) {
          char utf8[4];
          const unsigned int c = entity->value;
          std::size_t size = 0;
          if (c < 0x80) {
            utf8[size++] = static_cast<char>(c);
          } else if (c < 0x800) {
            utf8[size++] = static_cast<char>(0xC0 | (c >> 6));
            utf8[size++] = static_cast<char>(0x80 | (c & 0x3F));
          } else {
            utf8[size++] = static_cast<char>(0xE0 | (c >> 12));
            utf8[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8[size++] = static_cast<char>(0x80 | (c & 0x3F));
          }
          rules.text(std::string_view(utf8, size));
        }
      }
      return false;
    });
    rules.finish();
  }
}

void extract(TArchive& archive, TDocumentKind kind, TTextSink& sink) {
  TDocumentLines lines(sink, archive.limits());
  switch (kind) {
    case TDocumentKind::kDocx:
      readword(archive, "word/document.xml", lines);
      for (const char* notes : {"word/footnotes.xml", "word/endnotes.xml"}) {
        if (archive.has(notes)) readword(archive, notes, lines);
      }
      break;
    case TDocumentKind::kOdt:
      readodf(archive, false, lines);
      readodf(archive, true, lines);
      break;
    case TDocumentKind::kEpub:
      readepub(archive, lines);
      break;
    default:
      throw TDocumentError("not a document kept in a zip archive");
  }
}

}  // namespace

void extractzipdocument(const std::string& path, TDocumentKind kind, TTextSink& sink,
                        const TDocumentLimits& limits) {
  const auto archive = openarchive(path, limits);
  extract(*archive, kind, sink);
}

void extractzipdocumentbytes(std::string_view bytes, TDocumentKind kind, TTextSink& sink,
                             const TDocumentLimits& limits) {
  const auto archive = openarchive(bytes, limits);
  extract(*archive, kind, sink);
}

#else

namespace {

[[noreturn]] void unsupported(TDocumentKind kind) {
  switch (kind) {
    case TDocumentKind::kDocx:
      throw TDocumentError("Word documents are not supported in this build");
    case TDocumentKind::kOdt:
      throw TDocumentError("OpenDocument texts are not supported in this build");
    case TDocumentKind::kEpub:
      throw TDocumentError("EPUB books are not supported in this build");
    default:
      throw TDocumentError("zip documents are not supported in this build");
  }
}

}  // namespace

void extractzipdocument(const std::string&, TDocumentKind kind, TTextSink&,
                        const TDocumentLimits&) {
  unsupported(kind);
}

void extractzipdocumentbytes(std::string_view, TDocumentKind kind, TTextSink&,
                             const TDocumentLimits&) {
  unsupported(kind);
}

#endif

}  // namespace common
