// The worker thread of a window's run.
#include "common/gui/run_worker.h"

#include <QAction>
#include <QEventLoop>
#include <QKeySequence>
#include <QMainWindow>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <algorithm>
#include <numeric>

namespace common {

namespace {

// Runs one job at a time on its own thread while the window stays alive. start freezes the listed
// widgets and actions, turns the run button into Cancel and launches the job, which reaches the
// window through post and ask and reports its reading through textread. cancel only raises flags,
// so the job has to notice them and return. ended then runs in the window's thread, restores the
// controls and emits finished.
constexpr int kBarSteps = 1000;  // the bar moves in thousandths of the texts' size
constexpr int kBarWidth = 160;

}  // namespace

RunWorker::RunWorker(QMainWindow* window, QPushButton* button)
    : QObject(window), window_(window), button_(button), bar_(new QProgressBar(window)) {
  bar_->setObjectName("RunProgress");
  bar_->setRange(0, kBarSteps);
  bar_->setFixedWidth(kBarWidth);
  bar_->setToolTip("How much of the texts the run has read");
  window->statusBar()->addPermanentWidget(bar_);
  bar_->hide();
}

RunWorker::~RunWorker() { cancelandwait(); }

void RunWorker::freeze(const QList<QWidget*>& widgets, const QList<QAction*>& actions) {
  widgets_.clear();
  actions_.clear();
  for (QWidget* widget : widgets) widgets_ << widget;
  for (QAction* action : actions) actions_ << action;
}

void RunWorker::start(std::function<void()> job, std::atomic<bool>* cancelflag,
                      std::int64_t textbytes) {
  if (running()) return;
  cancelflag_ = cancelflag;
  // Cleared before the thread starts, so a cancel of the previous run cannot stop this one.
  if (cancelflag_) *cancelflag_ = false;
  cancelled_ = false;
  textbytes_ = textbytes;
  read_.clear();
  shown_ = 0;
  setrunning(true);
  thread_ = QThread::create(std::move(job));
  // Queued to this object, so it comes after everything the run posted.
  connect(thread_, &QThread::finished, this, &RunWorker::ended);
  thread_->start();
}

void RunWorker::cancel() {
  if (!running() || cancelled_) return;
  cancelled_ = true;
  if (cancelflag_) *cancelflag_ = true;
  button_->setEnabled(false);  // until the run has stopped
}

void RunWorker::cancelandwait() {
  if (!running()) return;
  cancel();
  // Events must keep running here: the job may be blocked in ask, whose question is answered by
  // this thread, and a plain wait for the job would deadlock.
  QEventLoop loop;
  connect(this, &RunWorker::finished, &loop, &QEventLoop::quit);
  if (running()) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void RunWorker::ended() {
  // finished is emitted just before the thread really ends, and a QThread must not be deleted
  // while it runs.
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  setrunning(false);
  emit finished();
}

void RunWorker::setrunning(bool on) {
  if (on) {
    buttontext_ = button_->text();
    buttontip_ = button_->toolTip();
    shortcut_ = button_->shortcut();
    button_->setText("Cancel");
    button_->setShortcut(QKeySequence(Qt::Key_Escape));
    button_->setToolTip("Stop the run; what it has not finished is not written");
    // One entry for each widget, then for each action; restoring walks the lists in the same
    // order. A deleted one still takes its place, or the states after it would shift.
    wasenabled_.clear();
    for (const QPointer<QWidget>& widget : widgets_) {
      wasenabled_.push_back(widget && widget->isEnabled());
      if (widget) widget->setEnabled(false);
    }
    for (const QPointer<QAction>& action : actions_) {
      wasenabled_.push_back(action && action->isEnabled());
      if (action) action->setEnabled(false);
    }
    bar_->setValue(0);
    bar_->show();
    return;
  }
  button_->setText(buttontext_);
  // Set after the text, because setText replaces the button's shortcut.
  button_->setShortcut(shortcut_);
  button_->setToolTip(buttontip_);
  button_->setEnabled(true);
  std::size_t at = 0;
  for (const QPointer<QWidget>& widget : widgets_)
    if (widget)
      widget->setEnabled(wasenabled_.at(at++));
    else
      ++at;
  for (const QPointer<QAction>& action : actions_)
    if (action)
      action->setEnabled(wasenabled_.at(at++));
    else
      ++at;
  bar_->hide();
}

void RunWorker::post(std::function<void()> onui) {
  if (QThread::currentThread() == thread()) {
    onui();
    return;
  }
  QMetaObject::invokeMethod(this, std::move(onui), Qt::QueuedConnection);
}

bool RunWorker::ask(const std::function<bool()>& question, bool whencancelled) {
  // A blocking queued call from the object's own thread would deadlock, so there the question is
  // put directly.
  if (QThread::currentThread() == thread()) return question();
  if (cancelled_) return whencancelled;
  bool answer = whencancelled;
  // A Cancel pressed while the question waited its turn answers it too.
  QMetaObject::invokeMethod(
      this, [&] { answer = cancelled_ ? whencancelled : question(); },
      Qt::BlockingQueuedConnection);
  return answer;
}

void RunWorker::textread(int text, std::int64_t bytes) {
  if (chunkhook) chunkhook(text, bytes);
  if (text < 0 || textbytes_ <= 0) return;
  const auto at = static_cast<std::size_t>(text);
  if (read_.size() <= at) read_.resize(at + 1, 0);
  // bytes is the total read of this text so far, so it replaces the earlier figure. With
  // textbytes_ 2000 and texts at 500 and 250, done is 750 and the bar shows 375 of 1000.
  read_[at] = bytes;
  const std::int64_t done = std::accumulate(read_.begin(), read_.end(), std::int64_t{0});
  const int value =
      static_cast<int>(std::min<std::int64_t>(kBarSteps, done * kBarSteps / textbytes_));
  // Posting only when the step changes keeps small reads from flooding the window's event queue.
  if (value == shown_) return;
  shown_ = value;
  post([this, value] { bar_->setValue(value); });
}

}  // namespace common
