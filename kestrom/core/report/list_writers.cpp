// Type and family list writers.
#include "kestrom/core/report/list_writers.h"

#include <algorithm>

#include "common/aligned_number.h"
#include "kestrom/core/report/profile.h"

namespace kestrom {

namespace {

constexpr int kFamilyLists = 100;

// The results file's row of node, written into the staging file.
TRowVisitor rowwriter(TRunContext& rc, bool family) {
  return [&rc, family](const TWordNode& node, int range) {
    std::string row = node.word.str();
    if (rc.options.optwritenumbers) {
      row.append(std::max<std::size_t>(1, TShortText::kMax - node.word.len), ' ');
      row += '\t';
      common::appendrightaligned(row, range, 6);
      row += '\t';
      common::appendrightaligned(row, node.typefreq, 6);
      if (family) {
        row += '\t';
        common::appendrightaligned(row, node.famfreq, 6);
      }
      for (int k = 1, files = filecolumns(rc.options, rc.control); k <= files; ++k) {
        row += '\t';
        common::appendrightaligned(row, node.filefreq[k], 6);
      }
    }
    rc.files.tempfile->writeline(row);
  };
}

void writerows(TRunContext& rc, TRoots& roots, int list) {
  if (!rc.options.optsortalpha) {
    dumpsort(rc, list);
    return;
  }
  for (int c = kFirstRootCode; c <= 255; ++c) {
    if (list < kFamilyLists)
      writetypelist(rc, roots[static_cast<unsigned char>(c)], list);
    else
      writefamlist(rc, roots[static_cast<unsigned char>(c)], list);
  }
}

}  // namespace

std::string filecolumnheaders(const TOptions& options, const TRunControl& control) {
  std::string headers;
  for (int k = 1, files = filecolumns(options, control); k <= files; ++k)
    headers += "\t    F" + std::to_string(k);
  return headers;
}

void writetypesection(TRunContext& rc, int list) {
  common::TextWriter& out = *rc.files.tempfile;
  out.endline();
  out.writeline("TYPE" + std::string(26, ' ') + "\t RANGE\t  FREQ" +
                filecolumnheaders(rc.options, rc.control));
  writerows(rc, rc.trees.typeroots, list);
  out.endline();
}

void writefamsection(TRunContext& rc, int list) {
  common::TextWriter& out = *rc.files.tempfile;
  out.writeline("\t RANGE\tTYFREQ\tFAFREQ" + filecolumnheaders(rc.options, rc.control));
  writerows(rc, rc.trees.famroots, list);
  out.endline();
}

void writetypelist(TRunContext& rc, std::int32_t root, int list) {
  walktree(walkrun(rc), root, list, TAccess::kCounted, rowwriter(rc, false));
}

void writefamlist(TRunContext& rc, std::int32_t root, int list) {
  walktree(walkrun(rc), root, list, TAccess::kCounted, rowwriter(rc, true));
}

void dumpsort(TRunContext& rc, int list) {
  walknodes(walkrun(rc), list, TAccess::kCounted, rowwriter(rc, list >= kFamilyLists));
}

}  // namespace kestrom
