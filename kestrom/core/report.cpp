// The results report. For now a run ends with its scanning log: the file is closed and the
// word store released.
#include "kestrom/core/report.h"

namespace kestrom {

void writeresults(TRunContext& rc) {
  if (rc.resultsopen) {
    rc.resultsopen = false;
    rc.resultsfile->close();
  }
  releaseblocks(rc);
}

}  // namespace kestrom
