// The JSON document of a counting run, written row by row.
#include "words/core/json_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/work_folder.h"

namespace words {

namespace {

using Json = nlohmann::ordered_json;  // keys stay in the order they are set

// Turns a finished run into one JSON object without building it whole. Each top-level member is
// made as a value, dumped and written at once, and the rows of "words" go out one by one through
// WordRows, the sink that writefreqlist feeds. Separators and brackets are therefore written by
// hand, and the order of the calls in writejson is the order of the document. checkjsontarget
// belongs before the run; savejson belongs after it, when rc holds the counts, trees and figures.
constexpr const char* kProgram = "words";

// Names are bytes and need not be UTF-8: an invalid byte becomes U+FFFD rather than stopping the
// document.
std::string dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// "key": value, one member of the document's top level on a line of its own.
void member(common::TextWriter& out, std::string_view key, const Json& value, bool first = false) {
  // The separator goes before each member, so no comma is left over after the last one. Exactly
  // one call, the earliest, must pass first, since it opens the object that writejson closes.
  out.writeutf8(first ? "{\n" : ",\n");
  out.writeutf8(dump(Json(key)));
  out.writeutf8(": ");
  out.writeutf8(dump(value));
}

// An absent figure is null.
Json figure(std::optional<double> value) { return value ? Json(*value) : Json(nullptr); }

Json dispersionjson(const common::analysis::TDispersion& d) {
  return Json{{"range_percent", d.rangepercent},
              {"per_million", d.permillion},
              {"juilland_d", figure(d.juillandd)},
              {"dp", figure(d.dp)},
              {"dp_norm", figure(d.dpnorm)}};
}

// The diversity figures of a text or a run, each with its parameter; an absent one has a null
// value.
Json diversityjson(const common::analysis::TDiversity& d,
                   const common::analysis::TDiversityOptions& options) {
  // The three MTLD results are present or absent together, so one test of mtld turns them all to
  // null.
  const auto& mtld = d.mtld;
  return Json{{"tokens", d.tokens},
              {"types", d.types},
              {"ttr", figure(d.ttr)},
              {"mattr", {{"window", options.mattrwindow}, {"value", figure(d.mattr)}}},
              {"mtld",
               {{"threshold", options.mtldthreshold},
                {"value", mtld ? Json(mtld->value) : Json(nullptr)},
                {"factors_forward", mtld ? Json(mtld->factorsforward) : Json(nullptr)},
                {"factors_backward", mtld ? Json(mtld->factorsbackward) : Json(nullptr)}}},
              {"hdd", {{"draws", options.hdddraws}, {"value", figure(d.hdd)}}}};
}

// The rows of "words", one line each, numbered and summed as the frequency list numbers and sums
// its lines.
class WordRows : public TListSink {
 public:
  // With figures, each row also has the word's count in each text and its dispersion over them.
  WordRows(common::TextWriter& out, std::int32_t totaltokens, const TRunContext* figures = nullptr)
      : out_(out), total_(totaltokens), rc_(figures) {
    // Token counts of the texts in the order they were counted, widened to 64 bits once here
    // because every row's dispersion call takes them.
    if (rc_) sizes_.assign(rc_->filetokens.begin(), rc_->filetokens.end());
  }
  void line(const TCounterWord& word, std::int32_t count) override {
    // Each row takes the next number, so two words with the same count still get different ranks.
    ++rank_;
    // Whole doubles, as kestrom's report gives them: the cumulative share of the tokens counted
    // so far, so that the last row's is 100 exactly.
    cumulative_ += count;
    out_.writeutf8(rank_ == 1 ? "\n" : ",\n");
    // With 8 tokens and counts of 4, 3 and 1, percent is 50, 37.5 and 12.5, and cumulative is 50,
    // 87.5 and 100. total_ is a double, which keeps count / total_ from being an integer division.
    Json row{{"word", common::toutf8(word.view())},
             {"count", count},
             {"rank", rank_},
             {"percent", count / total_ * 100},
             {"cumulative", cumulative_ / total_ * 100}};
    if (rc_) {
      // A word the figures have no id for keeps both keys, with null values, so all rows of a
      // document have the same shape.
      const std::optional<std::uint32_t> id = rc_->figures.id(word.view());
      row["files"] = id ? Json(rc_->figures.textcounts(*id)) : Json(nullptr);
      row["dispersion"] = id ? dispersionjson(rc_->figures.dispersion(*id, sizes_)) : Json(nullptr);
    }
    out_.writeutf8(dump(row));
  }

