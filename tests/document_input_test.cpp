// Documents and binary files as inputs of both programs: the kind told by the content, each kind
// of document profiled as its plain text, a PDF's text layer in reading order with its line-end
// hyphens mended, bad documents left out with their reason, the private temporary copy a
// document is read from, and binaries left out with their reason while the other texts count.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/documents/document_kind.h"
#include "common/documents/pdf_text.h"
#include "common/documents/text_intake.h"
#include "common/documents/zip_document.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "common/work_folder.h"
#include "support/document_makers.h"
#include "test_support.h"

namespace {

using common::TDocumentKind;
using testing_support::exists;
using testing_support::Outcome;
using testing_support::pdfbytes;
using testing_support::pdfpage;
using testing_support::readfile;
using testing_support::writefile;
using testing_support::writezip;
using testing_support::zipbytes;

bool zipdocumentssupported() {
#if defined(KESTROM_HAVE_LIBZIP) && defined(KESTROM_HAVE_LIBXML2)
  return true;
#else
  return false;
#endif
}

constexpr const char* kOldWord = "Word 97-2003 documents are not read; save it as .docx";

// The first sector of an OLE2 compound file whose directory, in the next sector, names stream.
std::string ole2(const std::string& stream) {
  std::string file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  file.resize(512, '\0');
  file[30] = 9;  // 512-byte sectors
  file[48] = 0;  // the directory starts at sector 0, the file's second 512 bytes
  std::string dir(512, '\0');
  for (std::size_t i = 0; i < stream.size(); ++i) dir[2 * i] = stream[i];
  return file + dir;
}

std::string docx() {
  return zipbytes({{"[Content_Types].xml", "<Types/>"},
                   {"_rels/.rels", "<Relationships/>"},
                   {"word/document.xml", "<w:document/>"}});
}

std::string mimezip(const std::string& mimetype) {
  return zipbytes({{"mimetype", mimetype}, {"content.xml", "<office:document-content/>"}});
}

struct TKindCase {
  const char* name;
  std::string bytes;
  TDocumentKind kind;  // when refusal is empty
  std::string refusal;
};

std::vector<TKindCase> kindcases() {
  using K = TDocumentKind;
  const std::string nul("a\0b", 3);
  return {
      {"plain.txt", "The cat sat.\r\n", K::kText, ""},
      {"empty.txt", "", K::kText, ""},
      {"utf16.txt", testing_support::utf16("The cat sat.\r\n", false), K::kText, ""},
      {"utf16be.txt", testing_support::utf16("The cat sat.\r\n", true), K::kText, ""},
      {"page.txt", "\xEF\xBB\xBF \r\n<!DOCTYPE html><p>Hi</p>", K::kHtml, ""},
      {"page.dat", "<HTML><body>Hi</body></HTML>", K::kHtml, ""},
      {"page.xhtml", "<?xml version=\"1.0\"?>\n<html xmlns=\"x\"/>", K::kHtml, ""},
      {"page.htm", "  <p>Hi</p>", K::kHtml, ""},
      {"notes.txt", "<p> is a paragraph tag.", K::kText, ""},
      {"paper.txt", "%PDF-1.4\n", K::kPdf, ""},
      {"letter.txt", docx(), K::kDocx, ""},
      {"letter.odt", mimezip("application/vnd.oasis.opendocument.text"), K::kOdt, ""},
      {"book.zip", mimezip("application/epub+zip"), K::kEpub, ""},
      {"sheet.ods", mimezip("application/vnd.oasis.opendocument.spreadsheet"), K::kText,
       "a binary file (a zip archive that is no document)"},
      {"files.zip", zipbytes({{"a.txt", "The cat."}}), K::kText,
       "a binary file (a zip archive that is no document)"},
      {"cut.zip", std::string("PK\x03\x04", 4) + "cut short", K::kText,
       "a binary file (a damaged zip archive)"},
      {"picture.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), K::kText,
       "a binary file (a PNG image)"},
      {"photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), K::kText,
       "a binary file (a JPEG image)"},
      {"anim.gif", "GIF89a\x01\x00\x01\x00", K::kText, "a binary file (a GIF image)"},
      {"program",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0",
                   8),
       K::kText, "a binary file (an ELF program)"},
      {"setup.exe", std::string("MZ\x90\0\x03\0", 6), K::kText,
       "a binary file (a Windows program)"},
      {"text.gz", std::string("\x1F\x8B\x08\0\0\0\0\0", 8), K::kText,
       "a binary file (a gzip archive)"},
      {"text.bz2", "BZh91AY&SY\x12\x34", K::kText, "a binary file (a bzip2 archive)"},
      {"text.xz",
       std::string("\xFD"
                   "7zXZ\0\0\x04",
                   8),
       K::kText, "a binary file (an xz archive)"},
      {"files.7z", std::string("7z\xBC\xAF\x27\x1C\0\x04", 8), K::kText,
       "a binary file (a 7z archive)"},
      {"files.rar", std::string("Rar!\x1A\x07\x01\0", 8), K::kText,
       "a binary file (a RAR archive)"},
      {"old.doc", ole2("Root Entry"), K::kText, kOldWord},
      {"old.bin", ole2("WordDocument"), K::kText, kOldWord},
      {"sheet.xls", ole2("Workbook"), K::kText,
       "a binary file (an OLE2 compound file, such as an Office 97-2003 document)"},
      {"data.txt", "Some words" + nul, K::kText, "a binary file (NUL bytes in its first 64 KiB)"},
      {"MZ.txt", "MZ is a postcode area.", K::kText, ""},
  };
}

