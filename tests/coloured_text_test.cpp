// The coloured texts of the HTML report: a text that cannot be read again when the report is
// written shows a line that says so, its words looked up as the shown texts' words are.
#include "kestrom/core/report/coloured_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/report/exports.h"
#include "test_support.h"

namespace {

using testing_support::readfile;
using testing_support::writefile;

TEST(ColouredTextTest, TextGoneBeforeTheReportShowsWhy) {
  testing_support::Harness h;
  writefile("BASEWRD1.txt", "THE\nCAT\n");
  writefile("BASEWRD2.txt", "TEXT\n");
  writefile("BASEWRD3.txt", "DOG\n");
  writefile("a.txt", "The cat sat.\n");
  writefile("b.txt", "Text again.\n");
  h.press.texts = {"a.txt", "b.txt"};
  h.rc.settings.resultsname = "out.txt";
  // b.txt goes once the scan is done, before the report reads the texts again.
  h.press.profilewriters.push_back([](kestrom::TRunContext&, const kestrom::TPress&,
                                      const kestrom::TProfile&) { std::remove("b.txt"); });
  h.press.profilewriters.push_back(kestrom::exportwriter({"report.html", "", ""}));
  h.run();
  ASSERT_FALSE(h.rc.control.stoprun);
  const std::string html = readfile("report.html");
  // THE is a word of a text shown, and so coloured by its list; TEXT and AGAIN were words of the
  // text gone, not looked up.
  EXPECT_NE(html.find("<summary>F1 a.txt</summary>\n<div class=\"text\"><span class=\"w1\">The"
                      "</span> <span class=\"w1\">cat</span> <span class=\"w0\">sat</span>.\n"
                      "</div>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<summary>F2 b.txt</summary>\n<div class=\"text\">(<span class=\"w1\">the"
                      "</span> text could not be read again)\n</div>"),
            std::string::npos)
      << html;
}

}  // namespace
