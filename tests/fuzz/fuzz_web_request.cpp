// The web page's request, read as the page's engine reads it: whatever the text, the answer is
// a JSON object with a status and errors, and a request that reaches the press names exactly the
// texts, outputs, sort and supplementary lists asked for, with base word files that are there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/filenames.h"
#include "fuzz_support.h"
#include "kestrom/core/store/tree_context.h"
#include "web/src/web_request.h"

namespace {

using json = nlohmann::json;

// The folder each input runs in, as the page's press runs in its own: it holds lists/, the
// numbered lists the page puts there when the reader drops them.
std::string runfolder;

void makerunfolder() {
  char dir[] = "/tmp/kestrom-fuzz-web-XXXXXX";
  if (::mkdtemp(dir) == nullptr) std::abort();
  runfolder = dir;
  if (::mkdir((runfolder + "/lists").c_str(), 0755) != 0) std::abort();
  for (int k = 1; k <= 3; ++k) {
    const std::string name = runfolder + "/lists/BASEWRD" + std::to_string(k) + ".txt";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fprintf(f, "WORD%d 0\n", k);
    std::fclose(f);
  }
}

kestrom::TSortOrder sortof(const json& in) {
  const json* sort = in.contains("sort") ? &in.at("sort") : nullptr;
  if (sort == nullptr || !sort->is_string()) return kestrom::TSortOrder::kAlpha;
  const std::string name = sort->get<std::string>();
  if (name == "freq") return kestrom::TSortOrder::kFreq;
  if (name == "range") return kestrom::TSortOrder::kRange;
  if (name == "none") return kestrom::TSortOrder::kNone;
  return kestrom::TSortOrder::kAlpha;
}

// What the request read from in holds.
void checkrequest(const json& in, const kestrom::TRunRequest& request) {
  FUZZ_CHECK(in.is_object() && in.at("texts").is_array());
  FUZZ_CHECK(request.texts.size() == in.at("texts").size());
  for (std::size_t k = 0; k < request.texts.size(); ++k)
    FUZZ_CHECK(request.texts[k] == in.at("texts")[k].get<std::string>());
  const std::string out = in.value("outfolder", "");
  FUZZ_CHECK(request.output == out + web::kResultsName);
  FUZZ_CHECK(request.exports.html == out + web::kHtmlName);
  FUZZ_CHECK(request.exports.json == out + web::kJsonName);
  FUZZ_CHECK(request.exports.csv == out + web::kCsvName);
  FUZZ_CHECK(request.exports.overview.empty());
  FUZZ_CHECK(!request.batch && !request.askbatchreplace && !request.update);
  FUZZ_CHECK(request.sort == sortof(in));
  FUZZ_CHECK(request.forms == in.value("forms", true));
  FUZZ_CHECK(request.detectnames == in.value("names", true));
  FUZZ_CHECK(request.listcount >= 1 && request.listcount <= kestrom::kMaxBaseLists);
  FUZZ_CHECK(common::findnocase(request.listfolder, "BASEWRD1.txt").has_value());
  const json supplements = in.value("supplements", json::array());
  FUZZ_CHECK(request.supplements.size() >= supplements.size());
  const std::size_t own = request.supplements.size() - supplements.size();
  for (std::size_t k = 0; k < supplements.size(); ++k)
    FUZZ_CHECK(request.supplements[own + k] == supplements[k].get<std::string>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The shipped sets, as the page finds those embedded in it.
  ::setenv("KESTROM_LISTS", KESTROM_SOURCE_LISTS, 1);
  makerunfolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The page hands the engine a string: it ends at the first NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool pressed = false;
  // In the run folder for the input alone, so that libFuzzer's own paths keep their meaning.
  const int back = ::open(".", O_RDONLY | O_DIRECTORY);
  if (back < 0 || ::chdir(runfolder.c_str()) != 0) std::abort();
  const std::string answer = web::answer(text.c_str(), [&](const kestrom::TRunRequest& request) {
    pressed = true;
    checkrequest(json::parse(text.c_str()), request);
    return json{{"status", 0}, {"errors", json::array()}, {"texts", request.texts}};
  });
  if (::fchdir(back) != 0) std::abort();
  ::close(back);
  FUZZ_CHECK(json::accept(answer));
  const json out = json::parse(answer);
  FUZZ_CHECK(out.is_object() && out.at("status").is_number_integer());
  FUZZ_CHECK(out.at("errors").is_array());
  FUZZ_CHECK(pressed == (out.at("status") == 0));
  if (!pressed) {
    FUZZ_CHECK(out.at("errors").size() == 1 && out.at("errors")[0].is_string());
    FUZZ_CHECK(!out.at("errors")[0].get<std::string>().empty());
  }
  return 0;
}