TEST(DocumentKindTest, TellsDocumentsByContentAndRefusesBinaries) {
  testing_support::ScratchDir dir;
  for (const TKindCase& c : kindcases()) {
    SCOPED_TRACE(c.name);
    writefile(c.name, c.bytes);
    try {
      const TDocumentKind kind = common::documentkind(c.name);
      EXPECT_EQ(c.refusal, "");
      EXPECT_EQ(kind, c.kind) << common::documentkindname(kind);
    } catch (const common::TDocumentError& refused) {
      EXPECT_EQ(refused.what(), c.refusal);
    }
  }
  EXPECT_THROW(common::documentkind("missing.txt"), common::IoError);
}

TEST(PdfTextTest, JoinsALineEndHyphenOnlyWhereTheJoinedWordOccursElsewhere) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> joined;
  };
  const Case cases[] = {
      {{"An example of a long exam-", "ple here."}, {"An example of a long example", "here."}},
      {{"Example one ex-", "ample two"}, {"Example one example", "two"}},
      {{"A well-", "known fact."}, {"A well-", "known fact."}},
      {{"The self-", "evident claim, self evident."},
       {"The self-", "evident claim, self evident."}},
      {{"Cat and dog-", "cat."}, {"Cat and dog-", "cat."}},
      {{"dogcat sat. Cat and dog-", "cat"}, {"dogcat sat. Cat and dogcat", ""}},
      {{"A - ", "dash"}, {"A - ", "dash"}},
      {{"Ends -", "  begins"}, {"Ends -", "  begins"}},
      {{"last line ex-"}, {"last line ex-"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    common::joinhyphenated(lines);
    EXPECT_EQ(lines, c.joined) << c.lines.front();
  }
}

class TLines : public common::TTextSink {
 public:
  void line(std::string_view utf8) override { lines.emplace_back(utf8); }
  std::vector<std::string> lines;
  std::vector<std::string> nonblank() const {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
      if (line.find_first_not_of(' ') != std::string::npos) kept.push_back(line);
    return kept;
  }
};

TEST(PdfTextTest, ReadsTheColumnsOfAPageOneAfterTheOther) {
  if (!common::pdfsupported()) GTEST_SKIP() << "built without poppler";
  testing_support::ScratchDir dir;
  // The two columns are drawn line by line across the page, as some producers do.
  testing_support::TPdfPage page;
  const char* left[] = {"Left one begins", "the story here", "and goes on", "to its end."};
  const char* right[] = {"Right one tells", "another tale", "of cats and", "of dogs too."};
  for (int i = 0; i < 4; ++i) {
    page.push_back({72, 700 - 14 * i, left[i]});
    page.push_back({320, 700 - 14 * i, right[i]});
  }
  writefile("columns.pdf", pdfbytes({page, pdfpage({"Page two."})}));
  TLines text;
  common::extractpdf("columns.pdf", text, {});
  EXPECT_EQ(text.nonblank(),
            (std::vector<std::string>{"Left one begins", "the story here", "and goes on",
                                      "to its end.", "Right one tells", "another tale",
                                      "of cats and", "of dogs too.", "Page two."}));
}

TEST(PdfTextTest, RefusesAPdfItCannotRead) {
  if (!common::pdfsupported()) GTEST_SKIP() << "built without poppler";
  testing_support::ScratchDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    const char* refusal;
  };
  const Case cases[] = {
      {"scan.pdf", pdfbytes({{}, {}}), "no text layer"},
      {"blank.pdf", pdfbytes({pdfpage({"   "})}), "no text layer"},
      {"locked.pdf", pdfbytes({pdfpage({"Secret words."})}, "secret"),
       "an encrypted PDF that needs a password"},
      {"cut.pdf", "%PDF-1.4\n1 0 obj\n<<", "a damaged PDF"},
  };
  for (const Case& c : cases) {
    writefile(c.name, c.bytes);
    TLines text;
    try {
      common::extractpdf(c.name, text, {});
      ADD_FAILURE() << c.name << " read";
    } catch (const common::TDocumentError& refused) {
      EXPECT_STREQ(refused.what(), c.refusal) << c.name;
    }
  }
  // The limit on the extracted text.
  writefile("long.pdf", pdfbytes({pdfpage({"Words enough."})}));
  TLines text;
  EXPECT_THROW(common::extractpdf("long.pdf", text, {.maxtextbytes = 4}), common::TDocumentError);
}

