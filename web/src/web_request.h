// The page's request: the JSON the worker sends a press in, read into the request the command
// line's press runs, and the JSON the worker gets back. Apart from the engine's calls into the
// page, so that it builds natively too.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "kestrom/core/press/run_request.h"

namespace web {

// The outputs of a press, named in the request's folder for them.
inline constexpr const char* kResultsName = "results_kestrom.txt";
inline constexpr const char* kHtmlName = "report.html";
inline constexpr const char* kJsonName = "report.json";
inline constexpr const char* kCsvName = "report.csv";

// The request of the page's controls: texts (file names), outfolder (ending in "/"), forms,
// names, sort ("alpha", "freq", "range" or "none"), and the lists, a shipped set by name
// (listset, with its supplementary lists unless setsupplements is false) or the files the
// reader dropped in listfolder: a set with its set.json, or numbered base word files; then the
// reader's supplements. problem says why the lists cannot be used; a request that is not of
// this form throws nlohmann::json::exception.
kestrom::TRunRequest makerequest(const nlohmann::json& in, std::string& problem);

// The answer to one press over requesttext, as the worker reads it: the request read and run by
// press, or {"status": 1, "errors": [why], "listerror": true} when its lists cannot be used, or
// {"status": 1, "errors": ["the page could not run: ..."]} when it is not a request or the press
// throws. Text that is not UTF-8 is replaced, so that the answer is always JSON.
std::string answer(const char* requesttext,
                   const std::function<nlohmann::json(const kestrom::TRunRequest&)>& press);

}  // namespace web
