// kestrom in the browser: the page's worker puts the texts and lists in the in-memory file
// system, and these calls run the same press the command line runs, over a request in JSON,
// and say what it came to in JSON; the worker reads the reports back from the file system.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/filenames.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/press/run_request.h"
#include "web/src/file_digest_web.h"
#include "web/src/pdf_text_web.h"
#include "web/src/web_request.h"

namespace {

using json = nlohmann::json;

// Where the page's list sets are embedded.
constexpr const char* kShippedSets = "/share/kestrom/lists";

// How far the scan has read the texts goes to the page at every chunk, so that it can draw its
// progress bar: the bytes of text number text (0 for the first) read so far.
EM_JS(void, kestrom_progress, (int text, double bytes), { self.kestromProgress(text, bytes); });

class WebScreen : public kestrom::HeadlessScreen {
 public:
  std::vector<std::string> logerrors;  // the log's error lines, their text after the tag

  void textread(int text, std::int64_t bytes) override {
    kestrom_progress(text, static_cast<double>(bytes));
  }

 protected:
  void logerror(const std::string& reason, bool) override { logerrors.push_back(reason); }
};

std::string utf8(const std::string& text) { return common::toutf8(text); }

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
  json logerrors = json::array();
  for (const std::string& error : screen.logerrors) logerrors.push_back(utf8(error));
  out["logerrors"] = logerrors;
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
                    {"supplements", supplements},
                    {"default", set.name == kestrom::kDefaultListSet}});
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

// Notes where the worker left the page texts of the PDF named path, or why pdf.js could not read
// it (see web/src/pdf_text_web.h).
EMSCRIPTEN_KEEPALIVE void kestrom_notepdf(const char* path, const char* pages,
                                          const char* problem) {
  web::notepdf(path, pages, problem);
}

// One press over the request in JSON (see web::makerequest), run in the current folder, which
// the page empties between presses. Returns the outcome in JSON.
EMSCRIPTEN_KEEPALIVE const char* kestrom_run(const char* requesttext) {
  answer = web::answer(requesttext, [](const kestrom::TRunRequest& request) {
    WebScreen screen;
    screen.everyanswer = true;
    kestrom::TRunContext rc(screen);
    const kestrom::TRunOutcome outcome = kestrom::runrequest(rc, request);
    return outcomejson(rc, screen, outcome);
  });
  web::forgetdigests();
  web::forgetpdfs();
  return answer.c_str();
}

}  // extern "C"

int main() {
  // The shipped sets are found as the programs find installed ones.
  ::setenv("KESTROM_LISTS", kShippedSets, 1);
  return 0;
}
