// The results report. For now a run ends with its scanning log and the loading, update and
// stop-word passes: then the file is closed and the word store released.
#include "kestrom/core/report.h"

#include "kestrom/core/base_lists.h"
#include "kestrom/core/base_update.h"
#include "kestrom/core/stop_list.h"

namespace kestrom {

void writeresults(TRunContext& rc) {
  if (rc.optanybase) readbaselists(rc);
  if (rc.optupdate) updatebaselists(rc);
  if (rc.screen.option(TOption::kUseStopList)) processstopwords(rc);
  if (rc.resultsopen) {
    rc.resultsopen = false;
    rc.resultsfile->close();
  }
  releaseblocks(rc);
}

}  // namespace kestrom
