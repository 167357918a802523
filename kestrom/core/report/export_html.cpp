// The HTML report: one self-contained page with the run, its coverage known and by the lists
// alone, the summary, a chart and a table of the texts, the lists, and each text coloured by
// category.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "common/codepage.h"
#include "common/encoding.h"
#include "kestrom/core/context/version.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/report/coloured_text.h"
#include "kestrom/core/report/export_parts.h"
#include "kestrom/core/report/exports.h"
#include "kestrom/core/report/text_rows.h"

namespace kestrom::exports {

// UTF-8 text escaped for HTML. A control character, which a page must not hold, shows as the
// symbol Unicode has for it (U+2400 to U+241F, U+2421 for DEL); a C1 control (U+0080 to U+009F)
// as U+FFFD. Tab stays.
std::string htmlescape(std::string_view text) {
  // Works byte by byte: apart from the control characters handled below, bytes of 80 and above
  // pass through unchanged, so accented letters stay as they are and only ASCII marks are escaped.
  std::string out;
  // The input size is only a lower bound, since an escape is longer than the character it
  // replaces; the string grows by itself past it.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t') || b == 0x7F) {
      // The symbol is written as the three bytes of its UTF-8. Byte 01 gives U+2401, split into 2,
      // 10 and 01 (hex), which become E2 90 81; DEL gives U+2421 and E2 90 A1.
      const unsigned symbol = b == 0x7F ? 0x2421 : 0x2400 + b;
      out += static_cast<char>(0xE0 | (symbol >> 12));
      out += static_cast<char>(0x80 | ((symbol >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (symbol & 0x3F));
      continue;
    }
    // In UTF-8 the C1 controls are the pairs C2 80 to C2 9F, while C2 A0 and above are printable
    // characters and fall through. The length test keeps a C2 that ends the text from reading past
    // it.
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += "\xEF\xBF\xBD";
      // The second byte of the pair is consumed too; left in place it would follow the replacement
      // as a stray continuation byte.
      ++i;
      continue;
    }
    // The double quote is escaped as well, so the result can stand in an attribute. An apostrophe
    // is not, so such an attribute must be in double quotes.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Windows-1252 text as escaped UTF-8.
std::string html1252(std::string_view text) { return htmlescape(common::toutf8(text)); }

// Whether the run left the words of a stop list out.
bool usesstoplist(const TReportRun& run) {
  // Both halves matter: header() dereferences stopwords on the strength of this answer, so it must
  // stay false while the pointer is null.
  return run.options.optstoplist && run.settings.stopwords != nullptr;
}

// Plain ASCII without any mark HTML reserves, so callers put it into the page unescaped. 0 stands
// for the words in no list; the numbered lists start at 1.
std::string listlabel(int k) { return k == 0 ? "not in the lists" : "list " + std::to_string(k); }

namespace {

// Rows a section shows; the JSON and CSV files hold them all.
constexpr std::size_t kHtmlRows = 1000;

// The word lists and texts are closed details elements, which print closed too in browsers
// where the print style cannot open them: the page opens them all for the printout and closes
// again those it opened.
constexpr const char* kPrintScript =
    "<script>\n"
    "addEventListener(\"beforeprint\", function () {\n"
    "  document.querySelectorAll(\"details:not([open])\").forEach(function (d) {\n"
    "    d.setAttribute(\"data-printing\", \"\");\n"
    "    d.open = true;\n"
    "  });\n"
    "});\n"
    "addEventListener(\"afterprint\", function () {\n"
    "  document.querySelectorAll(\"details[data-printing]\").forEach(function (d) {\n"
    "    d.removeAttribute(\"data-printing\");\n"
    "    d.open = false;\n"
    "  });\n"
    "});\n"
    "</script>\n";

// Goes into the page as it stands, so an edit must keep it valid HTML.
constexpr const char* kRoundingNote =
    "Percentages are rounded to one decimal, as in the results file; a coverage just under 95 % "
    "or 98 % has as many more decimals as it takes not to show that threshold.";

// The buffer holds 31 characters and snprintf cuts a longer number short. CSS and SVG read only a
// point as the decimal sign, so the C locale in force has to print one.
std::string fixed(double value, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// Takes a colour as # and six hex digits; the offsets 1, 3 and 5 skip the # and pick red, green
// and blue. "#d55e00" at 0.4 gives "rgba(213,94,0,0.40)". std::stoi throws where it finds no hex
// digit, so a colour name or a pattern reference must not come here.
std::string tint(const std::string& colour, double alpha) {
  const auto channel = [&colour](int at) { return std::stoi(colour.substr(at, 2), nullptr, 16); };
  return "rgba(" + std::to_string(channel(1)) + "," + std::to_string(channel(3)) + "," +
         std::to_string(channel(5)) + "," + fixed(alpha, 2) + ")";
}

// Whether black text has more contrast than white on colour, by the relative luminance of WCAG.
bool lightcolour(const std::string& colour) {
  // Undoes the sRGB curve, since luminance is a weighted sum of linear light and not of the stored
  // channel values.
  const auto linear = [&colour](int at) {
    const double c = std::stoi(colour.substr(at, 2), nullptr, 16) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double luminance = 0.2126 * linear(1) + 0.7152 * linear(3) + 0.0722 * linear(5);
  // The left side is the contrast of black text on the colour, the right side that of white text.
  // They meet at a luminance of about 0.18. Grey #808080 has about 0.216, which gives black 5.3
  // against 3.9 for white, so black is chosen.
  return (luminance + 0.05) / 0.05 > 1.05 / (luminance + 0.05);
}

// The label of list k of profile: "list 2", or a supplementary list's name.
std::string categorylabel(const TProfile& profile, int k) {
  // The result is HTML with the name already escaped, so a caller must not escape it again.
  // Numbers above profile.lists are the supplementary lists.
  return k > profile.lists ? htmlescape(nameutf8(profile.category(k))) + " (supplementary)"
                           : listlabel(k);
}

// A colour square: list k's colour, the known words' hatch for a supplementary list.
std::string swatch(const TProfile& profile, int k) {
  // Supplementary lists have no colour of their own: they share the hatch with the names found in
  // the texts, as they share one segment in the chart.
  if (k > profile.lists) return "<span class=\"sw known\"></span>";
  return "<span class=\"sw\" style=\"background:" + listcolour(k) + "\"></span>";
}

// k is the last list needed to reach the threshold, counted from list 1, so 3 reads "lists 1 to
// 3"; 0 means that no list reached it.
std::string reachhtml(int k) {
  if (k == 0) return "not reached";
  return k == 1 ? "list <strong>1</strong>"
                : "lists 1 to <strong>" + std::to_string(k) + "</strong>";
}

// A chart label of at most 22 characters: a longer one keeps 21 and an ellipsis, cut between two
// characters of its UTF-8.
std::string shortlabel(const std::string& label) {
  std::size_t characters = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // A byte of the form 10xxxxxx continues a character, so only first bytes are counted and a cut
    // can fall only before a whole character.
    if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
    // Remembers where character 22 starts but cuts only when a 23rd turns up: a label of exactly
    // 22 is returned whole, one of 23 keeps 21 and the ellipsis. It must be given unescaped text,
    // or the cut could fall inside an entity.
    if (++characters == 22) cut = i;
    if (characters > 22) return label.substr(0, cut) + "\xE2\x80\xA6";
  }
  return label;
}

// The attributes of a table, or of a box around the chart, that scrolls inside itself rather than
// widen the page on a narrow screen: a keyboard reaches it to scroll it, and a screen reader
// names it by label (escaped HTML already).
std::string scrolls(const std::string& label) {
  // The leading blank lets callers append the result directly to a tag name or to an attribute
  // before it.
  return " tabindex=\"0\" aria-label=\"" + label + "\"";
}

// Ranks by count, higher first, and equal counts by compareword, so that ties have an order too.
// The heap in add() and the sort in finish() must both use this same comparison, or the rows kept
// would not be the top ones.
bool morefrequent(const TRow& a, const TRow& b) {
  return a.count != b.count ? a.count > b.count : compareword(a.word, b.word) < 0;
}

}  // namespace

// Takes rows one at a time and holds at most kHtmlRows of them, however many the run has.
void THtmlSection::add(const TRow& row) {
  // Counts the rows that are not kept as well: the heading of the section shows this total, and
  // the note on further rows is its difference from rows.size().
  ++total;
  if (!byfrequency) {
    // Without ranking the first kHtmlRows rows are kept in the order they arrive, so the caller's
    // order is the order on the page.
    if (rows.size() < kHtmlRows) rows.push_back(row);
    return;
  }
  // A heap whose front is the least frequent row kept.
  if (rows.size() < kHtmlRows) {
    rows.push_back(row);
    // The heap functions put at the front the element that sorts last under the comparison; as
    // morefrequent sorts the frequent rows first, that is the weakest row.
    std::push_heap(rows.begin(), rows.end(), morefrequent);
  } else if (morefrequent(row, rows.front())) {
    // A full heap takes a new row only if it outranks the weakest one. With a weakest count of 3,
    // a row of count 5 replaces it and a row of count 2 only raises total. pop_heap moves the
    // weakest to the back, where it is overwritten before push_heap restores the order.
    std::pop_heap(rows.begin(), rows.end(), morefrequent);
    rows.back() = row;
    std::push_heap(rows.begin(), rows.end(), morefrequent);
  }
}

// Heap order is not rank order, so the rows are sorted before they are shown. No row may be added
// to a ranked section afterwards: its front is now the most frequent row, and add() would compare
// with the wrong one.
void THtmlSection::finish() {
  if (byfrequency) std::sort(rows.begin(), rows.end(), morefrequent);
}

THtmlSection& THtmlReport::section(int list) {
  // Each section is allocated on its own, so the reference returned stays valid when sections_
  // grows and moves its pointers.
  sections_.push_back(std::make_unique<THtmlSection>());
  THtmlSection& s = *sections_.back();
  s.list = list;
  // Set before the first row arrives, because add() chooses between heap and plain list by it.
  // Only the words in no list and the names found are ranked; the sections of lists and families
  // keep the order they are fed in.
  s.byfrequency = list == kNoList || list == THtmlSection::kNames;
  return s;
}

// The parts are put in page order: head() opens the body and main elements, and the last put
// closes them. The sections are printed as stored, so the ranked ones need their finish() before
// this call.
void THtmlReport::write(const TProfile& profile, const TRunInfo& info) {
  TReportFile file(path_);
  file.put(head());
  file.put(header(profile, info));
  file.put(summary(profile));
  file.put(chart(profile, info));
  file.put(pertext(profile, info));
  writesections(file, profile);
  writecolouredtexts(file, run_, rows_, profile, info);
  file.put("</main>\n</body>\n</html>\n");
  // Reached only when every part has been put without an exception, so a page that broke off half
  // way is never committed.
  file.commit();
}

std::string THtmlReport::head() const {
  // The class names here are a contract with the methods that write the body: sw and known mark
  // the colour squares, wide the boxes that scroll, pertext the table of textshtml(). Renaming one
  // means changing both sides.
  std::string css =
      "body{font:15px/1.45 system-ui,-apple-system,'Segoe UI',Roboto,'DejaVu Sans',sans-serif;"
      "color:#1b1b1b;max-width:1100px;margin:24px auto;padding:0 16px}"
      "h1{font-size:1.6em;margin:0 0 .2em}h2{font-size:1.25em;margin:1.6em 0 .5em;"
      "border-bottom:1px solid #ccc}h3{font-size:1.05em;margin:1.2em 0 .3em}"
      "table{border-collapse:collapse;margin:.4em 0}"
      "th,td{padding:2px 10px;border-bottom:1px solid #e4e4e4;text-align:right}"
      "th:first-child,td:first-child{text-align:left}th,.total td{background:#f3f3f3}"
      ".meta td,.meta th{text-align:left}.sw{display:inline-block;width:.9em;height:.9em;"
      "vertical-align:-1px;margin-right:4px;border:1px solid #555}"
      "details{margin:.4em 0}summary{cursor:pointer;font-weight:600}"
      ".text{white-space:pre-wrap;overflow-wrap:break-word;border:1px solid #ddd;padding:10px;"
      "background:#fff;font:15px/1.7 Georgia,'DejaVu Serif',serif}"
      ".text+.text{border-top:0;padding-top:0}.text:has(+.text){border-bottom:0;padding-bottom:0}"
      ".cut{color:#555;font-style:italic}"
      ".legend span{margin-right:14px}.legend>span{display:inline-block;max-width:100%}"
      ".reach{font-size:1.05em}"
      ".coverage td{font-size:1.05em}.coverage tr.known td{font-weight:600}"
      ".note{color:#444;font-size:.93em;max-width:60em}"
      ".wide{overflow-x:auto}table.wide{display:block;max-width:100%}"
      ".pertext{font-size:.9em}.pertext th{text-align:center}"
      ".pertext th,.pertext td{padding:2px 6px}.pertext td,.nw{white-space:nowrap}"
      ".pertext tr.all td{font-weight:700;background:#f3f3f3}.meta code{font-size:.85em}"
      ".pertext .pc{display:block;color:#555;font-size:.85em}"
      ".w0{font-weight:700;text-decoration:underline;text-decoration-color:#d55e00}"
      "@media print{details{display:block}details>*{display:block}body{margin:0}"
      // Printed, a table's headings repeat on every page it takes and stay with its first rows.
      ".wide{overflow:visible}table.wide{display:table}"
      "thead{display:table-header-group;break-after:avoid}tr{break-inside:avoid}"
      "h2,h3,summary{break-after:avoid}"
      ".sw,.wk,.w0,.w1{-webkit-print-color-adjust:exact;print-color-adjust:exact}}"
      // A browser that knows the part of a details element that closing hides prints it open,
      // script or not; a rule of its own, since a selector a browser does not know voids it.
      "@media print{details::details-content{content-visibility:visible;display:block}}";
  // The words of list 1, most of any text, are underlined only, so the others stand out.
  css += ".w1{border-bottom:2px solid " + listcolour(1) + "}";
  // Starts at 0 so that the words in no list get a background too, and skips list 1, which has its
  // underline from the line above. With three lists it writes w0, w2 and w3. The tints are
  // translucent, which keeps the text on them readable.
  for (int k = 0; k <= std::min(run_.lists.basefilecount, kMaxBaseLists); ++k)
    if (k != 1)
      css += ".w" + std::to_string(k) + "{background:" + tint(listcolour(k), k == 0 ? 0.45 : 0.4) +
             "}";
  // The known words beyond the lists: the chart's sand, and a dotted underline that tells them
  // from every list without colour.
  css += ".wk{background:" + knowncolour() +
         ";text-decoration-line:underline;text-decoration-style:dotted;text-decoration-color:" +
         knownhatch() + ";text-decoration-thickness:2px;text-underline-offset:3px}";
  // Draws in CSS the same two colours that chart() puts into its SVG pattern, so that the squares
  // in tables and legend match the hatched segments. A change to one hatch needs the other.
  css += ".sw.known{background:repeating-linear-gradient(135deg," + knownhatch() + " 0 1.5px," +
         knowncolour() + " 1.5px 4px)}";
  css += ".ws{color:#777}";
  // The script stands in the head, before the details elements exist; this works because it only
  // registers listeners and looks for the elements when printing starts. body and main stay open
  // for the parts that write() adds.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>kestrom report</title>\n<style>" +
         css + "</style>\n" + kPrintScript + "</head>\n<body>\n<main>\n";
}

std::string THtmlReport::header(const TProfile& profile, const TRunInfo& info) const {
  std::string html =
      "<h1>Vocabulary profile</h1>\n<p>" + htmlescape(info.date) + " &middot; kestrom " + kVersion +
      "</p>\n<h2>Input files</h2>\n<table class=\"meta wide\"" + scrolls("Input files") +
      "><thead><tr><th>File</th><th>Name</th><th>Tokens</th>"
      "<th>Types</th></tr></thead>\n";
  // The profile decides how many rows there are; a text without an entry in info.texts gets an
  // empty name instead of a read past the end. Texts are numbered from 1, which is also how the F
  // columns of the word lists name them.
  for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
    const TFileProfile& file = profile.perfile[f];
    html += "<tr><td>F" + std::to_string(f + 1) + "</td><td>" +
            htmlescape(f < info.texts.size() ? nameutf8(info.texts[f]) : "") + "</td><td>" +
            std::to_string(file.tokens) + "</td><td>" + std::to_string(file.types) + "</td></tr>\n";
  }
  html += "</table>\n<h2>Base word files</h2>\n";
  if (info.listfiles.empty()) {
    html += "<p>None used.</p>\n";
  } else {
    html += "<table class=\"meta wide\"" + scrolls("Base word files") +
            "><thead><tr><th>List</th><th>File</th><th>Families</th>"
            "<th>Entries</th><th>SHA-256</th></tr></thead>\n";
    for (const TListFile& file : info.listfiles) {
      // perlist is indexed by the list number itself, without subtracting 1, so file.list must be
      // a number the profile has an entry for.
      const TListProfile& list = profile.perlist[static_cast<std::size_t>(file.list)];
      // A numbered list shows its bare number, as the column is headed List already; a
      // supplementary one shows its name.
      html += "<tr><td>" + swatch(profile, file.list) +
              (file.list > profile.lists ? categorylabel(profile, file.list)
                                         : std::to_string(file.list)) +
              "</td><td>" + htmlescape(nameutf8(file.path)) + "</td><td>" +
              std::to_string(list.headwords) + "</td><td>" + std::to_string(list.entries) +
              "</td><td><code>" + file.sha256 + "</code></td></tr>\n";
    }
    html += "</table>\n";
  }
  // Without optanybase every list counts as off, whatever its own switch says. Of four lists with
  // 2 and 4 switched off this gives "2, 4", and with optanybase off "1, 2, 3, 4".
  std::string off;
  for (int k = 1; k <= run_.lists.basefilecount; ++k)
    if (!run_.options.optanybase || !listswitchedon(run_.options, k))
      off += (off.empty() ? "" : ", ") + std::to_string(k);
  // The names are joined unescaped, because option() below escapes its value; escaping here would
  // show the entities as text.
  std::string supplements;
  for (const std::string& name : profile.supplements)
    supplements += (supplements.empty() ? "" : ", ") + nameutf8(name);
  html += "<h2>Options</h2>\n<table class=\"meta wide\"" + scrolls("Options") + ">";
  // Only the value is escaped. The name goes in as it is and must be fixed text fit for HTML.
  auto option = [&html](const std::string& name, const std::string& value) {
    html += "<tr><th>" + name + "</th><td>" + htmlescape(value) + "</td></tr>";
  };
  option("Number of base word files", std::to_string(run_.lists.basefilecount));
  option("Lists switched off", off.empty() ? "none" : off);
  option("Forms", run_.options.optforms ? "yes" : "no");
  // The size is read only after usesstoplist() has made sure that the pointer is not null.
  option("Stop list",
         usesstoplist(run_) ? std::to_string(run_.settings.stopwords->size()) + " words" : "none");
  option("Sort order", sortname(run_.options));
  option("Batch", run_.options.optbatch ? "yes" : "no");
  option("Supplementary lists", supplements.empty() ? "none" : supplements);
  option("Proper nouns", profile.namesdetected ? "found in the texts" : "not looked for");
  // Three cases: no class file at all, the file of the list set, and otherwise that of the folder.
  // classfile is shown only in the last two.
  option("Class file", run_.classsource == TClassSource::kNone
                           ? "none, the built-in table"
                           : nameutf8(run_.classfile) + (run_.classsource == TClassSource::kSet
                                                             ? " (the list set's)"
                                                             : " (the folder's own)"));
  html += "</table>\n";
  return html;
}

// Builds two tables, the coverage and the word lists, from two coverages of the same run: one by
// the numbered lists alone, one with everything else that counts as known.
std::string THtmlReport::summary(const TProfile& profile) const {
  const TCoverage lists = runcoverage(profile);
  const TCoverage known = knowncoverage(profile);
  // Empty when nothing beyond the numbered lists counts as known. The known row, its note and the
  // known column are then all left out, so each of them tests kinds.
  const std::string kinds = knownkinds(profile);
  std::string html =
      "<h2 id=\"summary\">Summary</h2>\n<table class=\"coverage wide\"" + scrolls("Coverage") +
      "><thead><tr><th>Coverage</th>"
      "<th>Running words</th><th>95 % reached with</th><th>98 % reached with</th></tr></thead>\n";
  // label is taken as HTML, since the caller may put a colour square before the text.
  auto figure = [&html](const std::string& cls, const std::string& label,
                        const TCoverage& coverage) {
    html += "<tr class=\"" + cls + "\"><td>" + label + "</td><td>" + coveragepercent(coverage) +
            " %</td><td>" + reachhtml(coverage.reach95) + "</td><td>" +
            reachhtml(coverage.reach98) + "</td></tr>\n";
  };
  if (!kinds.empty()) {
    std::string label = kinds + " known";
    // kinds is not empty here, so there is a first letter to raise. The cast to unsigned char is
    // required: toupper is undefined for a negative char.
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    figure("known", "<span class=\"sw known\"></span>" + label, known);
  }
  figure("lists", "Lists only", lists);
  html += "</table>\n";
  if (!kinds.empty()) {
    // Grows to, for example, "the words of the numbered lists, of the supplementary lists and the
    // 12 proper nouns found in the texts", naming only what this run has.
    std::string what = "the words of the numbered lists";
    if (!profile.supplements.empty()) what += ", of the supplementary lists";
    if (profile.namesdetected)
      what += " and the " + std::to_string(profile.nametypes) + " proper nouns found in the texts";
    html += "<p class=\"note\">Known: " + what +
            ", since coverage research counts proper nouns and marginal words as known (Hirsh "
            "&amp; Nation 1992; Nation 2006).</p>\n";
  }

  html += "<table class=\"wide\"" + scrolls("Word lists") +
          "><thead><tr><th>Word list</th><th>Tokens</th><th>%</th><th>Cumulative %</th>";
  if (!kinds.empty()) html += "<th>Known cumulative %</th>";
  html += "<th>Types</th><th>%</th><th>Families</th></tr></thead>\n";
  // Writes one row with the same cells as the headings above: knowncumulative is passed every time
  // but written only when its column exists. Tokens are a share of all tokens, types a share of
  // all types.
  auto row = [&](const std::string& cls, const std::string& label, std::int64_t tokens,
                 const std::string& cumulative, const std::string& knowncumulative,
                 std::int64_t types, const std::string& families) {
    html += "<tr class=\"" + cls + "\"><td>" + label + "</td><td>" + std::to_string(tokens) +
            "</td><td>" + shownpercent(tokens, profile.totaltokens) + "</td><td>" + cumulative +
            "</td>";
    if (!kinds.empty()) html += "<td>" + knowncumulative + "</td>";
    html += "<td>" + std::to_string(types) + "</td><td>" + shownpercent(types, profile.totaltypes) +
            "</td><td>" + families + "</td></tr>\n";
  };
  // The numbered lists come first, then the supplementary ones. perlist is read at k, but the
  // coverage holds list 1 at index 0, hence k - 1. With three numbered lists, k = 3 reads
  // perlist[3] and coverage step 2, while k = 4 is supplementary and leaves both cumulative cells
  // blank.
  for (int k = 1; k <= profile.alllists(); ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    const bool numbered = k <= profile.lists;
    const auto at = static_cast<std::size_t>(k - 1);
    row(numbered ? "list" : "supplementary", swatch(profile, k) + categorylabel(profile, k),
        list.tokens, numbered ? coveragepercent(lists, at) : "",
        numbered ? coveragepercent(known, at) : "", list.types, std::to_string(list.families));
  }
  if (profile.namesdetected)
    row("names", "<span class=\"sw known\"></span>names found in the texts", profile.nametokens, "",
        "", profile.nametypes, "");
  // The names are part of othertokens and othertypes, so they are taken off here; otherwise they
  // would count twice and the rows would exceed the total. With 120 other tokens and 20 of names,
  // this row shows 100.
  row("none",
      "<span class=\"sw\" style=\"background:" + listcolour(0) + "\"></span>" +
          unlistedlabel(profile.namesdetected),
      profile.othertokens - profile.nametokens, "", "", profile.othertypes - profile.nametypes, "");
  // The empty cells stand under the percentage columns, and one more is needed when the known
  // column is there, or the totals would slide under the wrong headings.
  html += "<tr class=\"total\"><th>Total</th><th>" + std::to_string(profile.totaltokens) +
          "</th><td></td><td></td>" + (kinds.empty() ? "" : "<td></td>") + "<th>" +
          std::to_string(profile.totaltypes) + "</th><td></td><th>" +
          std::to_string(profile.totalfams) + "</th></tr>\n</table>\n";
  if (profile.namesdetected)
    html += "<p class=\"note\">The results file's &ldquo;not in the lists&rdquo; (" +
            std::to_string(profile.othertokens) + " tokens, " + std::to_string(profile.othertypes) +
            " types) is the names found and the words in no list and not a name together.</p>\n";
  if (usesstoplist(run_)) html += "<p>Stop words are left out of every figure.</p>\n";
  return html;
}

// Draws one stacked bar per text and one for the run. SVG paints in document order, so the order
// of the appends decides what covers what: bars, then the threshold lines, then the figures.
std::string THtmlReport::chart(const TProfile& profile, const TRunInfo& info) const {
  // The sizes are units of the viewBox: 150 for the label, 640 for a bar of 100 % and 200 for the
  // figures beside it, 990 in all. kTop leaves room above the bars for the threshold captions.
  constexpr int kLabel = 150, kBar = 640, kFigure = 200, kHeight = 24, kGap = 10, kTop = 24;
  const bool hasknown = !knownkinds(profile).empty();
  std::vector<TTextRow> bars = textrows(profile, info.texts);
  // The bar of the run is added even for a single text, unlike the row in pertext(). It has to be
  // the last one, as the bold type goes to the last bar.
  bars.push_back(runtextrow(profile));

  // Each bar takes 34 units with its gap, so three bars make 24 + 102 + 8 = 134.
  const int height = kTop + static_cast<int>(bars.size()) * (kHeight + kGap) + 8;
  const int width = kLabel + kBar + kFigure;
  std::string svg =
      "<h2 id=\"coverage\">Coverage</h2>\n<div class=\"wide\" role=\"region\"" +
      scrolls("Coverage chart") + "><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
      std::to_string(width) + " " + std::to_string(height) +
      "\" role=\"img\" aria-label=\"Share of the running words by list\" "
      "font-family=\"sans-serif\" font-size=\"12\">\n"
      "<defs><pattern id=\"known\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
      "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"" +
      knowncolour() + "\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"" + knownhatch() +
      "\" stroke-width=\"2.5\"/></pattern></defs>\n";
  std::string labels;  // the shares on the segments, drawn over the marks
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const TTextRow& bar = bars[b];
    const bool last = b + 1 == bars.size();
    const int y = kTop + static_cast<int>(b) * (kHeight + kGap);
    const std::string label =
        bar.run ? "All texts"
                : fileid(bar.file) + (bar.path ? " " + nameutf8(common::namepart(*bar.path)) : "");
    // Lists 1..n, the known words beyond them, then the words in none.
    struct TSegment {
      std::int64_t tokens;
      // fill may be a reference to the hatch pattern, while colour is always a plain one: it
      // paints the patch behind the figure and goes to lightcolour(), which parses hex digits and
      // would throw on a reference.
      std::string fill, colour, name;
    };
    std::vector<TSegment> segments;
    // listtokens holds list 1 at index 0, so colour and label take k + 1.
    for (std::size_t k = 0; k < bar.listtokens.size(); ++k)
      segments.push_back({bar.listtokens[k], listcolour(static_cast<int>(k) + 1),
                          listcolour(static_cast<int>(k) + 1), listlabel(static_cast<int>(k) + 1)});
    // Names found and all supplementary lists make one segment, since the chart tells apart only
    // the numbered lists, the rest of the known words and the unlisted ones.
    std::int64_t known = bar.nametokens;
    for (std::int64_t t : bar.supplementtokens) known += t;
    if (hasknown) segments.push_back({known, "url(#known)", knowncolour(), "known, not listed"});
    segments.push_back(
        {bar.nonetokens(), listcolour(0), listcolour(0), unlistedlabel(profile.namesdetected)});

    // Shortened first and escaped afterwards, so that no entity is cut. The tooltip on each
    // segment keeps the full label.
    const std::string shown = shortlabel(label);
    svg += "<text x=\"0\" y=\"" + std::to_string(y + kHeight / 2 + 4) + "\"" +
           (last ? " font-weight=\"bold\"" : "") + ">" + htmlescape(shown) + "</text>\n";
    // A grey track of full width under the segments; a text without tokens shows this alone.
    svg += "<rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(kBar) + "\" height=\"" + std::to_string(kHeight) +
           "\" fill=\"#f3f3f3\"/>\n";
    // The position is kept unrounded and rounded only when printed, so that rounding errors do not
    // add up along the bar.
    double x = kLabel;
    for (const TSegment& s : segments) {
      // Leaves before the division below, which a text without tokens would turn into a division
      // by zero.
      if (bar.tokens <= 0) break;
      // A share of the bar's 640 units: 250 of 1000 tokens make 160.
      const double w = static_cast<double>(s.tokens) * kBar / static_cast<double>(bar.tokens);
      if (w <= 0) continue;
      const std::string share = shownpercent(s.tokens, bar.tokens) + " %";
      svg += "<rect x=\"" + fixed(x, 2) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             fixed(w, 2) + "\" height=\"" + std::to_string(kHeight) + "\" fill=\"" + s.fill +
             "\"><title>" + htmlescape(label) + ", " + s.name + ": " + std::to_string(s.tokens) +
             " tokens, " + share + "</title></rect>\n";
      // The share written on a segment wide enough to hold it, in black or white as its colour
      // asks, on a patch of that colour that keeps the hatch and the marks from the figures.
      if (w >= 44) {
        // The patch is sized by the length of the text, 6.5 units a character plus 6, but leaves
        // at least 2 units of the segment on each side. For six characters that asks for 45: a
        // segment 160 wide gets 45, one of 44 gets only 40.
        const double patch = std::min(w - 4, 6.5 * static_cast<double>(share.size()) + 6);
        labels += "<rect x=\"" + fixed(x + (w - patch) / 2, 2) + "\" y=\"" + std::to_string(y + 5) +
                  "\" width=\"" + fixed(patch, 2) + "\" height=\"" + std::to_string(kHeight - 10) +
                  "\" fill=\"" + s.colour + "\"/>\n";
        labels += "<text x=\"" + fixed(x + w / 2, 2) + "\" y=\"" +
                  std::to_string(y + kHeight / 2 + 4) +
                  "\" text-anchor=\"middle\" font-size=\"11\" fill=\"" +
                  (lightcolour(s.colour) ? "#000" : "#fff") + "\">" + share + "</text>\n";
      }
      x += w;
    }
    // The bar's coverage in figures beside it: known first when anything is known beyond the
    // lists, both as the summary has them.
    svg += "<text x=\"" + std::to_string(kLabel + kBar + 8) + "\" y=\"" +
           std::to_string(y + kHeight / 2 + 4) + "\"" + (last ? " font-weight=\"bold\"" : "") + ">";
    if (hasknown)
      svg += coveragepercent(bar.known) + " % known, " + coveragepercent(bar.lists) + " % lists";
    else
      svg += coveragepercent(bar.lists) + " % lists";
    svg += "</text>\n";
  }
  for (const auto& [share, dash] : {std::pair{95, "4 3"}, std::pair{98, "1 2"}}) {
    // The bar starts at 150, so 95 % falls at 758 and 98 % at 777.2. Dividing by 100.0 keeps the
    // fraction that whole numbers would lose.
    const double x = kLabel + kBar * share / 100.0;
    svg += "<line x1=\"" + fixed(x, 2) + "\" y1=\"" + std::to_string(kTop - 6) + "\" x2=\"" +
           fixed(x, 2) + "\" y2=\"" + std::to_string(height - 6) +
           "\" stroke=\"#222\" stroke-width=\"1.5\" stroke-dasharray=\"" + dash + "\"/>\n";
    // The two lines are only 19.2 units apart, so the captions run away from each other: that of
    // 95 ends at its line and that of 98 starts at its own.
    svg += "<text x=\"" + fixed(x, 2) + "\" y=\"" + std::to_string(kTop - 10) +
           "\" text-anchor=\"" + (share == 95 ? "end" : "start") + "\">" + std::to_string(share) +
           " %</text>\n";
  }
  // The figures go in last, so that the threshold lines do not cross them. The legend then follows
  // the order of the segments in a bar.
  svg += labels + "</svg></div>\n<p class=\"legend\">";
  for (int k = 1; k <= profile.lists; ++k)
    svg += "<span><span class=\"sw\" style=\"background:" + listcolour(k) + "\"></span>" +
           listlabel(k) + "</span> ";
  if (hasknown)
    svg += "<span><span class=\"sw known\"></span>known, not in the numbered lists (" +
           knownkinds(profile) + ")</span> ";
  svg += "<span><span class=\"sw\" style=\"background:" + listcolour(0) + "\"></span>" +
         unlistedlabel(profile.namesdetected) + "</span></p>\n";
  return svg;
}

// The texts one a row, and the whole run last.
std::string THtmlReport::pertext(const TProfile& profile, const TRunInfo& info) const {
  std::vector<TTextRow> rows = textrows(profile, info.texts);
  // For a single text the row of the whole run would only repeat it, so it is added from two texts
  // on.
  if (rows.size() > 1) rows.push_back(runtextrow(profile));
  return "<h3 id=\"pertext\">Each text</h3>\n<div class=\"wide\" role=\"region\"" +
         scrolls("Each text") + ">" + textshtml(texttable(profile), rows) +
         "</div>\n<p class=\"note\">" + kRoundingNote + " - is not reached.</p>\n";
}

void THtmlReport::writesections(TReportFile& file, const TProfile& profile) const {
  const int files = static_cast<int>(profile.perfile.size());
  file.put("<h2 id=\"lists\">Word lists</h2>\n");
  // Two passes put the words in no list first and leave the other sections in the order they were
  // created; sections_ itself is not reordered.
  std::vector<const THtmlSection*> ordered;
  for (const auto& s : sections_)
    if (s->list == kNoList) ordered.push_back(s.get());
  for (const auto& s : sections_)
    if (s->list != kNoList) ordered.push_back(s.get());
  for (const THtmlSection* s : ordered) {
    const bool names = s->list == THtmlSection::kNames;
    // The list field carries the kind of section as well: a value of kFamilyLists or more is a
    // list number times kFamilyLists, so 3 * kFamilyLists means the families of list 3.
    const bool family = s->list >= kFamilyLists;
    // Brings each kind back to a plain list number. The names are tested first so that their
    // marker is never divided or taken for a list; they and the words in no list both become 0,
    // and names tells them apart afterwards.
    const int list = names    ? 0
                     : family ? s->list / kFamilyLists
                              : (s->list == kNoList ? 0 : s->list);
    const bool supplementary = list > profile.lists;
    // The title ends up as HTML and also inside the aria-label, so the name of a supplementary
    // list is escaped once, here.
    std::string title;
    if (names)
      title = "Names found in the texts, most frequent first";
    else if (list == 0)
      title = "Words in no list, most frequent first";
    else
      title = std::string(family ? "Families of " : "Types of ") +
              (supplementary ? "supplementary list " + htmlescape(nameutf8(profile.category(list)))
                             : listlabel(list));
    const std::string mark =
        names || supplementary
            ? "<span class=\"sw known\"></span>"
            : "<span class=\"sw\" style=\"background:" + listcolour(list) + "\"></span>";
    // Only the words in no list start open. The number in the summary is total, which may be
    // larger than the number of rows that follow.
    std::string html = "<details" + std::string(list == 0 && !names ? " open" : "") + "><summary>" +
                       mark + title + " (" + std::to_string(s->total) +
                       ")</summary>\n<table class=\"wide\"" + scrolls(title) + "><thead><tr><th>" +
                       (family ? "Headword" : "Word") + "</th><th>Range</th><th>Count</th>";
    if (family) html += "<th>Type count</th>";
    for (int k = 1; k <= files; ++k) html += "<th>F" + std::to_string(k) + "</th>";
    html += "</tr></thead>\n";
    for (const TRow& row : s->rows) {
      // Among the words in no list, the names found take the style they have in the texts.
      html += "<tr><td>" +
              (row.name && !names ? "<span class=\"wk\">" + html1252(row.word) + "</span>"
                                  : html1252(row.word)) +
              "</td><td>" + std::to_string(row.range) + "</td><td>" + std::to_string(row.count) +
              "</td>";
      if (family) html += "<td>" + std::to_string(row.typecount) + "</td>";
      // One cell for each entry of row.files, under the F headings made from the number of texts
      // in the profile; both must have the same length or the columns shift.
      for (std::int32_t n : row.files) html += "<td>" + std::to_string(n) + "</td>";
      html += "</tr>\n";
      // Passes the text on whenever it exceeds 65536 bytes, so that a long section is not built
      // whole in memory. The test comes after a complete row, and whatever remains goes out with
      // the closing tags.
      if (html.size() > (1 << 16)) {
        file.put(html);
        html.clear();
      }
    }
    html += "</table>\n";
    // Rows counted but not kept: of 1500 with the limit of 1000, the note speaks of 500.
    if (s->total > s->rows.size())
      html += "<p class=\"cut\">" + std::to_string(s->total - s->rows.size()) +
              " more rows are in the results file and the JSON and CSV reports.</p>\n";
    html += "</details>\n";
    file.put(html);
  }
}

}  // namespace kestrom::exports

