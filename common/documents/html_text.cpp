#include "common/documents/html_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "common/encoding.h"

#if defined(KESTROM_HAVE_LIBXML2)
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#endif

namespace common {

namespace {

// Elements whose content is no part of the page's text.
constexpr std::array<std::string_view, 6> kSkipped = {"head",  "noscript", "script",
                                                      "style", "template", "title"};
// Elements that start and end a line of their own.
constexpr std::array<std::string_view, 49> kBlocks = {
    "address",  "article",    "aside",  "blockquote", "body",    "caption", "center",
    "dd",       "details",    "dialog", "dir",        "div",     "dl",      "dt",
    "fieldset", "figcaption", "figure", "footer",     "form",    "h1",      "h2",
    "h3",       "h4",         "h5",     "h6",         "header",  "hgroup",  "hr",
    "html",     "legend",     "li",     "main",       "menu",    "nav",     "ol",
    "option",   "p",          "pre",    "section",    "summary", "table",   "tbody",
    "td",       "tfoot",      "th",     "thead",      "tr",      "ul",      "textarea"};

bool among(std::string_view name, const auto& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void THtmlRules::open(std::string_view name) {
  if (skipped_ > 0 || among(name, kSkipped)) {
    ++skipped_;
    return;
  }
  if (name == "br") {
    lines_.endline();
  } else if (among(name, kBlocks)) {
    lines_.endblock();
  }
  if (name == "pre") {
    ++pre_;
    prestart_ = true;
  }
}

void THtmlRules::close(std::string_view name) {
  if (skipped_ > 0) {
    --skipped_;
    return;
  }
  if (name == "pre" && pre_ > 0) --pre_;
  if (name != "br" && among(name, kBlocks)) lines_.endblock();
  prestart_ = false;
}

void THtmlRules::text(std::string_view utf8) {
  if (skipped_ > 0 || utf8.empty()) return;
  // A page read as Latin-1 (so labelled, or undeclared and not UTF-8) has the control codes
  // U+0080-U+009F where its bytes were Windows-1252's quotes and dashes, which browsers show.
  std::string mended;
  if (utf8.find('\xC2') != std::string_view::npos) {
    for (std::size_t at = 0; at < utf8.size(); ++at) {
      const auto next = at + 1 < utf8.size() ? static_cast<unsigned char>(utf8[at + 1]) : 0;
      if (utf8[at] == '\xC2' && next >= 0x80 && next <= 0x9F) {
        mended += toutf8(utf8.substr(at + 1, 1));
        ++at;
      } else {
        mended += utf8[at];
      }
    }
    utf8 = mended;
  }
  if (pre_ == 0) {
    lines_.collapsed(utf8);
    prestart_ = false;
    return;
  }
  if (prestart_ && utf8.front() == '\n') utf8.remove_prefix(1);
  prestart_ = false;
  // A pre's lines end at LF, CR LF or a CR alone.
  while (!utf8.empty()) {
    const std::size_t end = utf8.find_first_of("\r\n");
    lines_.literal(utf8.substr(0, end));
    if (end == std::string_view::npos) break;
    lines_.endline();
    const bool crlf = utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n';
    utf8.remove_prefix(end + (crlf ? 2 : 1));
  }
}

#if defined(KESTROM_HAVE_LIBXML2)

namespace {

// The state of one page's parse: the rules it feeds and the first exception one of them threw,
// kept until the parser returns, since none may pass through libxml2's C frames.
struct TSaxState {
  THtmlRules* rules = nullptr;
  htmlParserCtxtPtr context = nullptr;
  std::exception_ptr failure;
};

template <typename F>
void guarded(void* user, F&& action) {
  auto& state = *static_cast<TSaxState*>(user);
  if (state.failure) return;
  try {
    action(*state.rules);
  } catch (...) {
    state.failure = std::current_exception();
    xmlStopParser(state.context);
  }
}

void onstart(void* user, const xmlChar* name, const xmlChar**) {
  guarded(user, [&](THtmlRules& rules) { rules.open(reinterpret_cast<const char*>(name)); });
}

void onend(void* user, const xmlChar* name) {
  guarded(user, [&](THtmlRules& rules) { rules.close(reinterpret_cast<const char*>(name)); });
}

void ontext(void* user, const xmlChar* text, int length) {
  guarded(user, [&](THtmlRules& rules) {
    rules.text(std::string_view(reinterpret_cast<const char*>(text), length));
  });
}

void onquiet(void*, const char*, ...) {}

// The reads of a page: more(buffer, size) gives the bytes it put there, 0 at the end; a failure is
// kept for after the parser returns.
template <typename More>
struct TPageInput {
  More more;
  std::exception_ptr failure;

  static int read(void* context, char* buffer, int size) {
    auto& input = *static_cast<TPageInput*>(context);
    try {
      return static_cast<int>(input.more(buffer, static_cast<std::size_t>(size)));
    } catch (...) {
      input.failure = std::current_exception();
      return -1;
    }
  }
  static int close(void*) { return 0; }
};

// Parses a page read by more into lines. The parser pulls the page in pieces as it goes and hands
// its text over in pieces too, so that a page of any size costs the memory of a few pieces.
template <typename More>
void parsehtml(More&& more, TDocumentLines& lines) {
  // libxml2 sets itself up once, before any thread of the program reads with it.
  static const bool ready = (xmlInitParser(), true);
  (void)ready;
  THtmlRules rules(lines);
  TSaxState state;
  state.rules = &rules;
  TPageInput<More&> input{more, nullptr};

  std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)> context(htmlNewParserCtxt(),
                                                                         htmlFreeParserCtxt);
  if (!context || context->sax == nullptr) throw std::bad_alloc();
  htmlSAXHandler& sax = *context->sax;
  sax = htmlSAXHandler{};
  sax.startElement = onstart;
  sax.endElement = onend;
  sax.characters = ontext;
  sax.ignorableWhitespace = ontext;
  // Script and style bodies come as CDATA: they are left out with their elements.
  sax.cdataBlock = ontext;
  sax.warning = onquiet;
  sax.error = onquiet;
  sax.fatalError = onquiet;
  context->userData = &state;
  state.context = context.get();
  htmlCtxtUseOptions(context.get(), HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                        HTML_PARSE_COMPACT);

  xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(
      TPageInput<More&>::read, TPageInput<More&>::close, &input, XML_CHAR_ENCODING_NONE);
  if (buffer == nullptr) throw std::bad_alloc();
  xmlParserInputPtr stream = xmlNewIOInputStream(context.get(), buffer, XML_CHAR_ENCODING_NONE);
  if (stream == nullptr) {
    xmlFreeParserInputBuffer(buffer);
    throw std::bad_alloc();
  }
  if (inputPush(context.get(), stream) < 0) {
    xmlFreeInputStream(stream);
    throw std::bad_alloc();
  }
  // The parser reads the byte-order mark, then a meta charset, to decide the encoding.
  htmlParseDocument(context.get());
  if (input.failure) std::rethrow_exception(input.failure);
  if (state.failure) std::rethrow_exception(state.failure);
  if (context->errNo == XML_ERR_NO_MEMORY) throw std::bad_alloc();
  rules.finish();
}

}  // namespace

void extracthtml(const std::string& path, TTextSink& sink, const TDocumentLimits& limits) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                          std::fclose);
  if (!file) throw TDocumentError(std::string("cannot be opened (") + std::strerror(errno) + ")");
  TDocumentLines lines(sink, limits);
  parsehtml(
      [&](char* buffer, std::size_t size) {
        const std::size_t got = std::fread(buffer, 1, size, file.get());
        if (got == 0 && std::ferror(file.get())) {
          throw TDocumentError(std::string("cannot be read (") + std::strerror(errno) + ")");
        }
        return got;
      },
      lines);
}

void extracthtmlbytes(std::string_view bytes, TTextSink& sink, const TDocumentLimits& limits) {
  TDocumentLines lines(sink, limits);
  parsehtml(
      [&](char* buffer, std::size_t size) {
        const std::size_t got = std::min(size, bytes.size());
        std::copy_n(bytes.data(), got, buffer);
        bytes.remove_prefix(got);
        return got;
      },
      lines);
}

#else

void extracthtml(const std::string&, TTextSink&, const TDocumentLimits&) {
  throw TDocumentError("HTML pages are not supported in this build");
}

void extracthtmlbytes(std::string_view, TTextSink&, const TDocumentLimits&) {
  throw TDocumentError("HTML pages are not supported in this build");
}

#endif

}  // namespace common
