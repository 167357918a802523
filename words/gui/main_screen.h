// The main window of words: the chosen files, the memo of the run, the options and the menu. A
// press of "Process Files" counts on a worker thread with the check boxes as they were when it
// started; the window is the core's screen port between runs, and the run's port shows what the
// run says in it (run_port.h).
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <string>

#include "common/gui/input_list.h"
#include "words/core/run_context.h"
#include "words/core/screen.h"
#include "words/gui/run_port.h"

class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace common {
class ElidedLabel;
class RecentTexts;
class RunWorker;
}  // namespace common

namespace words {

class TForm1 : public QMainWindow, public Screen {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  // A run still going on is cancelled and waited for.
  ~TForm1() override;

  TRunContext& context() { return rc_; }

  // Screen port.
  bool option(TOption which) const override;
  void setoption(TOption which, bool ticked) override;
  void addinputline(const std::string& name) override;
  void showresultsname(const std::string& text) override;
  int addprogressline(const std::string& text) override;
  void replaceprogressline(int index, const std::string& text) override;
  std::string progressline(int index) const override;
  int progresslinecount() const override;
  void clearprogress() override;
  void setstatus(const std::string& text) override;
  bool confirm(const std::string& text, TButtons buttons) override;

  // The text of the status bar's one panel.
  QString statustext() const;
  // Label4 shows name, the whole results file name.
  void showresultsfile(const std::string& name);

  // Adds texts to the input list in their order, as File > Open does; the desktop's "Open with",
  // a drop and File > Open Recent come here too.
  void addtexts(const QStringList& paths);
  // Where the dialogs for texts and for the results file start: the folder of the texts opened
  // last, or, before any, the start-up directory.
  QString textfolder() const;

  common::InputList* ListFiles;  // "Files to process", with its Remove and Clear: what a run reads
  QPlainTextEdit* Memo1;
  QPushButton* Button3;
  common::ElidedLabel* Label4;  // the results file in full, shortened in the middle when long
  QCheckBox* CSVFormat;
  QCheckBox* CheckBox1;  // "Alphabetically"
  QCheckBox* CheckBox2;  // "By Frequency"
  QStatusBar* StatusBar1;
  QLabel* TotalsLabel;                  // the tokens and types of the last run
  QTreeWidget* ResultsView;             // its most frequent words with count and percent
  common::RecentTexts* Recent;          // File > Open Recent
  common::RunWorker* Worker = nullptr;  // runs a press, with the progress bar and Cancel

 public slots:
  void Open1Click();
  void Save1Click();
  void Exit1Click();
  void Help1Click();
  void CSVFormatClick();
  // Starts a run on the worker thread; during one, cancels it.
  void Button3Click();

 protected:
  // The file dialogs, which tests replace; an empty result means Cancel.
  virtual QStringList chooseinputfiles();
  virtual QString chooseresultsfile();
  // Shows an error that ended a command (an I/O failure, exhausted memory) in a message box.
  virtual void showerror(const QString& text);

  // A window closed during a run asks first; yes cancels the run and waits for its end.
  void closeEvent(QCloseEvent* event) override;
  // Text files dropped on the window join the input list.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Fills the totals and the results view from the run that has just finished; empties them
  // before a run.
  void showresults();
  void clearresults();
  // The worker's run is over: its results shown, or the error that ended it.
  void runended();
  // The files of the runs become those the input list shows.
  void takelist();

  TRunPort port_;
  TRunContext rc_;
  QLabel* statuspanel_;
  // What the last run came to, written by the worker.
  bool counted_ = false;
  QString error_;
};

}  // namespace words