// Page texts laid out elsewhere (the web page's pdf.js) give the lines poppler's text gives for
// the same PDF: blank lines inside a page kept, those ending it left out, a word hyphenated
// across a page joined; and poppler, where the build has it, agrees on the PDFs of the pages.
TEST(PdfTextTest, PageTextsGiveTheLinesOfTheSamePdf) {
  testing_support::ScratchDir dir;
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> pages;  // each page's lines
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one page", {{"The cat sat", "on the mat."}}, {"The cat sat", "on the mat."}},
      {"a word broken across pages",
       {{"An example of a long exam-"}, {"ple here."}},
       {"An example of a long example", "here."}},
      {"a hyphen kept", {{"A well-"}, {"known fact."}}, {"A well-", "known fact."}},
      {"a page without text", {{"Page one."}, {}, {"Page three."}}, {"Page one.", "Page three."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pages;
    std::vector<testing_support::TPdfPage> drawn;
    for (const std::vector<std::string>& page : c.pages) {
      if (&page != &c.pages.front()) pages += '\f';
      for (const std::string& line : page) pages += line + "\n";
      drawn.push_back(pdfpage(page));
    }
    TLines text;
    common::extractpdfpages(pages, text, {});
    EXPECT_EQ(text.lines, c.lines);
    if (!common::pdfsupported()) continue;
    writefile("pages.pdf", pdfbytes(drawn));
    TLines poppler;
    common::extractpdf("pages.pdf", poppler, {});
    EXPECT_EQ(poppler.nonblank(), c.lines);
  }
}

TEST(PdfTextTest, PageTextsKeepTheLinesOfAPageAndRefuseNoText) {
  struct Case {
    std::string pages;
    std::vector<std::string> lines;  // empty: refused with "no text layer"
  };
  const Case cases[] = {
      {"First\n\nSecond\n\n\n\fThird\n", {"First", "", "Second", "Third"}},
      {"Windows\r\nline ends\r\n", {"Windows", "line ends"}},
      {"No line end\fat all", {"No line end", "at all"}},
      {"", {}},
      {"\f\f", {}},
      {"  \n\t\n\f \r\n", {}},
  };
  for (const Case& c : cases) {
    TLines text;
    try {
      common::extractpdfpages(c.pages, text, {});
      EXPECT_EQ(text.lines, c.lines) << c.pages;
    } catch (const common::TDocumentError& refused) {
      EXPECT_TRUE(c.lines.empty()) << c.pages;
      EXPECT_STREQ(refused.what(), "no text layer");
    }
  }
  TLines text;
  EXPECT_THROW(common::extractpdfpages("Words enough.\n", text, {.maxtextbytes = 4}),
               common::TDocumentError);
}

// The programs' temporary folders in $TMPDIR, made a scratch folder of the test's own.
class DocumentInputTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  std::string tmp;
  std::string oldtmp;
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) oldtmp = old;
    tmp = dir.path() + "tmp";
    std::filesystem::create_directory(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
  }
  void TearDown() override {
    if (oldtmp.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", oldtmp.c_str(), 1);
  }
  bool tmpempty() const { return std::filesystem::is_empty(tmp); }
  // Whether a work folder in tmp holds a document's text.
  bool documenttextseen() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp, error))
      if (entry.path().filename().string().rfind("document-", 0) == 0) return true;
    return false;
  }
  // Starts each program on a document and stops it by its signal once the document's text is
  // being taken out; nothing of it stays in the temporary folder.
  struct TStopCase {
    const char* binary;
    const char* args;
    int signal;
  };
  template <std::size_t N>
  void stopeachwhileitstextistakenout(const TStopCase (&cases)[N]) {
    for (const TStopCase& c : cases) {
      SCOPED_TRACE(c.args);
      const pid_t pid = testing_support::startprogram(c.binary, c.args);
      ASSERT_GT(pid, 0);
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!documenttextseen() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      EXPECT_TRUE(documenttextseen()) << "no document text was seen";
      ::kill(pid, c.signal);
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
      EXPECT_TRUE(tmpempty());
    }
  }
};

TEST_F(DocumentInputTest, ADocumentIsReadFromAPrivateCopyRemovedAtTheEnd) {
  if (!common::pdfsupported()) GTEST_SKIP() << "built without poppler";
  writefile("a.txt", "The cat sat.\n");
  writefile("a.pdf", pdfbytes({pdfpage({"The cat sat."})}));
  std::string text;
  {
    common::TTextIntake intake;
    intake.take("a.txt");
    EXPECT_EQ(intake.textpath("a.txt"), "a.txt");
    intake.take("a.pdf");
    text = intake.textpath("a.pdf");
    EXPECT_EQ(readfile(text), "\xEF\xBB\xBFThe cat sat.\n");
    // In the command's private work folder.
    const std::filesystem::path folder = std::filesystem::path(text).parent_path();
    EXPECT_EQ(folder.string() + "/", common::workfolder());
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    intake.take("a.pdf");
    EXPECT_EQ(intake.textpath("a.pdf"), text);
    intake.clear();
    EXPECT_FALSE(exists(text));
    EXPECT_EQ(intake.textpath("a.pdf"), "a.pdf");
    intake.take("a.pdf");
    text = intake.textpath("a.pdf");
    EXPECT_TRUE(exists(text));
  }
  EXPECT_FALSE(exists(text));
}

