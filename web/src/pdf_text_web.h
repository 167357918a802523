// PDF files in the page: poppler does not build for the browser, so the worker reads each PDF
// it is given with pdf.js before a press, lays its pages' text out in lines and leaves them in
// the in-memory file system, and notes here where (or why the PDF cannot be read). The intake's
// common::extractpdf takes them from there, so that a PDF reaches the press as on the command
// line: named as it was given, its hyphens joined, refused with the command line's reasons.
#pragma once

#include <string>

namespace web {

// Notes the page texts of the PDF the press names path, in the file pages (each page's lines, a
// form feed between pages); or, with pages empty, why pdf.js could not read it: "encrypted" (it
// needs a password) or "damaged".
void notepdf(const std::string& path, const std::string& pages, const std::string& problem);
// Forgets every PDF noted, once a press is done.
void forgetpdfs();

}  // namespace web
