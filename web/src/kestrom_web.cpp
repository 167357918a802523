// kestrom in the browser: the page's worker puts the texts and lists in the in-memory file
// system, and these calls run the same press the command line runs, over a request in JSON,
// and say what it came to in JSON; the worker reads the reports back from the file system.
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/filenames.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/run/headless_screen.h"
#include "kestrom/core/run/run_context.h"
#include "kestrom/core/run/run_request.h"
#include "web/src/file_digest_web.h"

namespace {

using json = nlohmann::json;

// Where the page's list sets are embedded.
constexpr const char* kShippedSets = "/share/kestrom/lists";
// The outputs of a press, named in the request's folder for them.
constexpr const char* kResultsName = "results_kestrom.txt";
constexpr const char* kHtmlName = "report.html";
constexpr const char* kJsonName = "report.json";
constexpr const char* kCsvName = "report.csv";

// The log of a run goes to the page line by line, with how far the scan of the text at hand
// has come, so that it can draw its progress bar.
EM_JS(void, kestrom_progress, (const char* line, int file, double lines),
      { self.kestromProgress(UTF8ToString(line), file, lines); });

class WebScreen : public kestrom::HeadlessScreen {
 public:
  const kestrom::TRunContext* rc = nullptr;

  int addprogressline(const std::string& text) override {
    const int index = HeadlessScreen::addprogressline(text);
    tell(text);
    return index;
  }
  void replaceprogressline(int index, const std::string& text) override {
    HeadlessScreen::replaceprogressline(index, text);
    tell(text);
  }

 private:
  // The scan appends "0001000, " to its line every thousand lines of a text.
  void tell(const std::string& text) {
    double lines = -1;
    const std::size_t comma = text.rfind(", ");
    if (comma != std::string::npos && comma + 2 == text.size()) {
      const std::size_t start = text.find_last_not_of("0123456789", comma - 1);
      const std::size_t digits = start == std::string::npos ? 0 : start + 1;
      if (digits < comma) lines = std::strtod(text.c_str() + digits, nullptr);
    }
    kestrom_progress(common::toutf8(text).c_str(), rc ? rc->control.fileindex : 0, lines);
  }
};

std::string utf8(const std::string& text) { return common::toutf8(text); }

// The highest n for which the folder holds BASEWRD1.txt ... BASEWRDn.txt, at most 32.
int numberedlists(const std::string& folder) {
  int n = 0;
  while (n < kestrom::kMaxBaseLists &&
         common::findnocase(folder, "BASEWRD" + std::to_string(n + 1) + ".txt"))
    ++n;
  return n;
}

// The request of the page's controls. Its lists are a shipped set by name, or the files the
// reader dropped in listfolder: a set with its set.json, or numbered base word files.
kestrom::TRunRequest makerequest(const json& in, std::string& problem) {
  kestrom::TRunRequest request;
  for (const json& text : in.at("texts")) request.texts.push_back(text.get<std::string>());
  // The outputs go to a folder of their own, apart from the texts and lists.
  const std::string out = in.value("outfolder", "");
  request.output = out + kResultsName;
  request.exports.html = out + kHtmlName;
  request.exports.json = out + kJsonName;
  request.exports.csv = out + kCsvName;
  request.forms = in.value("forms", true);
  request.detectnames = in.value("names", true);
  const std::string sort = in.value("sort", "alpha");
  request.sort = sort == "freq"    ? kestrom::TSortOrder::kFreq
                 : sort == "range" ? kestrom::TSortOrder::kRange
                 : sort == "none"  ? kestrom::TSortOrder::kNone
                                   : kestrom::TSortOrder::kAlpha;
  request.askbatchreplace = false;

  std::string folder;
  if (in.contains("listset")) {
    const std::optional<std::string> found = kestrom::findlistset(in.at("listset"));
    if (!found) {
      problem = "no list set \"" + common::showntext(in.at("listset").get<std::string>()) +
                "\" in the page";
      return request;
    }
    folder = *found;
  } else {
    folder = in.at("listfolder").get<std::string>();
  }
  if (common::fileexists(folder + kestrom::kManifestName)) {
    try {
      const kestrom::TListSet set = kestrom::readlistset(folder);
      request.listfolder = set.folder;
      request.listcount = static_cast<int>(set.lists.size());
      if (in.value("setsupplements", true)) request.supplements = set.supplementpaths();
    } catch (const kestrom::TListSetError& e) {
      problem = e.what();
      return request;
    }
  } else {
    request.listfolder = folder;
    request.listcount = numberedlists(folder);
    if (request.listcount == 0) {
      problem = "no base word files among the lists (BASEWRD1.txt not found)";
      return request;
    }
  }
  for (const json& file : in.value("supplements", json::array()))
    request.supplements.push_back(file.get<std::string>());
  return request;
}

json outcomejson(const kestrom::TRunContext& rc, const WebScreen& screen,
                 const kestrom::TRunOutcome& outcome) {
  json out = {{"status", outcome.status}};
  json errors = json::array();
  for (const std::string& error : outcome.errors) errors.push_back(utf8(error));
  out["errors"] = errors;
  json boxes = json::array();
  for (const std::string& box : screen.boxes) boxes.push_back(utf8(box));
  out["boxes"] = boxes;
  json log = json::array();
  for (const std::string& line : screen.memo) log.push_back(utf8(line));
  out["log"] = log;
  json skipped = json::array();
  for (const kestrom::TSkippedInput& skip : rc.control.skipped)
    skipped.push_back(
        {{"name", utf8(common::shownname(skip.name))}, {"reason", utf8(skip.reason)}});
  out["skipped"] = skipped;
  json coverage = json::array();
  for (const std::string& line : outcome.coveragelines) coverage.push_back(utf8(line));
  out["coverage"] = coverage;
  json written = json::array();
  for (const std::string& name : rc.files.written) written.push_back(name);
  out["written"] = written;
  out["results"] = rc.settings.resultsname;
  return out;
}

std::string answer;

}  // namespace