Outcome kestrom(const std::string& args) { return testing_support::runprogram(KESTROM_BIN, args); }
Outcome words(const std::string& args) { return testing_support::runprogram(WORDS_BIN, args); }

// The lines of a results file from its first profile line on, the part that is the same for
// two runs of the same words whatever the texts are named and however long they took.
std::string profilepart(const std::string& results, const std::string& from) {
  const std::size_t at = results.find(from);
  if (at == std::string::npos) return "(no " + from + ")";
  // Up to the times and the memory the run took.
  return results.substr(at, results.find(" time taken was", at) - at);
}

// Runs both programs on a.txt and the file name: name is left out with its reason on stderr and
// exit status 1, while a.txt, which holds "the", is profiled.
void expectleftout(const std::string& name, const std::string& reason) {
  Outcome o = kestrom("-q --yes -o out_kestrom.txt a.txt " + name);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: " + name + ": " + reason + "\n");
  const std::string results = readfile("out_kestrom.txt");
  EXPECT_NE(results.find("a.txt"), std::string::npos);
  EXPECT_EQ(results.find(name), std::string::npos);
  EXPECT_NE(results.find("\r\nTHE"), std::string::npos) << results;
  o = kestrom("-q --yes --no-forms -o out_kestrom.txt " + name);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("kestrom: " + name + ": " + reason + "\n", 0), 0u) << o.err;

  o = words("-q --yes -o out_words.txt a.txt " + name);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("words: " + name + ": " + reason + "\n", 0), 0u) << o.err;
  EXPECT_NE(readfile("out_words.txt").find("\r\nTHE      "), std::string::npos);
}

TEST_F(DocumentInputTest, BinariesAreLeftOutWithTheirReasonWhileTheTextsCount) {
  testing_support::writeownwordlists();
  // The text beside them is UTF-16, which both programs read as before.
  writefile("a.txt", testing_support::utf16("The cat sat on the mat.\r\n", false));
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"picture.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       "a binary file (a PNG image)"},
      {"program",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0",
                   8),
       "a binary file (an ELF program)"},
      {"text.gz", std::string("\x1F\x8B\x08\0\0\0\0\0", 8), "a binary file (a gzip archive)"},
      {"old.doc", ole2("WordDocument"), kOldWord},
      {"data.txt", std::string("Some\0words", 10), "a binary file (NUL bytes in its first 64 KiB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writefile(c.name, c.bytes);
    expectleftout(c.name, c.reason);
  }
  EXPECT_TRUE(tmpempty());
}

// Each kind of document made from one small text, and a Word document named .txt, is profiled
// as that text: the same figures and words, none of what is no part of the text (an HTML page's
// script, style sheet and comments), the document named as given.
TEST_F(DocumentInputTest, ADocumentIsProfiledAsItsPlainText) {
  testing_support::writeownwordlists();
  const std::vector<std::string> lines = testing_support::documentlines();
  std::string plain;
  for (const std::string& line : lines) plain += line + "\r\n";
  writefile("a.txt", plain);
  std::vector<std::string> documents;
  if (zipdocumentssupported()) {
    writezip("a.docx", testing_support::docx());
    writezip("a.odt", testing_support::odt());
    writezip("a.epub", testing_support::epub());
    writefile("a.html", testing_support::htmlpage());
    writefile("letter.txt", readfile("a.docx"));
    documents = {"a.docx", "a.odt", "a.epub", "a.html", "letter.txt"};
  }
  if (common::pdfsupported()) {
    // Over two pages.
    const std::vector<std::string> first(lines.begin(), lines.begin() + 4);
    const std::vector<std::string> second(lines.begin() + 4, lines.end());
    writefile("a.pdf", pdfbytes({pdfpage(first), pdfpage(second)}));
    documents.push_back("a.pdf");
  }
  if (documents.empty()) GTEST_SKIP() << "built without libxml2, libzip and poppler";
  for (const char* program : {"kestrom", "words"}) {
    SCOPED_TRACE(program);
    const bool iskestrom = std::string(program) == "kestrom";
    auto run = [&](const std::string& text, const std::string& out) {
      const std::string args = "-q --yes -o " + out + " " + text;
      const Outcome o = iskestrom ? kestrom(args) : words(args);
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(o.err, "");
      return readfile(out);
    };
    const std::string fromtext = run("a.txt", "text_out.txt");
    const char* figures = iskestrom ? "WORD LIST" : "Total tokens:";
    for (const std::string& document : documents) {
      SCOPED_TRACE(document);
      const std::string fromdocument = run(document, "document_out.txt");
      EXPECT_EQ(profilepart(fromdocument, figures), profilepart(fromtext, figures));
      std::string lower = fromdocument;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const char* word : {"scriptwords", "stylewords", "commentwords"})
        EXPECT_EQ(lower.find(word), std::string::npos) << word;
      // The results name the document as given, never its temporary copy.
      EXPECT_NE(fromdocument.find((iskestrom ? "Processing file: " : "Input file was:       ") +
                                  document),
                std::string::npos)
          << fromdocument;
      EXPECT_EQ(fromdocument.find(".work."), std::string::npos);
      EXPECT_TRUE(tmpempty());
    }
  }
}

