// Type and family list writers.
#include "kestrom/core/report/list_writers.h"

#include <algorithm>

#include "common/aligned_number.h"
#include "kestrom/core/report/profile.h"

namespace kestrom {

namespace {

// A list number of 100 or more selects families: 3 means the types of list 3, 300 its families,
// and 34, the types in no list, stays a type section.
constexpr int kFamilyLists = 100;

// The results file's row of node, written into the staging file.
TRowVisitor rowwriter(const TSectionWriter& writer, bool family) {
  // The visitor holds writer by reference, so it must not outlive it; the functions below hand it
  // straight to a walk.
  return [&writer, family](const TWordNode& node, int range) {
    std::string row = node.word.str();
    if (writer.numbers) {
      // A word of full length still gets one space before the tab.
      row.append(std::max<std::size_t>(1, TShortText::kMax - node.word.len), ' ');
      row += '\t';
      common::appendrightaligned(row, range, 6);
      row += '\t';
      common::appendrightaligned(row, node.typefreq, 6);
      if (family) {
        row += '\t';
        common::appendrightaligned(row, node.famfreq, 6);
      }
      // File slots count from 1, and the header line takes the same count, so each F column stands
      // over its own numbers.
      for (int k = 1; k <= writer.files; ++k) {
        row += '\t';
        common::appendrightaligned(row, node.filefreq[k], 6);
      }
    }
    writer.out.writeline(row);
  };
}

void writerows(const TSectionWriter& writer, const TRoots& roots, int list) {
  // Without alphabetical order one pass by node number gives all the rows, so the trees are left
  // alone.
  if (!writer.walk.alphabetical) {
    dumpsort(writer, list);
    return;
  }
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int c = kFirstRootCode; c <= 255; ++c) {
    if (list < kFamilyLists)
      writetypelist(writer, roots[static_cast<unsigned char>(c)], list);
    else
      writefamlist(writer, roots[static_cast<unsigned char>(c)], list);
  }
}

}  // namespace

std::string filecolumnheaders(int files) {
  std::string headers;
  for (int k = 1; k <= files; ++k) headers += "\t    F" + std::to_string(k);
  return headers;
}

// The result refers to the run's staging file, so tempfile must be set beforehand and outlast the
// writer.
TSectionWriter sectionwriter(TRunContext& rc) {
  return TSectionWriter{.walk = walkrun(rc),
                        .numbers = rc.options.optwritenumbers,
                        .files = filecolumns(rc.options, rc.control),
                        .out = *rc.files.tempfile};
}

void writetypesection(const TSectionWriter& writer, int list) {
  writer.out.endline();
  writer.out.writeline("TYPE" + std::string(26, ' ') + "\t RANGE\t  FREQ" +
                       filecolumnheaders(writer.files));
  writerows(writer, writer.walk.trees.typeroots, list);
  writer.out.endline();
}

void writefamsection(const TSectionWriter& writer, int list) {
  writer.out.writeline("\t RANGE\tTYFREQ\tFAFREQ" + filecolumnheaders(writer.files));
  writerows(writer, writer.walk.trees.famroots, list);
  writer.out.endline();
}

void writetypelist(const TSectionWriter& writer, std::int32_t root, int list) {
  walktree(writer.walk, root, list, TAccess::kCounted, rowwriter(writer, false));
}

void writefamlist(const TSectionWriter& writer, std::int32_t root, int list) {
  walktree(writer.walk, root, list, TAccess::kCounted, rowwriter(writer, true));
}

// No caller says which kind of row is wanted here, so the list number decides whether the family
// column is written.
void dumpsort(const TSectionWriter& writer, int list) {
  walknodes(writer.walk, list, TAccess::kCounted, rowwriter(writer, list >= kFamilyLists));
}

}  // namespace kestrom