extern "C" {

// The shipped list sets, as JSON: name, title, licence, the titles of the lists and the kinds
// of the supplementary lists; or {"error": ...}.
EMSCRIPTEN_KEEPALIVE const char* kestrom_listsets() {
  json sets = json::array();
  std::vector<std::string> errors;
  for (const kestrom::TListSet& set : kestrom::installedlistsets(&errors)) {
    json lists = json::array();
    // Every text as the programs show it, control characters escaped.
    const auto shown = [](const std::string& text) { return utf8(common::showntext(text)); };
    for (const kestrom::TListSetFile& list : set.lists) lists.push_back(shown(list.title));
    json supplements = json::array();
    for (const kestrom::TListSetFile& file : set.supplements)
      supplements.push_back(
          {{"file", utf8(common::shownname(file.file))}, {"kind", shown(file.kind)}});
    sets.push_back({{"name", set.name},
                    {"title", shown(set.title)},
                    {"licence", shown(set.licence)},
                    {"attribution", shown(set.attribution)},
                    {"lists", lists},
                    {"supplements", supplements}});
  }
  json shownerrors = json::array();
  for (const std::string& error : errors) shownerrors.push_back(utf8(error));
  answer = json({{"sets", sets}, {"errors", shownerrors}}).dump();
  return answer.c_str();
}

// Notes the digest the page took of a file it put in place, for the reports.
EMSCRIPTEN_KEEPALIVE void kestrom_notedigest(const char* path, const char* hex) {
  web::notedigest(path, hex);
}

// One press over the request in JSON (see makerequest), run in the current folder, which the
// page empties between presses. Returns the outcome in JSON.
EMSCRIPTEN_KEEPALIVE const char* kestrom_run(const char* requesttext) {
  json out;
  try {
    const json in = json::parse(requesttext);
    std::string problem;
    const kestrom::TRunRequest request = makerequest(in, problem);
    if (!problem.empty()) {
      out = {{"status", 1}, {"errors", {utf8(problem)}}, {"listerror", true}};
    } else {
      WebScreen screen;
      screen.everyanswer = true;
      kestrom::TRunContext rc(screen);
      screen.rc = &rc;
      const kestrom::TRunOutcome outcome = kestrom::runrequest(rc, request);
      out = outcomejson(rc, screen, outcome);
    }
  } catch (const std::exception& e) {
    out = {{"status", 1}, {"errors", {std::string("the page could not run: ") + e.what()}}};
  }
  web::forgetdigests();
  answer = out.dump(-1, ' ', false, json::error_handler_t::replace);
  return answer.c_str();
}

}  // extern "C"

int main() {
  // The shipped sets are found as the programs find installed ones.
  ::setenv("KESTROM_LISTS", kShippedSets, 1);
  return 0;
}
