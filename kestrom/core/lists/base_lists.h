// Base word lists: where the files are, loading them into the word store, and the repair of a
// file found under another extension.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestrom/core/context/run_context.h"

namespace kestrom {

// "BASEWRD" + n.
std::string basewrdname(int n);
// The path of base word file n as it is on disk (progdir + "BASEWRD" + n + ".txt", matched
// without regard to letter case), or nothing when it does not exist.
std::optional<std::string> findbasefile(const TListSettings& lists, int n);

// The file of supplementary list n (basefilecount + 1 on), and the category a list's words count
// in: a supplementary list's file name without folder and extension ("names" for
// "lists/names.txt"), shown as names are (common::shownname), a numbered list's number.
const std::string& supplementpath(const TListSettings& lists, int n);
std::string supplementname(const std::string& path);
std::string listname(const TListSettings& lists, int n);

// Whether base list n takes part in loading and update: lists 1 to 3 by their switches in the
// options snapshot, lists from 4 on always.
bool listswitchedon(const TOptions& options, int n);
// The file of base list n as loading and update read it: the one on disk, or the expected name
// when there is none (reading it then fails with the system's message).
std::string basefilepath(const TListSettings& lists, int n);

// Reads the base word files 1 to basefilecount that are switched on, then the supplementary
// lists, in ascending order, until one stops the run. A word already in a numbered list stays
// there.
void readbaselists(const TListRun& run);
// Loads base list n from its lines: gives every type of the texts found in it the list number,
// builds and inserts a family node per family that occurs in the texts, fills the per-list
// counters. A family whose headword is a stop word goes to list 33. A family whose count would
// pass kMaxNodeCount logs an ERROR line, sets run.control.stoprun and ends the loading there.
void readbasefile(const TListRun& run, int n, const std::vector<std::string>& lines);

// Looks in directory for name + "." + any extension and offers to rename the first one found
// to name + ".txt". Returns true when the file is still missing.
bool fixbasename(Screen& screen, TProgressLog& log, const std::string& directory,
                 const std::string& name);

}  // namespace kestrom
