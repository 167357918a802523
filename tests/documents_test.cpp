// The text of Word, OpenDocument, EPUB and HTML documents: each kind made from one small text
// gives that text's lines, what is no part of the text stays out, the page's encoding is read
// right, and each bad document is refused with its reason, in bounded memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/documents/document.h"
#include "common/documents/html_text.h"
#include "common/documents/zip_document.h"
#include "support/document_makers.h"
#include "test_support.h"

namespace {

using common::TDocumentError;
using common::TDocumentKind;
using common::TDocumentLimits;
using testing_support::docx;
using testing_support::epub;
using testing_support::odfcontent;
using testing_support::odt;
using testing_support::replaced;
using testing_support::without;
using testing_support::wordbody;
using testing_support::writezip;
using testing_support::xhtml;

// Collects the extracted text for comparison. The line arrives as a view, so it is copied into a
// string that stays valid after the extractor reuses or frees its buffer.
struct TLines : common::TTextSink {
  std::vector<std::string> lines;
  void line(std::string_view utf8) override { lines.emplace_back(utf8); }
};

// The text every fixture holds, as a plain text's lines, and as an HTML page.
const std::vector<std::string> kLines = testing_support::documentlines();
const std::string kPage = testing_support::htmlpage();
// Words that are in each fixture but no part of its text.
const std::vector<std::string> kLeftOut = {
    "Deleted",    "Header",      "Comment",      "Remark",        "Title",
    "stylewords", "scriptwords", "commentwords", "templatewords", "attributewords"};

// Answers at compile time whether both libraries were built in. The tests need this as well as the
// #if around their bodies: the #if lets a build without the libraries compile, and the skip makes
// such a build report the test as skipped instead of passing with an empty body.
bool supported() {
#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)
  return true;
#else
  return false;
#endif
}

// Reads one file from disk with the extractor its kind calls for: a page is a plain file, while
// the other kinds are zip archives and share one function. A TDocumentError passes through to the
// caller, and the lines gathered until then are lost with the sink.
std::vector<std::string> extractfile(const std::string& path, TDocumentKind kind,
                                     const TDocumentLimits& limits = {}) {
  TLines sink;
  if (kind == TDocumentKind::kHtml) {
    common::extracthtml(path, sink, limits);
  } else {
    common::extractzipdocument(path, kind, sink, limits);
  }
  return sink.lines;
}

// What the document at path gives, or the reason it is refused.
std::string outcome(const std::string& path, TDocumentKind kind, const TDocumentLimits& limits) {
  // Turns a refusal into a string, so that a table can compare it with the expected reason. The
  // lines of a successful read are dropped and "read" stands for them, which no expected reason
  // equals. An exception of another type is not caught here and fails the test.
  try {
    extractfile(path, kind, limits);
    return "read";
  } catch (const TDocumentError& error) {
    return error.what();
  }
}

TEST(DocumentText, EachKindGivesThePlainTextsLines) {
  if (!supported()) GTEST_SKIP() << "built without libxml2 and libzip";
#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)
  testing_support::ScratchDir dir;
  writezip("text.docx", docx());
  writezip("text.odt", odt());
  writezip("text.epub", epub());
  testing_support::writefile("text.html", kPage);
  // The kind is passed along with the name, because extractfile does not derive it from the
  // extension.
  const std::vector<std::pair<std::string, TDocumentKind>> kinds = {
      {"text.docx", TDocumentKind::kDocx},
      {"text.odt", TDocumentKind::kOdt},
      {"text.epub", TDocumentKind::kEpub},
      {"text.html", TDocumentKind::kHtml}};
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = extractfile(name, kind);
    EXPECT_EQ(lines, kLines);
    // EXPECT_EQ does not stop the test, so after a mismatch this loop still runs and shows which
    // excluded word leaked into a line. When the lines do match, it also proves that the expected
    // lines hold none of these words.
    for (const std::string& line : lines) {
      for (const std::string& word : kLeftOut) EXPECT_EQ(line.find(word), std::string::npos);
    }
  }
  // The same bytes from memory.
  TLines fromdocx;
  // The functions that take bytes are separate entry points, so they are held to the same lines as
  // the ones that take a path.
  common::extractzipdocumentbytes(testing_support::readfile("text.docx"), TDocumentKind::kDocx,
                                  fromdocx, {});
  EXPECT_EQ(fromdocx.lines, kLines);
  TLines frompage;
  common::extracthtmlbytes(kPage, frompage, {});
  EXPECT_EQ(frompage.lines, kLines);
#endif
}

