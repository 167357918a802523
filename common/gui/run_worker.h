// A window's command run on a thread of its own: the window keeps painting, shows how far the
// texts are read in a progress bar, and its "Process Files" button cancels the run. The run's
// screen port reaches the window only through this worker: what it shows is posted to the UI
// thread, what it asks is answered there while the worker waits.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QThread;
class QWidget;

namespace common {

class RunWorker : public QObject {
  Q_OBJECT
 public:
  // button starts a run and says "Cancel" (Esc) during one; the progress bar goes into the window's
  // status bar, shown while a run goes on.
  RunWorker(QMainWindow* window, QPushButton* button);
  // Waits for a run still going on, cancelled.
  ~RunWorker() override;

  QProgressBar* bar() const { return bar_; }
  // The controls that would change a run: disabled while one goes on, then as they were.
  void freeze(const QList<QWidget*>& widgets, const QList<QAction*>& actions);

  // Whether a run goes on: from start() until finished() has been emitted.
  bool running() const { return thread_ != nullptr; }
  // Starts job on the worker thread: the controls frozen, the button turned into Cancel, the
  // bar at 0 of textbytes (the size of the texts). cancelflag, the flag the run checks, is
  // cleared now and set by cancel(). finished() follows on the UI thread once job has returned,
  // after everything it posted.
  void start(std::function<void()> job, std::atomic<bool>* cancelflag, std::int64_t textbytes);
  // Asks the run to stop at the next chunk of text it reads.
  void cancel();
  bool cancelled() const { return cancelled_; }
  // Cancels the run and returns once it has ended; the window's events go on meanwhile, since
  // the worker may be waiting for the UI thread.
  void cancelandwait();

  // Called by the run's screen port, on the worker thread or, outside a run, the UI thread.
  // Runs onui on the UI thread: at once there, later (in order) from the worker.
  void post(std::function<void()> onui);
  // Runs question on the UI thread and gives its answer, the worker waiting for it; once the run
  // is cancelled, gives whencancelled without asking.
  bool ask(const std::function<bool()>& question, bool whencancelled);
  // bytes of text number text (0 for the first) are read: moves the bar over the texts' size.
  void textread(int text, std::int64_t bytes);

  // Called on the worker thread at each textread, before the bar moves; tests slow a run with it.
  std::function<void(int text, std::int64_t bytes)> chunkhook;

 signals:
  // A run has ended and the controls are as they were; emitted on the UI thread.
  void finished();

 private:
  void ended();
  void setrunning(bool on);

  QMainWindow* window_;
  QPushButton* button_;
  QProgressBar* bar_;
  QString buttontext_;
  QString buttontip_;
  QKeySequence shortcut_;
  QList<QPointer<QWidget>> widgets_;
  QList<QPointer<QAction>> actions_;
  std::vector<bool> wasenabled_;
  QThread* thread_ = nullptr;
  std::atomic<bool>* cancelflag_ = nullptr;
  std::atomic<bool> cancelled_{false};
  // The bar's sums, kept by the worker thread alone.
  std::int64_t textbytes_ = 0;
  std::vector<std::int64_t> read_;  // bytes read of each text so far
  int shown_ = 0;                   // the bar's value last posted, in thousandths
};

}  // namespace common
