// Type and family list writers.
#include "kestrom/core/list_writers.h"

#include <algorithm>

#include "common/aligned_number.h"
#include "kestrom/core/sorting.h"

namespace kestrom {

namespace {

constexpr int kFamilyLists = 100;

bool inlist(const TWordNode& node, int list) { return !node.word.empty() && node.listnum == list; }

bool batch(const TRunContext& rc) { return rc.options.optbatch; }

int filecolumns(const TRunContext& rc) {
  return batch(rc) ? 1 : std::min(rc.control.fileindex, TFileFreqs::kSlots);
}

void writerow(TRunContext& rc, const TWordNode& node, bool family) {
  const int range = noderange(rc, node);
  ++(family ? rc.counts.famsbyrange : rc.counts.typesbyrange)[static_cast<std::size_t>(range)];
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
    for (int k = 1, files = filecolumns(rc); k <= files; ++k) {
      row += '\t';
      common::appendrightaligned(row, node.filefreq[k], 6);
    }
  }
  rc.files.tempfile->writeline(row);
}

bool qualifies(const TWordNode& node, int list) {
  if (!inlist(node, list)) return false;
  return list < kFamilyLists ? node.typefreq > 0 : node.famfreq > 0;
}

// True when every token of the run counts in file slot 1, so that a type node's slot 1 holds its
// token count and the other slots nothing.
bool oneslot(const TRunContext& rc) { return batch(rc) || rc.control.fileindex <= 1; }

// One counted read of node n, as readnode makes it. The record is copied into node only when it
// may give a row of list: rows are few beside the nodes a section passes over. A type row of a
// run with one file slot needs nothing beyond the key, which saves reading the overflow file.
bool readforlist(TRunContext& rc, std::int32_t n, int list, const char* whereami, TWordNode& node,
                 TNodeKey& key) {
  if (!rc.store.peekkey(n, key)) readnode(rc, n, node, whereami);  // stops with the store's error
  rc.store.countread(n);
  if (key.word.empty() || key.listnum != list) return false;
  if (list < kFamilyLists && oneslot(rc)) {
    if (key.typefreq <= 0) return false;
    node = TWordNode{};
    node.word.assign(key.word);
    node.typefreq = key.typefreq;
    node.filefreq[1] = key.typefreq;
    node.listnum = key.listnum;
    return true;
  }
  rc.store.fetchnode(n, node, whereami, rc.control.depth);
  return qualifies(node, list);
}

void walk(TRunContext& rc, std::int32_t root, int list, const char* whereami) {
  if (root == -1) return;
  TWordNode node;
  TNodeKey key;
  const bool row = readforlist(rc, root, list, whereami, node, key);
  const std::int32_t right = key.right;
  walk(rc, key.left, list, whereami);
  if (row) writerow(rc, node, list >= kFamilyLists);
  walk(rc, right, list, whereami);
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

std::string filecolumnheaders(const TRunContext& rc) {
  std::string headers;
  for (int k = 1, files = filecolumns(rc); k <= files; ++k)
    headers += "\t    F" + std::to_string(k);
  return headers;
}

void writetypesection(TRunContext& rc, int list) {
  common::TextWriter& out = *rc.files.tempfile;
  out.endline();
  out.writeline("TYPE" + std::string(26, ' ') + "\t RANGE\t  FREQ" + filecolumnheaders(rc));
  writerows(rc, rc.trees.typeroots, list);
  out.endline();
}

void writefamsection(TRunContext& rc, int list) {
  common::TextWriter& out = *rc.files.tempfile;
  out.writeline("\t RANGE\tTYFREQ\tFAFREQ" + filecolumnheaders(rc));
  writerows(rc, rc.trees.famroots, list);
  out.endline();
}

void writetypelist(TRunContext& rc, std::int32_t root, int list) {
  walk(rc, root, list, "writetypelist");
}

void writefamlist(TRunContext& rc, std::int32_t root, int list) {
  walk(rc, root, list, "writefamlist");
}

void dumpsort(TRunContext& rc, int list) {
  TWordNode node;
  TNodeKey key;
  for (std::int32_t k = 1, nodes = rc.store.nodecount(); k <= nodes; ++k)
    if (readforlist(rc, k, list, "dump sort", node, key)) writerow(rc, node, list >= kFamilyLists);
}

}  // namespace kestrom