TEST(DocumentText, APageIsDecodedByItsCharsetOrItsMark) {
  if (!supported()) GTEST_SKIP() << "built without libxml2";
  // Input bytes are in the page's own encoding and expected lines are in UTF-8: the byte E9
  // becomes C3 A9, and 93 becomes E2 80 9C. Some literals are split after a hex escape because an
  // escape takes in every hex digit that follows, so "\x81b" would be one escape and not a byte
  // and a letter. In the last case the newline right after the pre tag is dropped, both blanks in
  // "one  two" stay, and two br tags in a row give one empty line.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"windows-1252",
       "<html><head><meta charset=\"windows-1252\"></head><body><p>caf\xe9 \x93na\xefve\x94</p>",
       {"caf\xc3\xa9 \xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d"}},
      {"the older meta",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
       "</head><body><p>caf\xe9</p>",
       {"caf\xc3\xa9"}},
      {"utf-8",
       "<html><head><meta charset=\"utf-8\"></head><body><p>caf\xc3\xa9 "
       "\xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d</p>",
       {"caf\xc3\xa9 \xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d"}},
      // Browsers read both as Windows-1252.
      {"iso-8859-1",
       "<meta charset=\"iso-8859-1\"><p>caf\xe9 \x93na\xefve\x94</p>",
       {"caf\xc3\xa9 \xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d"}},
      {"no charset, not UTF-8",
       "<p>caf\xe9 \x93na\xefve\x94</p>",
       {"caf\xc3\xa9 \xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d"}},
      // The five bytes Windows-1252 leaves undefined stay the control codes they were.
      {"undefined bytes",
       "<p>a\x81"
       "b\x9d</p>",
       {"a\xc2\x81"
        "b\xc2\x9d"}},
      {"a UTF-8 mark", "\xef\xbb\xbf<p>caf\xc3\xa9</p>", {"caf\xc3\xa9"}},
      {"a UTF-16 mark",
       testing_support::utf16("<p>caf\xc3\xa9</p><p>two</p>", false),
       {"caf\xc3\xa9", "two"}},
      {"entities",
       "<p>caf&eacute; &amp; &#x263A; &lt;b&gt;</p>",
       {"caf\xc3\xa9 & \xe2\x98\xba <b>"}},
      {"pre",
       "<pre>\none  two\nthree</pre><p>four<br><br>five</p>",
       {"one  two", "three", "four", "", "five"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLines sink;
    // Empty braces give the default limits, which these short pages stay well under.
    common::extracthtmlbytes(c.bytes, sink, {});
    EXPECT_EQ(sink.lines, c.lines);
  }
}