// A document that cannot be read is left out with its reason while the text beside it counts.
TEST_F(DocumentInputTest, ABadDocumentIsLeftOutWithItsReasonWhileTheTextsCount) {
  if (!zipdocumentssupported()) GTEST_SKIP() << "built without libxml2 and libzip";
  testing_support::writeownwordlists();
  writefile("a.txt", "The cat sat on the mat.\r\n");
  writezip("whole.docx", testing_support::docx());
  const std::string whole = readfile("whole.docx");
  writefile("cut.docx", whole.substr(0, whole.size() / 2));
  writezip("nodocument.docx",
           testing_support::without(testing_support::docx(), "word/document.xml"));
  writezip("malformed.docx",
           testing_support::replaced(testing_support::docx(), "word/document.xml",
                                     testing_support::wordbody("<w:p><w:r><w:t>a</w:r></w:p>")));
  // Four megabytes of blanks between two paragraphs pack to a few kilobytes.
  writezip("bomb.docx",
           testing_support::replaced(
               testing_support::docx(), "word/document.xml",
               testing_support::wordbody("<w:p><w:r><w:t>a</w:t></w:r></w:p>" +
                                         std::string(std::size_t{4} << 20, ' ') + "<w:p/>")));
  // A zip archive is told a document by its members, whatever its name: without its end record
  // or its word/document.xml, it is none.
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"cut.docx", "a truncated zip archive"},
      {"nodocument.docx", "no word/document.xml in the archive"},
      {"malformed.docx", "malformed XML in word/document.xml at line 2"},
      {"bomb.docx", "unpacks to more than 200 times its packed size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectleftout(c.name, c.reason);
  }
  EXPECT_TRUE(tmpempty());
}

TEST_F(DocumentInputTest, APdfsLineEndHyphensAreJoinedWhereTheWordOccursElsewhere) {
  if (!common::pdfsupported()) GTEST_SKIP() << "built without poppler";
  writefile("a.pdf", pdfbytes({pdfpage({"An example of a long exam-", "ple, a well-"}),
                               pdfpage({"known fact."})}));
  const Outcome o = words("-q --yes -o out_words.txt a.pdf");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string results = readfile("out_words.txt");
  EXPECT_NE(results.find("\r\nEXAMPLE                                          2          2"),
            std::string::npos)
      << results;
  EXPECT_EQ(results.find("\r\nPLE "), std::string::npos);
  // Across the page break, and not a word of the text elsewhere: left as it is.
  EXPECT_NE(results.find("\r\nWELL- "), std::string::npos);
  EXPECT_NE(results.find("\r\nKNOWN "), std::string::npos);
}

