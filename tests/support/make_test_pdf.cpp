// A PDF drawn by the tests' own maker (support/document_makers.h), for the web page's browser
// test: each line of standard input, "X Y TEXT", draws TEXT at x, y (points from the page's
// bottom left); a line that is a form feed alone starts the next page. With a password, the PDF
// is encrypted and opens only with it.
//   make-test-pdf [PASSWORD] < LINES > FILE.pdf
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/document_makers.h"

int main(int argc, char** argv) {
  std::vector<testing_support::TPdfPage> pages(1);
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "\f") {
      pages.emplace_back();
      continue;
    }
    std::istringstream fields(line);
    testing_support::TPdfLine drawn;
    if (!(fields >> drawn.x >> drawn.y)) {
      std::cerr << "make-test-pdf: not \"X Y TEXT\": " << line << "\n";
      return 2;
    }
    fields.get();
    std::getline(fields, drawn.text);
    pages.back().push_back(drawn);
  }
  std::cout << testing_support::pdfbytes(pages, argc > 1 ? argv[1] : "");
  return std::cout.flush() ? 0 : 1;
}
