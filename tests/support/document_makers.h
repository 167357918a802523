// Documents made by the tests: PDF files with a text layer drawn where a test says, optionally
// encrypted, and zip archives of given members, so that a fixture shows what it holds.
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

}  // namespace testing_support