TEST_F(DocumentInputTest, ADocumentsMarkedCopyAndReportAreOfItsText) {
  if (!common::pdfsupported()) GTEST_SKIP() << "built without poppler";
  testing_support::writeownwordlists();
  writefile("a.pdf", pdfbytes({pdfpage({"The cat sat on the mat."})}));
  writefile("b.txt", "A dog.\r\n");
  const Outcome o = kestrom("-q --yes --mark --html report.html -o out_kestrom.txt a.pdf b.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  // UTF-8 with its byte-order mark, as the extracted text is.
  const std::string marked = readfile("a.mrk");
  EXPECT_EQ(marked.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(marked.find("The cat<!> sat<!> on<!> the mat<!>."), std::string::npos) << marked;
  EXPECT_TRUE(exists("b.mrk"));
  const std::string report = readfile("report.html");
  EXPECT_NE(report.find("a.pdf"), std::string::npos);
  EXPECT_NE(report.find(">cat<"), std::string::npos);
  EXPECT_EQ(report.find(".work."), std::string::npos);
  EXPECT_EQ(report.find("could not be read again"), std::string::npos);
  EXPECT_TRUE(tmpempty());
}

TEST_F(DocumentInputTest, ADocumentThatCannotBeReadIsLeftOutByBothPrograms) {
  testing_support::writeownwordlists();
  writefile("a.txt", "The cat sat.\r\n");
  writefile("scan.pdf", pdfbytes({{}}));
  const std::string reason =
      common::pdfsupported() ? "no text layer" : "PDF is not supported in this build";
  Outcome o = kestrom("--yes -o out_kestrom.txt a.txt scan.pdf");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: scan.pdf: " + reason + "\n");
  EXPECT_NE(o.out.find("ERROR scan.pdf cannot be read: " + reason + "\n"), std::string::npos)
      << o.out;
  EXPECT_NE(readfile("out_kestrom.txt").find("Processing file: a.txt"), std::string::npos);
  o = words("--yes -o out_words.txt a.txt scan.pdf");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("words: scan.pdf: " + reason + "\n", 0), 0u) << o.err;
  EXPECT_NE(o.out.find("Couldn't read scan.pdf: " + reason), std::string::npos) << o.out;
  EXPECT_TRUE(tmpempty());
}

// A Word document or an HTML page, whatever its name, is read by its text or refused (in a build
// without its extractor), never counted as the bytes of its markup.
TEST_F(DocumentInputTest, ADocumentRenamedTxtIsNeverCountedAsItsMarkup) {
  testing_support::writeownwordlists();
  writefile("a.txt", "The cat sat.\r\n");
  writefile("letter.txt", zipbytes({{"[Content_Types].xml", "<Types>Content</Types>"},
                                    {"word/document.xml",
                                     "<w:document><w:p><w:r><w:t>Cat</w:t></w:r></w:p>"
                                     "</w:document>"}}));
  writefile("page.txt", "<!DOCTYPE html><html><body><p>Cat</p></body></html>");
  for (const char* name : {"letter.txt", "page.txt"}) {
    SCOPED_TRACE(name);
    kestrom("-q --yes -o out_kestrom.txt a.txt " + std::string(name));
    const std::string results = readfile("out_kestrom.txt");
    EXPECT_NE(results.find("Processing file: a.txt"), std::string::npos);
    for (const char* markup : {"\r\nCONTENT ", "\r\nW ", "\r\nDOCTYPE ", "\r\nBODY "})
      EXPECT_EQ(results.find(markup), std::string::npos) << markup;
    EXPECT_TRUE(tmpempty());
  }
}

// Ctrl-C or kill while a document's text is extracted or read: its temporary folder goes too.
TEST_F(DocumentInputTest, AStoppedRunRemovesTheDocumentsText) {
  if (!common::pdfsupported()) GTEST_SKIP() << "built without poppler";
  testing_support::writeownwordlists();
  std::vector<testing_support::TPdfPage> pages;
  for (int p = 0; p < 1500; ++p) {
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i)
      lines.push_back("word" + std::to_string(p) + " line" + std::to_string(i) + " of the text");
    pages.push_back(pdfpage(lines));
  }
  writefile("big.pdf", pdfbytes(pages));
  const TStopCase cases[] = {
      {KESTROM_BIN, "-q --yes -o out_kestrom.txt big.pdf", SIGTERM},
      {WORDS_BIN, "-q --yes -o out_words.txt big.pdf", SIGINT},
  };
  stopeachwhileitstextistakenout(cases);
}

// A text of several megabytes, more than an extraction runs ahead of its reader, of words that
// repeat (w0 to w4999) in lines that differ.
std::vector<std::string> largelines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 90000; ++i)
    lines.push_back("Line " + std::to_string(i) + " of the text: the cat w" +
                    std::to_string(i % 5000) + " sat on the mat, and dogs ran home.");
  return lines;
}

std::string wordparagraphs(const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& line : lines) body += "<w:p><w:r><w:t>" + line + "</w:t></w:r></w:p>\n";
  return body;
}

std::string odfparagraphs(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "<text:p>" + line + "</text:p>\n";
  return text;
}

// A large Word document and OpenDocument text, each bad only at its end (found once several
// megabytes of its text have been scanned), and the reason each is refused with, as the
// extraction alone gives it.
struct TLateCase {
  const char* name;
  testing_support::TMembers members;
  bool stored = false;
  std::string reason;
};

std::vector<TLateCase> latecases() {
  using testing_support::replaced;
  const std::string body = wordparagraphs(largelines());
  const std::string unended = "<w:p><w:r><w:t>a</w:r></w:p>";
  // A stored member whose last bytes were changed after its checksum was taken.
  std::string damaged =
      zipbytes({{"word/document.xml",
                 testing_support::wordbody(body + "<w:p><w:r><w:t>Zebra" + "</w:t></w:r></w:p>")}});
  damaged.replace(damaged.rfind("Zebra"), 5, "Zebru");
  std::vector<TLateCase> cases = {
      {"unended.docx",
       replaced(testing_support::docx(), "word/document.xml",
                testing_support::wordbody(body + unended)),
       false, ""},
      {"badnotes.docx",
       replaced(
           replaced(testing_support::docx(), "word/document.xml", testing_support::wordbody(body)),
           "word/footnotes.xml",
           "<w:footnotes " + testing_support::wordspace() + ">" + unended + "</w:footnotes>"),
       false, ""},
      {"unended.odt",
       replaced(testing_support::odt(), "content.xml",
                testing_support::odfcontent(odfparagraphs(largelines()) + "<text:p>a")),
       false, ""},
      {"damaged.docx", {}, false, "a damaged zip archive (word/document.xml fails its checksum)"},
  };
  cases.back().members = {{"damaged", damaged}};
  return cases;
}

// Writes the case's document; the reason it is refused with.
std::string writelatecase(const TLateCase& c) {
  if (c.members.size() == 1 && c.members[0].first == "damaged") {
    writefile(c.name, c.members[0].second);
    return c.reason;
  }
  writezip(c.name, c.members, c.stored);
  const std::string name = c.name;
  const TDocumentKind kind = name.ends_with(".odt") ? TDocumentKind::kOdt : TDocumentKind::kDocx;
  struct TNothing : common::TTextSink {
    void line(std::string_view) override {}
  } nothing;
  try {
    common::extractzipdocument(c.name, kind, nothing, {});
  } catch (const common::TDocumentError& refused) {
    return refused.what();
  }
  return "(not refused)";
}

