// Base list loading and base word file names.
#include "kestrom/core/lists/base_lists.h"

#include <cstdio>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/store/family_tree.h"

namespace kestrom {

// Finds the word list files of a run and loads them into the word store, list by list.
// readbaselists goes through the list numbers, turns each into a path and hands the lines to
// readbasefile, which looks headwords and members up in the type trees, marks the types it finds
// with the list number and gathers them into one family node. Numbers up to basefilecount are the
// numbered files, those after it the supplementary lists. The counters, trees and stoprun flag
// reached through run carry over from one list to the next, so the order of loading matters.
std::string basewrdname(int n) { return "BASEWRD" + std::to_string(n); }

std::optional<std::string> findbasefile(const TListSettings& lists, int n) {
  if (issupplement(lists, n)) {
    const std::string& path = supplementpath(lists, n);
    if (!common::fileexists(path)) return std::nullopt;
    return path;
  }
  // The name found keeps its spelling on disk, so "BaseWrd1.TXT" serves as list 1 even where file
  // names are case-sensitive.
  auto found = common::findnocase(lists.progdir, basewrdname(n) + ".txt");
  if (!found) return std::nullopt;
  return lists.progdir + *found;
}

bool listswitchedon(const TOptions& options, int n) {
  switch (n) {
    case 1:
      return options.optbase1;
    case 2:
      return options.optbase2;
    case 3:
      return options.optbase3;
    default:
      return true;
  }
}

// With basefilecount 3, list 4 is element 0. A number outside the supplementary lists makes at()
// throw std::out_of_range. The reference points into lists and lives no longer than it.
const std::string& supplementpath(const TListSettings& lists, int n) {
  return lists.supplements.at(static_cast<std::size_t>(n - lists.basefilecount - 1));
}

std::string supplementname(const std::string& path) {
  std::string name = path.substr(common::folderpart(path).size());
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes ("a.b.txt" gives "a.b"), and a dot in first place stays, so the
  // name never becomes empty here.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return common::shownname(name);
}

std::string listname(const TListSettings& lists, int n) {
  if (issupplement(lists, n)) return supplementname(supplementpath(lists, n));
  return std::to_string(n);
}

std::string basefilepath(const TListSettings& lists, int n) {
  if (issupplement(lists, n)) return supplementpath(lists, n);
  auto found = findbasefile(lists, n);
  // A missing file still gets a path, so that the failure comes from the later read and can name
  // the file.
  return found ? *found : lists.progdir + basewrdname(n) + ".txt";
}

void readbaselists(const TListRun& run) {
  for (int n = 1; n <= listcount(run.lists); ++n) {
    if (!listswitchedon(run.options, n)) continue;
    const std::string shown = issupplement(run.lists, n)
                                  ? supplementpath(run.lists, n)
                                  : run.lists.progdir + basewrdname(n) + ".txt";
    writeprogress(run.log, TMessageKind::kProgress, " Reading: " + common::shownname(shown), "", 0);
    const common::TTextLines text = common::readtext(basefilepath(run.lists, n));
    reportoutside(run.log, text.report);
    // Its errors name it and their line on the screen.
    const TLogPlace place(run.log, common::shownname(basefilepath(run.lists, n)));
    readbasefile(run, n, text.lines);
    // Set by readbasefile when a family's count would pass the limit; the lists after this one are
    // then not read.
    if (run.control.stoprun) return;
  }
}

namespace {

// The tree is picked by the first byte of the word, which must not be empty. The cast keeps bytes
// from 0x80 up from becoming negative indexes where char is signed: 0xC9 gives 201, not -55.
std::int32_t& typeroot(const TListRun& run, const TShortText& word) {
  return run.trees.typeroots[static_cast<unsigned char>(word.chars[0])];
}

}  // namespace

void readbasefile(const TListRun& run, int n, const std::vector<std::string>& lines) {
  run.control.depth = 0;
  std::size_t index = 0;
  TBaseEntry head;
  TBaseEntry member;
  TWordNode type;
  bool used;
  while (nextheadword(run.settings.charclasses, run.log, lines, index, head)) {
    // Only the headword is tested against the stop words; its members follow it into whichever
    // list is chosen here.
    const int list =
        run.options.optstoplist && isstopword(run.settings, head.word.view()) ? kStopList : n;
    // type is reused for every lookup, so the number is reset first: a value still at -1
    // afterwards means that the texts do not contain the word.
    type.nodenum = -1;
    checklist(run.treerun(), typeroot(run, head.word), head.word.view(), used, type);
    if (used) {
      writeprogress(run.log, TMessageKind::kError,
                    "The headword " + head.word.str() + " at " + std::to_string(index) +
                        " has already been used in a basewrd list! ",
                    "ERROR", 1);
      // Without this the members of the refused family would be read next as lines without a
      // headword, each with its own error.
      skiptoheadword(lines, index);
      continue;
    }
    ++run.counts.listheads[list];
    TWordNode family{};
    // A headword found in the texts moves from the types in no list to this list and starts the
    // family with its own frequencies. One that is absent only lends its name, and the family can
    // still gain a count from its members.
    if (type.nodenum != -1) {
      type.listnum = list;
      run.store.writenode(type.nodenum, type);
      --run.counts.othertypes;
      ++run.counts.listtypes[list];
      family = type;
      family.famfreq = type.typefreq;
      run.counts.listtokens[list] += type.typefreq;
    } else {
      family.word = head.word;
    }
    family.famrange = 0;
    // List 2 gives its family nodes 200, which keeps them apart from type nodes, whose listnum is
    // the plain list number.
    family.listnum = list * 100;
    while (nextmember(run.settings.charclasses, run.log, lines, index, member)) {
      ++run.counts.listmembers[list];
      type.nodenum = -1;
      checklist(run.treerun(), typeroot(run, member.word), member.word.view(), used, type);
      // A member absent from the texts still counts in listmembers, but adds nothing to the
      // family.
      if (type.nodenum == -1) continue;
      if (used) {
        writeprogress(run.log, TMessageKind::kError,
                      "The word " + member.word.str() + " at " + std::to_string(index) +
                          " has already been used in a basewrd list! ",
                      "ERROR", 1);
        --run.counts.listmembers[list];
        continue;
      }
      // Compared by subtraction, because the sum itself could overflow. With famfreq 10 below
      // kMaxNodeCount, a member occurring 10 times still fits and one occurring 11 times stops the
      // run.
      if (family.famfreq > kMaxNodeCount - type.typefreq) {
        // The family's count would wrap: the run stops, and its figures are never written.
        writeprogress(run.log, TMessageKind::kError,
                      "Too many words: the family of \"" + head.word.str() +
                          "\" occurs more than " + std::to_string(kMaxNodeCount) +
                          " times, a count cannot go higher, cannot run",
                      "ERROR", 0);
        run.control.stoprun = true;
        return;
      }
      type.listnum = list;
      run.store.writenode(type.nodenum, type);
      ++run.counts.listtypes[list];
      --run.counts.othertypes;
      family.famfreq += type.typefreq;
      run.counts.listtokens[list] += type.typefreq;
      for (int k = 1; k <= TFileFreqs::kSlots; ++k) family.filefreq[k] += type.filefreq[k];
    }
    // Families with no occurrence in the texts get no node and are left out of listfams, though
    // listheads has counted their headword.
    if (family.famfreq > 0) {
      if (!addtofamlist(run.treerun(),
                        run.trees.famroots[static_cast<unsigned char>(head.word.chars[0])], family,
                        run.trees.famgrew))
        writeprogress(run.log, TMessageKind::kError, "Serious Error in Add to Fam List!", "ERROR",
                      1);
      ++run.counts.listfams[list];
    }
  }
}

bool fixbasename(Screen& screen, TProgressLog& log, const std::string& directory,
                 const std::string& name) {
  // The dot belongs to the prefix, so a search for BASEWRD1 does not pick up BASEWRD10.txt.
  auto candidates = common::listprefixnocase(directory, name + ".");
  if (candidates.empty()) return true;
  const std::string& found = candidates.front();
  if (!screen.confirm("The file " + name + ".txt\rseems to be called: " + common::shownname(found) +
                          "\rWould you like me to fix this?",
                      TButtons::kOkCancel))
    return true;
  // This is the one path that returns false: nothing found, a refusal and a failed rename all
  // report the file as still missing.
  if (std::rename((directory + found).c_str(), (directory + name + ".txt").c_str()) == 0)
    return false;
  writeprogress(log, TMessageKind::kError,
                "Couldn't Rename " + common::shownname(found) + "cannot run", "ERROR", 0);
  return true;
}

}  // namespace kestrom