TEST(DocumentText, EachKindsOwnCasesGiveTheirLines) {
  if (!supported()) GTEST_SKIP() << "built without libxml2 and libzip";
#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)
  testing_support::ScratchDir dir;
  // Uses the same w prefix as the other fixtures but the strict namespace, so elements have to be
  // recognised by this address too. Its archive has a single member, which also shows that a
  // missing footnotes member is no error.
  const std::string strict =
      R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"><w:body>)"
      R"(<w:p><w:r><w:t>strict</w:t></w:r></w:p></w:body></w:document>)";
  // The members are what writezip packs, and the lines are the whole expected result, in order. A
  // text box splits its paragraph, giving "Before", "boxed", "after". Cases that keep the
  // fixture's other members end with text from those, such as the footnote. In the OpenDocument
  // case the text:s element gives three blanks, while the two plain blanks around the span's edge
  // collapse into one, and the notes wait until the body has ended, so "first note" follows
  // "boxed".
  const struct {
    const char* name;
    TDocumentKind kind;
    testing_support::TMembers members;
    std::vector<std::string> lines;
  } cases[] = {
      // A text box comes twice, as a shape and as its older fallback: it is read once.
      {"a text box",
       TDocumentKind::kDocx,
       replaced(
           docx(), "word/document.xml",
           wordbody(R"(<w:p><w:r><w:t>Before</w:t></w:r><w:r><mc:AlternateContent>)"
                    R"(<mc:Choice Requires="wps"><w:drawing><w:txbxContent><w:p><w:r>)"
                    R"(<w:t>boxed</w:t></w:r></w:p></w:txbxContent></w:drawing></mc:Choice>)"
                    R"(<mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>boxed</w:t>)"
                    R"(</w:r></w:p></w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent>)"
                    R"(</w:r><w:r><w:t>after</w:t></w:r></w:p>)")),
       {"Before", "boxed", "after", "A footnote about mills."}},
      {"empty paragraphs and w:cr",
       TDocumentKind::kDocx,
       without(replaced(docx(), "word/document.xml",
                        wordbody(R"(<w:p><w:r><w:t>one</w:t><w:cr/><w:t>two</w:t></w:r></w:p>)"
                                 R"(<w:p/><w:p></w:p><w:p><w:r><w:t>three</w:t></w:r></w:p>)")),
               "word/footnotes.xml"),
       {"one", "two", "", "", "three"}},
      {"strict Office XML", TDocumentKind::kDocx, {{"word/document.xml", strict}}, {"strict"}},
      // A line end in a run's text, a newline or a character reference, is a blank.
      {"line ends within a run",
       TDocumentKind::kDocx,
       {{"word/document.xml",
         wordbody("<w:p><w:r><w:t xml:space=\"preserve\">one\ntwo&#13;three</w:t></w:r></w:p>")}},
       {"one two three"}},
      {"blanks, a text box, notes in order",
       TDocumentKind::kOdt,
       replaced(odt(), "content.xml",
                odfcontent(R"(<text:p>three<text:s text:c="3"/>blanks <text:span> and </text:span>)"
                           R"(one<text:note><text:note-body><text:p>first note</text:p>)"
                           R"(</text:note-body></text:note></text:p><text:p>Before<draw:frame )"
                           R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0">)"
                           R"(<draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>)"
                           R"(<text:note><text:note-body><text:p>second note</text:p>)"
                           R"(</text:note-body></text:note></text:p>)")),
       {"three   blanks and one", "Before", "boxed", "first note", "second note"}},
      // An XHTML 1.1 page of an EPUB 2 book may use HTML's entities, whose DTD is not loaded.
      {"HTML entities in XHTML",
       TDocumentKind::kEpub,
       replaced(epub(), "OEBPS/text/one.xhtml",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n<html "
                "xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>caf&eacute;&nbsp;noir &amp; "
                "&#233;</p></body></html>"),
       {"caf\xc3\xa9\xc2\xa0noir & \xc3\xa9", "apple", "pear", "first item", "second item",
        "A footnote about mills."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name is written again for every case, with an extension that says nothing about the
    // kind.
    writezip("case.zip", c.members);
    EXPECT_EQ(extractfile("case.zip", c.kind), c.lines);
  }
#endif
}

TEST(DocumentText, EachBadDocumentIsRefusedWithItsReason) {
  if (!supported()) GTEST_SKIP() << "built without libxml2 and libzip";
#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)
  testing_support::ScratchDir dir;
  // With this limit ratio.docx breaks two rules at once, the ratio and the 1 MiB size, and the
  // table expects the size to be the reason given. With the default limits the same file is
  // refused for its ratio: 4 MiB over 200 is about 21,000 bytes, and the blanks pack to far less.
  TDocumentLimits small;
  small.maxexpanded = std::uint64_t{1} << 20;
  TDocumentLimits littletext;
  littletext.maxtextbytes = 100;
  // Four megabytes of blanks between two paragraphs pack to a few kilobytes.
  const std::string padded = wordbody(R"(<w:p><w:r><w:t>a</w:t></w:r></w:p>)" +
                                      std::string(std::size_t{4} << 20, ' ') + "<w:p/>");
  writezip("whole.docx", docx());
  const std::string whole = testing_support::readfile("whole.docx");
  // A zip archive keeps its directory at the end, so the first half has member data but no
  // directory to find it by.
  testing_support::writefile("truncated.docx", whole.substr(0, whole.size() / 2));
  writezip("nodocument.docx", without(docx(), "word/document.xml"));
  // A letter of the text changed in a member stored unpacked: its checksum fails.
  writezip("stored.docx", docx(), true);
  std::string damaged = testing_support::readfile("stored.docx");
  // Replacing one byte by another keeps every length and offset valid, which leaves the checksum
  // as the one thing that no longer fits. The fixture's text must contain "Kestrel", and the first
  // place it occurs must lie in word/document.xml, the member named in the expected reason.
  damaged[damaged.find("Kestrel")] = 'k';
  testing_support::writefile("damaged.docx", damaged);
  writezip("malformed.docx",
           replaced(docx(), "word/document.xml",
                    "<?xml version=\"1.0\"?>\n<w:document " + testing_support::wordspace() +
                        ">\n<w:body><w:p>\n<w:r><w:t>a</w:r></w:p></w:body></w:document>"));
  writezip("ratio.docx", replaced(docx(), "word/document.xml", padded));
  writezip("nocontent.odt", without(odt(), "content.xml"));
  writezip("nocontainer.epub", without(epub(), "META-INF/container.xml"));
  // The package still lists this chapter, so the reason names the path that was looked for.
  writezip("nochapter.epub", without(epub(), "OEBPS/text/one.xhtml"));
  writezip("malformed.epub",
           replaced(epub(), "OEBPS/text/one.xhtml", xhtml("<p>one</p>\n<p>two<br></p>")));
  testing_support::writefile("long.html", kPage);
  const struct {
    const char* file;
    TDocumentKind kind;
    TDocumentLimits limits;
    std::string reason;
  } cases[] = {
      {"truncated.docx", TDocumentKind::kDocx, {}, "a truncated zip archive"},
      {"nodocument.docx", TDocumentKind::kDocx, {}, "no word/document.xml in the archive"},
      {"damaged.docx",
       TDocumentKind::kDocx,
       {},
       "a damaged zip archive (word/document.xml fails its checksum)"},
      {"malformed.docx", TDocumentKind::kDocx, {}, "malformed XML in word/document.xml at line 4"},
      {"ratio.docx", TDocumentKind::kDocx, {}, "unpacks to more than 200 times its packed size"},
      {"ratio.docx", TDocumentKind::kDocx, small, "unpacks to more than 1 MiB"},
      {"whole.docx", TDocumentKind::kDocx, littletext, "more than 100 bytes of text"},
      {"nocontent.odt", TDocumentKind::kOdt, {}, "no content.xml in the archive"},
      {"nocontainer.epub", TDocumentKind::kEpub, {}, "no META-INF/container.xml in the archive"},
      {"nochapter.epub", TDocumentKind::kEpub, {}, "no OEBPS/text/one.xhtml in the archive"},
      {"malformed.epub",
       TDocumentKind::kEpub,
       {},
       "malformed XML in OEBPS/text/one.xhtml at line 6"},
      {"long.html", TDocumentKind::kHtml, littletext, "more than 100 bytes of text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The whole reason is compared, so changing the wording of a message means changing this
    // table.
    EXPECT_EQ(outcome(c.file, c.kind, c.limits), c.reason);
  }
#endif
}

#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)

// The bytes of address space the process holds now.
std::uint64_t addressspace() {
  // The first number in statm is the total size of the process in pages, hence the multiplication
  // by the page size.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Keeps two counters and no text, because storing the lines would itself use up the memory the
// test limits.
struct TCounted : common::TTextSink {
  std::uint64_t bytes = 0;
  std::uint64_t lines = 0;
  void line(std::string_view utf8) override {
    bytes += utf8.size();
    ++lines;
  }
};

// Runs read in a child whose address space may grow by 64 MiB at most; its exit status: 0 when
// read gave the text bytes expected, 1 when it gave others, 2 on an error, 3 out of memory.
int readlimited(const std::function<void(TCounted&)>& read, std::uint64_t expected) {
  // The limit is set in a child because it lowers the hard limit too, which an ordinary process
  // cannot raise again; the test program itself stays unlimited.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child starts with a copy of the parent's address space, so the cap is counted from what
    // is already held. A fixed cap could be exceeded before the read began.
    const rlim_t cap = addressspace() + (std::uint64_t{64} << 20);
    const rlimit limit{cap, cap};
    // Status 4 means the limit could not be set, so the run would prove nothing. The child leaves
    // through _exit, which skips exit handlers and does not write out buffers copied from the
    // parent a second time.
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(4);
    try {
      TCounted sink;
      read(sink);
      ::_exit(sink.bytes == expected ? 0 : 1);
    } catch (const std::bad_alloc&) {
      ::_exit(3);
    } catch (...) {
      ::_exit(2);
    }
  }
  int raw = 0;
  // -1 means that the child was not started or could not be waited for.
  if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return -1;
  // A child ended by a signal gives 128 plus its number, for example 139 for signal 11, which
  // cannot be mistaken for the statuses 0 to 4.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

#endif

TEST(DocumentText, ALargeDocumentIsReadInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
  if (!supported()) GTEST_SKIP() << "built without libxml2 and libzip";
#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)
  testing_support::ScratchDir dir;
  // 96 MiB of text in one paragraph, in runs of a kilobyte: more than the child may hold.
  std::string run = "<w:r><w:t xml:space=\"preserve\">";
  while (run.size() < 1024) run += "words ";
  run += "</w:t></w:r>";
  const std::uint64_t runtext =
      run.size() - std::string("<w:r><w:t xml:space=\"preserve\"></w:t></w:r>").size();
  // The opening tags take 31 bytes, and 166 times "words " brings the run to 1027. Without its 43
  // bytes of tags a run holds 996 bytes of text, so 96 MiB takes 101,067 runs, or 100,662,732
  // bytes of text.
  const std::size_t runs = (std::size_t{96} << 20) / runtext;
  {
    // The block releases this string of about 100 MB before the child is forked. The extra 64
    // bytes reserved cover the paragraph's own tags, so appending does not reallocate.
    std::string body = "<w:p>";
    body.reserve(runs * run.size() + 64);
    for (std::size_t i = 0; i < runs; ++i) body += run;
    body += "</w:p>";
    writezip("large.docx", {{"word/document.xml", wordbody(body)}});
  }
  {
    // The stream is closed at the end of the block, which writes out its buffer before the child
    // opens the file.
    std::ofstream page("large.html", std::ios::binary);
    page << "<html><body><p>";
    // Searching from position 5 skips the end of the w:r tag and finds the end of the w:t tag, so
    // the page gets the 996 bytes of text without any markup.
    for (std::size_t i = 0; i < runs; ++i) page << run.substr(run.find('>', 5) + 1, runtext);
    page << "</p></body></html>";
  }
  TDocumentLimits limits;
  limits.maxratio = std::uint64_t{1} << 30;  // the runs pack far tighter than a real document's
  // The lines are handed out at blanks: every blank but those at the cuts is kept (and the last,
  // in a page).
  const int docx = readlimited(
      [&](TCounted& sink) {
        common::extractzipdocument("large.docx", TDocumentKind::kDocx, sink, limits);
        // Puts back one byte for each cut between lines. For example, "words words " handed out as
        // "words" and "words " counts 5 + 6 bytes, and 2 - 1 cuts bring that to the original 12.
        sink.bytes += sink.lines - 1;
      },
      runs * runtext);
  EXPECT_EQ(docx, 0);
  const int page = readlimited(
      [&](TCounted& sink) {
        common::extracthtml("large.html", sink, limits);
        // The same sum as for the Word file, but a page also loses its final blank, so the
        // expected total is one less.
        sink.bytes += sink.lines - 1;
      },
      runs * runtext - 1);
  EXPECT_EQ(page, 0);
#endif
}

}  // namespace