// The intake lets a large document in on its start, and its reader meets what is wrong with its
// end: then the document is refused with its reason from take on, its text gone. One left unread
// stops with clear.
TEST_F(DocumentInputTest, ADocumentFoundBadWhileItIsReadIsRefusedFromThenOn) {
  if (!zipdocumentssupported()) GTEST_SKIP() << "built without libxml2 and libzip";
  for (const TLateCase& c : latecases()) {
    SCOPED_TRACE(c.name);
    const std::string reason = writelatecase(c);
    EXPECT_NE(reason, "(not refused)");
    common::TTextIntake intake;
    ASSERT_NO_THROW(intake.take(c.name));
    const std::string text = intake.textpath(c.name);
    EXPECT_NE(text, c.name);
    ASSERT_NE(intake.feed(c.name), nullptr);
    std::string thrown;
    std::int64_t lines = 0;
    try {
      common::LineReader reader(text, common::LineRule::kAnyLineEnd, intake.feed(c.name));
      for (std::string_view line; reader.next(line);) ++lines;
    } catch (const common::TDocumentError& late) {
      thrown = late.what();
    }
    EXPECT_EQ(thrown, reason);
    // Read well past the start that take waited for.
    EXPECT_GT(lines, 50000);
    for (int again = 0; again < 2; ++again) {
      try {
        intake.take(c.name);
        ADD_FAILURE() << "taken again";
      } catch (const common::TDocumentError& refused) {
        EXPECT_EQ(std::string(refused.what()), reason);
      }
    }
    EXPECT_EQ(intake.textpath(c.name), c.name);
    EXPECT_EQ(intake.feed(c.name), nullptr);
    EXPECT_FALSE(exists(text));
    // Unread, the extraction waits for its reader, and clear stops it.
    common::TTextIntake unread;
    unread.take(c.name);
    const std::string unreadtext = unread.textpath(c.name);
    unread.clear();
    EXPECT_FALSE(exists(unreadtext));
  }
}

// Both programs: a document found bad once its scan has begun is left out with its reason, as one
// refused at its start is, and the results hold nothing of it: the same figures as the text
// beside it alone.
TEST_F(DocumentInputTest, ADocumentFoundBadWhileItIsScannedIsLeftOutWithNothingOfItCounted) {
  if (!zipdocumentssupported()) GTEST_SKIP() << "built without libxml2 and libzip";
  testing_support::writeownwordlists();
  writefile("a.txt", "The cat sat on the mat.\r\n");
  writefile("b.txt", "The cat sat on the mat.\r\n");
  kestrom("-q --yes -o alone_kestrom.txt a.txt");
  words("-q --yes -o alone_words.txt a.txt");
  const std::string alonekestrom = profilepart(readfile("alone_kestrom.txt"), "WORD LIST");
  const std::string alonewords = profilepart(readfile("alone_words.txt"), "Total tokens:");
  for (const TLateCase& c : latecases()) {
    SCOPED_TRACE(c.name);
    const std::string reason = writelatecase(c);
    const std::string name = c.name;
    Outcome o = kestrom("--yes -o out_kestrom.txt a.txt " + name);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "kestrom: " + name + ": " + reason + "\n");
    EXPECT_NE(o.out.find("ERROR " + name + " cannot be read: " + reason + "\n"), std::string::npos)
        << o.out;
    // Found while it was scanned, beyond what the extraction may run ahead of the scan.
    EXPECT_NE(
        o.out.find("File " + name + " cannot be read: " + reason + "; starting again without it\n"),
        std::string::npos);
    std::string results = readfile("out_kestrom.txt");
    EXPECT_EQ(profilepart(results, "WORD LIST"), alonekestrom);
    EXPECT_EQ(results.find("Processing file: " + name), std::string::npos);
    EXPECT_EQ(results.find("W4999"), std::string::npos);
    // In a batch, only the document's own run is given up; the texts on both sides of it count.
    const std::string stem = name.substr(0, name.find('.'));
    o = kestrom("-q --yes --batch a.txt " + name + " b.txt");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "kestrom: " + name + ": " + reason + "\n");
    EXPECT_EQ(profilepart(readfile("a_kestrom.txt"), "WORD LIST"), alonekestrom);
    EXPECT_EQ(profilepart(readfile("b_kestrom.txt"), "WORD LIST"), alonekestrom);
    EXPECT_FALSE(exists(stem + "_kestrom.txt"));
    o = words("--yes -o out_words.txt a.txt " + name);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("words: " + name + ": " + reason + "\n", 0), 0u) << o.err;
    EXPECT_NE(o.out.find("Couldn't read " + name + ": " + reason + "; starting again without it"),
              std::string::npos)
        << o.out;
    results = readfile("out_words.txt");
    EXPECT_EQ(profilepart(results, "Total tokens:"), alonewords);
    EXPECT_EQ(results.find("W4999"), std::string::npos);
    EXPECT_TRUE(tmpempty());
  }
}

