// Waiting in a test for the run a window started on its worker thread.
#pragma once

#include <QSignalSpy>
#include <QtTest>

#include "common/gui/run_worker.h"

// Returns once the run worker started has ended and its window has taken the outcome; the
// questions the run asks meanwhile are answered, since the window's events go on. A run still
// going on after ms fails the test.
inline void waitforrun(common::RunWorker* worker, int ms = 60000) {
  if (!worker->running()) return;
  QSignalSpy ended(worker, &common::RunWorker::finished);
  QVERIFY2(ended.wait(ms), "the run did not end");
}
