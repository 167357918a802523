// The run driver behind "Process Files": checks, the word store of a run, the loop over the
// input files and the temporary files.
#pragma once

#include <string>
#include <vector>

#include "kestrom/core/context/run_context.h"

namespace kestrom {

// One press of "Process Files" over press: its texts, lists, options, reports and writers, which
// its runs read and never change; only the texts the check keeps (checkinputfiles) are read. Each
// results file is written beside its name and put in place when complete, so a run that stops
// leaves an earlier one as it was. An I/O failure closes the run's files, deletes the temporary
// files and the unfinished results file and propagates as common::IoError; an inconsistency of the
// word store logs its line, puts the results file it ends in place and propagates as
// TFatalStoreError with the temporary files left on disk. Returns the press's texts that the check
// kept (checkinputfiles), which a window's list shows.
std::vector<std::string> Process_filesClick(TRunContext& rc, TPress press);

// Ends a scanned run in stages: classify against the base lists, update them, mark the texts,
// sort the store, set the stop words apart, compute the profile and write the results from it,
// then hand the profile to each of the press's profile writers.
void endrun(TRunContext& rc, const TPress& press);

// Prepares a run of press: options snapshot, base word file check, temporary files, counters,
// roots, node block 0 and the character classes. Sets stoprun when the run cannot start.
void startrun(TRunContext& rc, const TPress& press);
// Closes and deletes "tree.dvp" (the store's overflow file) and "temp$$$.dvp" (files.tempfile),
// in the work folder (common/work_folder.h).
void closetempfiles(TNodeStore& store, TRunFiles& files);
// The box of a run whose texts were all left out, each told already as it was.
inline constexpr char kNoTextLeft[] = "No text left to profile, cannot run";

// The texts of press but those that name no file, a folder, a file that cannot be read, a text
// without words or the results file, each of which is logged and recorded in
// rc.control.skipped; sets stoprun when none is left (kNoTextLeft when texts were named).
std::vector<std::string> checkinputfiles(TRunContext& rc, const TPress& press);
// Notes the files the run reads (texts, base word files, supplementary lists, the stop list, the
// class file) of press in rc.control.inputs (see TRunControl::readsfile).
void noteinputs(TRunContext& rc, const TPress& press);
// Checks every output of press (results files, the reports of press.reports, marked
// copies) against the files it reads and against each other, under whatever name, before a text
// is read: a report or the results file that would replace one stops the run; a marked copy that
// would leaves its text unmarked (rc.control.unmarked) and the run failed. Then removes the
// staging files killed commands left in the outputs' folders, saying so.
void checkoutputs(TRunContext& rc, const TPress& press);
// name receives text index (0-based) of press and index advances; false when none is left.
bool nextinputfile(const TPress& press, std::string& name, int& index);
// Settles the results name (batch naming, in press.batchfolder when set) and creates the
// results file if it is not open, in the encoding press.resultsencoding asks for, as a
// temporary file that the end of the run puts in place (openresultsfile). False when there is no
// results name (stoprun is set), or in a batch with press.askbatchreplace when the text's
// results file is kept or is an earlier text's (the text is recorded in rc.control.skipped and
// the run goes on).
bool openresults(TRunContext& rc, const TPress& press);
// Whether a text of this results file (all of press's texts, or in a batch run the current one)
// or a base word file it will read is UTF-8 or UTF-16.
bool readsunicode(const TRunContext& rc, const TPress& press);

}  // namespace kestrom
