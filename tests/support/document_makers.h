// Documents made by the tests: PDF files with a text layer drawn where a test says, optionally
// encrypted, zip archives of given members, so that a fixture shows what it holds, and a Word
// document, an OpenDocument text, an EPUB book and an HTML page that all hold one small text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// A line of text drawn at x, y (points from the page's bottom left) in 12-point Helvetica;
// ASCII only.
struct TPdfLine {
  int x = 72;
  int y = 720;
  std::string text;
};
using TPdfPage = std::vector<TPdfLine>;

// The bytes of a PDF of pages, each page's lines drawn in the order given. With a user
// password, it is encrypted (RC4, 40 bits) and opens only with that password.
std::string pdfbytes(const std::vector<TPdfPage>& pages, const std::string& userpassword = "");

// The lines of text as a PDF page: one line each 14 points from the top.
TPdfPage pdfpage(const std::vector<std::string>& lines);

// The bytes of a zip archive of the members (name, content), stored unpacked, in the order given.
std::string zipbytes(const std::vector<std::pair<std::string, std::string>>& members);

// The members (name, content) of a zip archive.
using TMembers = std::vector<std::pair<std::string, std::string>>;

// Packs the members into a zip archive at path, each deflated, or stored as they are (with
// libzip; a failure is a fatal failure of the test).
void writezip(const std::string& path, const TMembers& members, bool stored = false);

// The text every document below holds, as a plain text's lines (ASCII only).
std::vector<std::string> documentlines();

// A Word document of the text, with a heading, runs, a tab, a line break, a table, a list and a
// footnote, and words that are no part of the text: a deletion, a header and a comment.
TMembers docx();
// The namespaces of WordprocessingML and markup compatibility, as attributes of an element.
std::string wordspace();
// A word/document.xml of the body's XML.
std::string wordbody(const std::string& body);

// An OpenDocument text of the text, with a note, and an annotation and a header that are no part
// of it.
TMembers odt();
// A content.xml of the XML of an office:text.
std::string odfcontent(const std::string& text);

// An EPUB book of the text in two chapters read in their spine's order, with a navigation page,
// a title, a style sheet, a script, a comment and an attribute that are no part of it.
TMembers epub();
// An XHTML page of the body's markup, with a title and a style sheet.
std::string xhtml(const std::string& body);
// A META-INF/container.xml naming the package document at path.
std::string container(const std::string& package);

// An HTML page of the text, with a title, a style sheet, scripts, a comment, an attribute and a
// template that are no part of it.
std::string htmlpage();

// The members with the content of the one named replaced, or without it.
TMembers replaced(TMembers members, const std::string& name, const std::string& bytes);
TMembers without(TMembers members, const std::string& name);

}  // namespace testing_support