namespace kestrom {

// Known first, as in the summary. The lists that reach 95 % and 98 % share a cell, "-" for not
// reached, to keep the table to the page.
std::string textshtml(const TTextTable& table, const std::vector<TTextRow>& rows,
                      const TTextColumns& columns) {
  using exports::htmlescape;
  using TForm = TTextHtml::TForm;
  // The columns that apply to this table, in page order. Headings and rows below both run over
  // this one selection, which keeps them aligned.
  std::vector<const TTextColumn*> cols;
  for (const TTextColumn* column : htmlcolumns(columns))
    if (shown(column->html.when, table)) cols.push_back(column);
  // The headings of a column's cells: one per list of a column of the lists.
  auto headings = [&table](const TTextColumn& column) {
    const TTextHtml& html = column.html;
    std::vector<std::string> heads;
    if (column.figure.kind == TFigure::TKind::kListCounts)
      for (int k = 1; k <= table.lists; ++k)
        heads.push_back(
            headingfor(html.heading, "<span class=\"sw\" style=\"background:" + listcolour(k) +
                                         "\"></span>" + exports::listlabel(k)));
    else if (column.figure.kind == TFigure::TKind::kSupplements)
      for (const std::string& name : table.supplements)
        heads.push_back(headingfor(html.heading, "<span class=\"sw known\"></span>" +
                                                     htmlescape(exports::nameutf8(name))));
    else if (column.figure.kind == TFigure::TKind::kUnlisted)
      heads.push_back(headingfor(html.heading, unlistedlabel(table.names)));
    else
      heads.push_back(html.heading);
    return heads;
  };
  // The first row of headings: a column of its own over both rows, a group's heading over its
  // columns; the second row the headings of the columns of the groups.
  std::string html = "<table class=\"pertext\"><thead><tr>";
  std::string second;
  // The loop header does not advance c, since each branch does so itself: by one for a column
  // alone, by the whole run of neighbours for a group. Columns of a group must therefore stand
  // together, or its heading appears twice.
  for (std::size_t c = 0; c < cols.size();) {
    const std::string& group = cols[c]->html.group;
    if (group.empty()) {
      html += "<th rowspan=\"2\">" + cols[c]->html.heading + "</th>";
      ++c;
      continue;
    }
    // Counts cells and not columns, because one column may spread over several lists: a group of a
    // column over three lists and one single column spans 4.
    std::size_t cells = 0;
    for (; c < cols.size() && cols[c]->html.group == group; ++c)
      for (const std::string& head : headings(*cols[c])) {
        second += "<th>" + head + "</th>";
        ++cells;
      }
    html += "<th colspan=\"" + std::to_string(cells) + "\">" + group + "</th>";
  }
  html += "</tr>\n<tr>" + second + "</tr></thead>\n";
  // Makes one cell of both thresholds: "2 / 4" when 95 % takes two lists and 98 % four, "2 / -"
  // when 98 % is not reached.
  auto reach = [](const TCoverage& coverage) {
    auto one = [](int k) { return k == 0 ? std::string("-") : std::to_string(k); };
    return one(coverage.reach95) + " / " + one(coverage.reach98);
  };
  for (const TTextRow& row : rows) {
    auto td = [&html](const std::string& content) { html += "<td>" + content + "</td>"; };
    // The share is taken of this row's own tokens, so the row of the run is measured against the
    // whole run.
    auto share = [&](std::int64_t tokens) {
      td(std::to_string(tokens) + "<span class=\"pc\">" + shownpercent(tokens, row.tokens) +
         " %</span>");
    };
    html += row.run ? "<tr class=\"all\">" : "<tr>";
    for (const TTextColumn* column : cols) {
      const TFigure& figure = column->figure;
      switch (column->html.form) {
        case TForm::kName:
          // Escaped after number and name are joined, since a file name may hold marks that HTML
          // reserves. A row without a path shows its number alone.
          td(htmlescape(
              row.run ? std::string("All texts")
                      : exports::fileid(row.file) + " " +
                            (row.path ? exports::nameutf8(common::namepart(*row.path)) : "")));
          break;
        case TForm::kCount:
          td(std::to_string(figure.count(row)));
          break;
        case TForm::kCountShare:
          // A figure with a counts function gives several cells, one per list, matching the
          // headings above; one without it gives a single cell.
          if (figure.counts)
            for (std::int64_t tokens : figure.counts(row)) share(tokens);
          else
            share(figure.count(row));
          break;
        // All steps share one cell, joined by slashes from list 1 onwards, each step being the
        // coverage up to and including that list.
        case TForm::kCumulative: {
          std::string cumulative;
          const TCoverage& coverage = figure.coverage(row);
          for (std::size_t k = 0; k < coverage.covered.size(); ++k)
            cumulative += (cumulative.empty() ? "" : " / ") + coveragepercent(coverage, k);
          td(cumulative);
          break;
        }
        case TForm::kReach:
          td(reach(figure.coverage(row)));
          break;
        case TForm::kPercent:
          td(coveragepercent(figure.coverage(row)));
          break;
        case TForm::kNone:
          break;
      }
    }
    html += "</tr>\n";
  }
  return html + "</table>";
}

}  // namespace kestrom