 private:
  common::TextWriter& out_;
  double total_;
  const TRunContext* rc_;
  std::vector<std::int64_t> sizes_;
  std::int32_t rank_ = 0;
  double cumulative_ = 0;  // tokens of the rows so far
};

Json keynessjson(const TWordFigures& figures) {
  Json rows = Json::array();
  for (const TKeynessRow& row : figures.keynessrows(figures.choice().mincount))
    rows.push_back(Json{{"word", common::toutf8(row.word)},
                        {"target", row.target},
                        {"reference", row.reference},
                        {"target_per_million", row.figures.targetpermillion},
                        {"reference_per_million", row.figures.referencepermillion},
                        {"g2", row.figures.g2},
                        {"p", row.figures.p},
                        {"log_ratio", row.figures.logratio},
                        {"pct_diff", figure(row.figures.pctdiff)}});
  return Json{
      {"formula", std::string(common::analysis::kKeynessFormula)},
      {"target", {{"texts", figures.targettexts()}, {"tokens", figures.targettokens()}}},
      {"reference", {{"texts", figures.referencetexts()}, {"tokens", figures.referencetokens()}}},
      {"rows", std::move(rows)}};
}

}  // namespace

void checkjsontarget(const std::string& path, const std::vector<std::string>& inputs,
                     const std::string& classfile, const std::string& results) {
  if (path == "-") return;
  // Equal spelling is tested first; samefile then catches the same file under a different path.
  for (const std::string& input : inputs)
    if (input == path || common::samefile(input, path))
      throw common::IoError(path, "it is one of the texts to count");
  // The name is also compared without regard to case within the class file's folder, because
  // runrequest looks the class file up that way: a new file differing only in case could be taken
  // for it later.
  if (!classfile.empty() &&
      (classfile == path || common::samefile(classfile, path) ||
       common::isnamenocasein(path, common::folderpart(classfile), common::namepart(classfile))))
    throw common::IoError(path, "it is the class file");
  if (!results.empty() && common::samedestination(results, path))
    throw common::IoError(path, "it is the results file");
  // A bare "run.json" has an empty parent path, which stat would reject, so it stands for the
  // current folder; "out/run.json" gives "out".
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = std::filesystem::path(".");
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) throw common::IoError(path, errno);
  if (!S_ISDIR(st.st_mode)) throw common::IoError(path, ENOTDIR);
  // Making a file in a folder and renaming it there needs both write and search permission on the
  // folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) throw common::IoError(path, errno);
  // A failing stat is no error here: the document usually does not exist yet.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw common::IoError(path, EISDIR);
}

void writejson(TRunContext& rc, std::string_view version, common::TextWriter& out) {
  member(out, "program", kProgram, true);
  member(out, "version", version);
  member(out, "started", isolocaltime(rc.starttime));
  member(out, "finished", isolocaltime(rc.finishtime));
  // results_file is null in a run without one, because runrequest sets resultsname to "/dev/null"
  // then.
  member(out, "options",
         Json{{"alphabetically", rc.lists.alphabetical},
              {"by_frequency", rc.lists.byfrequency},
              {"csv_format", rc.lists.csv},
              {"results_encoding", common::resultsencodingname(rc.resultsencoding)},
              {"results_file", rc.noresults ? Json(nullptr) : Json(rc.resultsname)},
              {"startup_dir", rc.progdir}});
  member(out, "totals", Json{{"tokens", rc.totaltokens}, {"types", rc.trees.uniquewords}});
  const TWordFigures& figures = rc.figures;
  // Asks what the finished run gathered, not rc.figurechoice, which is for the next run.
  const bool withfigures = figures.choice().json;
  const common::analysis::TDiversityOptions options = figures.diversityoptions();
  if (withfigures) member(out, "diversity", diversityjson(figures.rundiversity(), options));
  Json files = Json::array();
  // countedfiles and filetokens run in parallel, so i picks the name and the count of the same
  // text.
  for (std::size_t i = 0; i < rc.countedfiles.size(); ++i) {
    files.push_back(Json{{"path", common::isstandardinputcopy(rc.countedfiles[i])
                                      ? std::string(common::kStandardInputName)
                                      : rc.countedfiles[i]},
                         {"tokens", rc.filetokens[i]}});
    // The size test keeps i inside textdiversity; a text without an entry there gets null.
    if (withfigures)
      files.back()["diversity"] = i < figures.textdiversity().size()
                                      ? diversityjson(figures.textdiversity()[i], options)
                                      : Json(nullptr);
  }
  member(out, "files", files);
  // "skipped" and "keyness" are left out altogether when there is nothing to tell, so a reader
  // must allow for missing keys.
  if (!rc.skippedfiles.empty()) member(out, "skipped", Json(rc.skippedfiles));
  if (!figures.choice().references.empty()) member(out, "keyness", keynessjson(figures));

  // The array is opened by hand because its rows are streamed. Each row brings its own leading
  // newline or comma, and without rows the text is still a valid empty array.
  out.writeutf8(",\n\"words\": [");
  // Must come before writefreqlist, which walks the words in the order of the count tree.
  rankwords(rc.trees);
  WordRows rows(out, rc.totaltokens, withfigures ? &rc : nullptr);
  writefreqlist(rc.trees, rows);
  out.writeutf8("\n]\n}\n");
}

void savejson(TRunContext& rc, std::string_view version, const std::string& path) {
  if (path != "-")
    for (const std::string& removed : common::removestalestaging(common::folderpart(path)))
      rc.screen.addprogressline(common::removedleftovermessage(removed));
  common::TStagedFile file(path, {.encoding = common::TEncoding::kUtf8, .dashisstdout = true});
  writejson(rc, version, file.out());
  // Reached only when writejson has returned; an exception passes it by and nothing is put in
  // place of path.
  file.commit();
}

}  // namespace words
