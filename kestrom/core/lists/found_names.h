// The proper nouns of a run: the types in no list that the scan's evidence shows to be names.
#pragma once

#include "kestrom/core/store/name_evidence.h"

namespace kestrom {

struct TListRun;

// After the lists are read: finds the proper nouns among the types in no list of run's store
// (stop words left out) by the evidence the scan kept, puts them in names and frees the evidence.
void findpropernouns(const TListRun& run, TEvidenceTable& evidence, TNameSet& names);

}  // namespace kestrom
