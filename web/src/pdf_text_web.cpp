// The page's PDF text, from the page texts pdf.js read (see pdf_text_web.h).
#include "web/src/pdf_text_web.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

#include "common/documents/pdf_text.h"
#include "common/textfile.h"

namespace web {

namespace {

struct TNotedPdf {
  std::string pages;
  std::string problem;
};

std::map<std::string, TNotedPdf>& noted() {
  static std::map<std::string, TNotedPdf> pdfs;
  return pdfs;
}

}  // namespace

void notepdf(const std::string& path, const std::string& pages, const std::string& problem) {
  noted()[path] = {pages, problem};
}

void forgetpdfs() { noted().clear(); }

}  // namespace web

namespace common {

bool pdfsupported() { return true; }

void extractpdf(const std::string& path, TTextSink& sink, const TDocumentLimits& limits) {
  const auto& pdfs = web::noted();
  const auto found = pdfs.find(path);
  // The command line's reasons (common/documents/pdf_text.h); a PDF the worker did not read is
  // one pdf.js could not open.
  if (found == pdfs.end() || found->second.problem == "damaged")
    throw TDocumentError("a damaged PDF");
  if (found->second.problem == "encrypted")
    throw TDocumentError("an encrypted PDF that needs a password");
  std::ifstream in(found->second.pages, std::ios::binary);
  if (!in) throw IoError(found->second.pages, errno ? errno : EIO);
  const std::string pages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  extractpdfpages(pages, sink, limits);
}

}  // namespace common