// A large document of each kind read in a zip archive, its text extracted beside its scan in
// many blocks, is profiled as its plain text by both programs, and marked as its text.
// A document whose first word comes after megabytes of figures is a text with words, though its
// check for a word runs while the text is still being taken out.
TEST_F(DocumentInputTest, ADocumentWhoseFirstWordComesLateIsProfiled) {
  if (!zipdocumentssupported()) GTEST_SKIP() << "built without libxml2 and libzip";
  testing_support::writeownwordlists();
  std::vector<std::string> lines;
  for (int i = 0; i < 300000; ++i)
    lines.push_back(std::to_string(i) + " " + std::to_string(i * 7919LL % 100003) + " 1.5");
  lines.push_back("the cat sat on the mat");
  writezip("late.docx", {{"word/document.xml", testing_support::wordbody(wordparagraphs(lines))}});
  const Outcome o = kestrom("-q --yes -o out_kestrom.txt late.docx");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(readfile("out_kestrom.txt").find("Number of words: 6"), std::string::npos);
}

TEST_F(DocumentInputTest, ALargeDocumentReadBesideItsScanIsProfiledAsItsPlainText) {
  if (!zipdocumentssupported()) GTEST_SKIP() << "built without libxml2 and libzip";
  testing_support::writeownwordlists();
  const std::vector<std::string> lines = largelines();
  std::string plain;
  for (const std::string& line : lines) plain += line + "\r\n";
  writefile("a.txt", plain);
  writezip("a.docx", testing_support::replaced(testing_support::docx(), "word/document.xml",
                                               testing_support::wordbody(wordparagraphs(lines))));
  writezip("b.docx", {{"word/document.xml", testing_support::wordbody(wordparagraphs(lines))}});
  writezip("a.odt", testing_support::replaced(testing_support::odt(), "content.xml",
                                              testing_support::odfcontent(odfparagraphs(lines))));
  std::string chapter;
  for (const std::string& line : lines) chapter += "<p>" + line + "</p>\n";
  writezip("a.epub",
           testing_support::replaced(
               testing_support::replaced(testing_support::epub(), "OEBPS/text/chapter 2.xhtml",
                                         testing_support::xhtml("")),
               "OEBPS/text/one.xhtml", testing_support::xhtml(chapter)));
  for (const char* program : {"kestrom", "words"}) {
    SCOPED_TRACE(program);
    const bool iskestrom = std::string(program) == "kestrom";
    auto run = [&](const std::string& text, const std::string& out) {
      const std::string args = "-q --yes -o " + out + " " + text;
      const Outcome o = iskestrom ? kestrom(args) : words(args);
      EXPECT_EQ(o.status, 0) << o.err;
      return readfile(out);
    };
    const char* figures = iskestrom ? "WORD LIST" : "Total tokens:";
    const std::string fromtext = profilepart(run("a.txt", "text_out.txt"), figures);
    EXPECT_NE(fromtext.find("W4999"), std::string::npos);
    // b.docx holds the body alone, without the footnote of a.docx.
    for (const char* document : {"b.docx", "a.odt", "a.epub"}) {
      SCOPED_TRACE(document);
      EXPECT_EQ(profilepart(run(document, "document_out.txt"), figures), fromtext);
      EXPECT_TRUE(tmpempty());
    }
  }
  // Two documents and a text in one run, each document's marked copy of its whole text.
  writefile("c.odt", readfile("a.odt"));
  const Outcome o = kestrom("-q --yes --mark -o out_kestrom.txt b.docx c.odt a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string marked = readfile("b.mrk");
  EXPECT_EQ(marked.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(marked.find("89999"), std::string::npos);
  EXPECT_EQ(readfile("c.mrk"), marked);
  EXPECT_TRUE(tmpempty());
}

// Ctrl-C, kill or a reader of standard output gone while a large document's text is extracted
// beside its scan: the work folder goes with its text.
TEST_F(DocumentInputTest, AStopWhileADocumentIsReadBesideItsScanRemovesItsText) {
  if (!zipdocumentssupported()) GTEST_SKIP() << "built without libxml2 and libzip";
  testing_support::writeownwordlists();
  std::vector<std::string> lines = largelines();
  for (int i = 0; i < 3; ++i) lines.insert(lines.end(), lines.begin(), lines.begin() + 90000);
  writezip("big.docx", {{"word/document.xml", testing_support::wordbody(wordparagraphs(lines))}});
  const TStopCase cases[] = {
      {KESTROM_BIN, "-q --yes -o out_kestrom.txt big.docx", SIGTERM},
      {WORDS_BIN, "-q --yes -o out_words.txt big.docx", SIGINT},
      {KESTROM_BIN, "-q --yes -o out_kestrom.txt big.docx", SIGPIPE},
  };
  stopeachwhileitstextistakenout(cases);
}

}  // namespace
