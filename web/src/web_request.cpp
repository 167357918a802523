// The page's request read, and its answer.
#include "web/src/web_request.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "common/encoding.h"
#include "common/filenames.h"
#include "kestrom/core/lists/list_sets.h"

namespace web {

namespace {

using json = nlohmann::json;

// The highest n for which the folder holds BASEWRD1.txt ... BASEWRDn.txt, at most 32.
int numberedlists(const std::string& folder) {
  int n = 0;
  while (n < kestrom::kMaxBaseLists &&
         common::findnocase(folder, "BASEWRD" + std::to_string(n + 1) + ".txt"))
    ++n;
  return n;
}

}  // namespace

kestrom::TRunRequest makerequest(const json& in, std::string& problem) {
  kestrom::TRunRequest request;
  // The page sends lists of names; a single value would be read as a list of one.
  const json& texts = in.at("texts");
  if (!texts.is_array()) throw std::invalid_argument("\"texts\" is not a list of file names");
  for (const json& text : texts) request.texts.push_back(text.get<std::string>());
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
      // The page has no working folder of its own: a set's class file cuts the words.
      request.setclasses = set.classespath();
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
  const json supplements = in.value("supplements", json::array());
  if (!supplements.is_array())
    throw std::invalid_argument("\"supplements\" is not a list of file names");
  for (const json& file : supplements) request.supplements.push_back(file.get<std::string>());
  return request;
}

std::string answer(const char* requesttext,
                   const std::function<json(const kestrom::TRunRequest&)>& press) {
  json out;
  try {
    const json in = json::parse(requesttext);
    std::string problem;
    const kestrom::TRunRequest request = makerequest(in, problem);
    if (!problem.empty())
      out = {{"status", 1}, {"errors", {common::toutf8(problem)}}, {"listerror", true}};
    else
      out = press(request);
  } catch (const std::exception& e) {
    out = {{"status", 1}, {"errors", {std::string("the page could not run: ") + e.what()}}};
  }
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace web
