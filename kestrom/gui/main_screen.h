// The main window of kestrom: input list, progress log, options, the folder of the base word files
// and the supplementary lists, the menu, and the results view of the last run. A press of "Process
// Files" runs as a request built from the controls, on a worker thread; the window is the core's
// screen port between runs, and the run's port shows what the run says in it (run_port.h).
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/gui/input_list.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/context/screen.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/press/run_request.h"
#include "kestrom/gui/run_port.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class QSpinBox;

namespace common {
class ElidedLabel;
class RecentTexts;
class RunWorker;
}  // namespace common

namespace kestrom {

class TResultsView;

// What the window's controls set for its presses, besides the check boxes: pressrequest makes the
// request from it, as the command line makes one from its flags.
struct TWindowSettings {
  std::string progdir;  // the base word folder, ending in "/"
  int basefilecount = 3;
  std::vector<std::string> supplements;
  bool detectnames = true;
  common::TResultsEncoding resultsencoding = common::TResultsEncoding::kAuto;
};

class Tmain_screen : public QMainWindow, public Screen {
  Q_OBJECT
 public:
  explicit Tmain_screen(QWidget* parent = nullptr);
  // A run still going on is cancelled and waited for.
  ~Tmain_screen() override;

  TRunContext& context() { return rc_; }
  TWindowSettings& windowsettings() { return settings_; }

  // Screen port.
  bool option(TOption which) const override;
  void setoption(TOption which, bool ticked) override;
  void showresultsname(const std::string& name) override;
  int addprogressline(const std::string& text) override;
  void replaceprogressline(int index, const std::string& text) override;
  std::string progressline(int index) const override;
  int progresslinecount() const override;
  void clearprogress() override;
  bool confirm(const std::string& text, TButtons buttons) override;

  // The input list ListFiles, one file name a line: what a run reads.
  std::vector<std::string> inputlines() const;
  void setinputlines(const std::vector<std::string>& lines);

  QCheckBox* checkbox(TOption which) const { return boxes_[static_cast<int>(which)]; }
  common::InputList* ListFiles;  // "Files to process", with its Remove and Clear
  QPlainTextEdit* Progress;
  QPushButton* Process_files;
  common::ElidedLabel* Label4;  // the results file, shortened in the middle when long
  QSpinBox* BaseWrdNum;         // "Number of Baseword Files", 1 to 32
  QLabel* StopFile;             // the file of the stop list in use
  QLabel* BaseFolder;           // the folder the base word files are read from
  QLabel* Supplements;          // the supplementary lists in use, by category
  QPushButton* ChooseSupplements;
  QPushButton* ClearSupplements;
  QCheckBox* NamesKnown;  // "Count proper nouns as known"
  TResultsView* Results;
  QAction* HtmlReport;          // Options > HTML report
  QMenu* ListSetMenu;           // File > List Set: the installed sets and the base word folder
  common::RecentTexts* Recent;  // File > Open Recent
  common::RunWorker* Worker = nullptr;  // runs a press, with the progress bar and Cancel

  // The folder of the base word files, which is the run's start-up directory (progdir).
  QString basewordfolder() const;
  // The supplementary lists chosen, as absolute paths; remembered from one start to the next.
  QStringList supplementarylists() const { return supplements_; }
  // The list set whose folder the base word files are read from; nothing for a folder of one's
  // own.
  const std::optional<TListSet>& listset() const { return listset_; }

  // Adds texts to the end of the input list in their order, as File > Open does; the desktop's
  // "Open with", a drop and File > Open Recent come here too.
  void addtexts(const QStringList& paths);
  // Where the dialogs for texts and for the results file start: the folder of the texts opened
  // last, or, before any, the folder of the lists (the one beside a set's).
  QString textfolder() const;

 public slots:
  void Open1Click();
  void Save1Click();
  void ListSetClick(QAction* chosen);
  void BaseWordFolder1Click();
  void ChooseSupplementsClick();
  void ClearSupplementsClick();
  void NamesKnownClick(bool on);
  void Exit1Click();
  void Help1Click();
  void MakeNewBaseList1Click();
  void MakeHeadWordList1Click();
  // Starts a run on the worker thread; during one, cancels it.
  void Process_filesClick();
  void BaseWrdNumChange(int value);
  void Udate_BasewordsClick();
  void UseStopListClick();
  void sortbyalphaClick();
  void sortbyfreqClick();
  void sortbyrangeClick();
  void HtmlReportClick(bool on);
  void OpenResultsClick();
  void OpenHtmlClick();

 protected:
  // The file dialogs, which tests replace; an empty result means Cancel.
  virtual QStringList chooseinputfiles();
  virtual QString chooseresultsfile();
  // The name the Save dialog proposes: the results file beside the first text when a run asks
  // for one, else none.
  QString resultsproposal() const { return resultsproposal_; }
  virtual std::optional<QString> choosestopfile();
  virtual QString choosebasewordfolder();
  virtual QStringList choosesupplements();
  // Shows an error that ended a command (an I/O failure, exhausted memory) in a message box.
  virtual void showerror(const QString& text);
  // Opens a file of the run (results, HTML report) in the program the desktop chooses for it.
  virtual void openfile(const QString& path);

  // A window closed during a run asks first; yes cancels the run and waits for its end.
  void closeEvent(QCloseEvent* event) override;
  // Shortens the base folder's path and the supplementary lists to the room their labels get.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Text files dropped on the window join the input list.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The parts of the constructor, in their order: the controls and their layout; the settings
  // remembered from the last window (results encoding, HTML report, names, supplementary lists);
  // the menus, which return the actions a run freezes; the worker and the signals; then the base
  // word folder or list set to start with.
  void createcontrols();
  // The check boxes in their grid, and the row of the base word folder and the supplementary
  // lists, on client.
  QGridLayout* createboxes(QWidget* client);
  QHBoxLayout* createlistsrow(QWidget* client);
  void readsettings();
  QList<QAction*> createmenus();
  void createconnections(const QList<QAction*>& frozenactions);
  void restorelists();
  void sortexclusion(TOption clicked);
  QCheckBox* addcheckbox(TOption which, const char* caption, bool ticked);
  // Makes folder the base word folder and says in the memo when it holds no BASEWRD1.txt.
  void usebasewordfolder(const QString& folder);
  // Once the folder read holds BASEWRD1.txt, the memo line that said it did not names the folder
  // or set in use instead.
  void settlemissinglists();
  void showbasewordfolder();
  // Where the file dialog for stop lists starts: the base word folder, or the folder beside a
  // set, whose own folder is no place for texts.
  QString dialogfolder() const;
  // Keeps the memo at the start of its lines: a change can leave its text cursor at the end of a
  // long line, which the memo would scroll sideways to show.
  void keepprogressleft(int across);
  // Takes the set in folder: its folder, its number of lists and, with takesupplements, its
  // supplementary lists. A set that cannot be read is said in the memo and not taken.
  bool uselistset(const std::string& folder, bool takesupplements);
  // Takes the set called name at start, the one chosen last or the default: says why a chosen one
  // cannot be taken, and that the default is in use.
  bool takestartlistset(const QString& name, bool chosen, bool takesupplements);
  // Back from a set to a folder: the number of lists it had before, and no more of the set's
  // supplementary lists unless others were chosen since.
  void leavelistset();
  // File > List Set: the sets installed now, then the folder; marklistsetmenu ticks the one in use.
  void filllistsetmenu();
  void marklistsetmenu();
  // Makes paths the supplementary lists of the runs and shows them.
  void usesupplements(const QStringList& paths);
  void showsupplements();
  // Takes chosen, a name from the Save dialog, as File > Save does; false when it is not taken.
  bool takeresultsname(const QString& chosen);
  // Before a run that would stop for want of a results file (texts in the list, no batch, no name
  // chosen), the Save dialog, proposing the name beside the first text; false when it was
  // cancelled, or the name not taken.
  bool offerresultsfile();
  // The private folder of the window's HTML reports when Options > HTML report is off (made at
  // the first run, removed with the window); empty when it cannot be made.
  std::string reportfolder();
  // The press the controls ask for.
  TRunRequest pressrequest();
  // The window's own profile writers of a press: the HTML report and the results view.
  void preparewriters(TRunRequest& request);
  // The profile writer that shows a run's results in the view: it reads the run on the worker
  // and posts what the view shows.
  void takeresults(TRunContext& rc, const TPress& press, const TProfile& profile,
                   const std::string& htmlname);
  // The worker's run is over: errors shown, the open buttons and the labels brought up to date.
  void runended();
  // Enables the open buttons for the files the last run left.
  void updateopeners();

  TRunPort port_;
  TRunContext rc_;
  TWindowSettings settings_;
  TRunOutcome outcome_;  // of the last press, written by the worker
  bool htmlreport_ = false;
  std::string chosenname_;  // the results name last chosen with File > Save
  QString resultsproposal_;
  std::unique_ptr<QTemporaryDir> reportfolder_;
  QString resultspath_;  // the files of the run the view shows, as absolute paths
  // The start-up directory, ending in "/": its own class file goes before a list set's.
  std::string startupfolder_;
  QString htmlpath_;
  QStringList supplements_;
  std::optional<TListSet> listset_;
  QString folderchoice_;     // the folder read when no set is, File > Base Word Folder...'s
  int folderlistcount_ = 3;  // Number of Baseword Files when the set was taken
  QActionGroup* listsetgroup_ = nullptr;
  QAction* folderentry_ = nullptr;  // "Folder: ..." in File > List Set
  QCheckBox* boxes_[kOptionCount] = {};
  std::vector<std::string> memo_;  // the memo's lines as the core wrote them
  int missinglists_ = -1;          // the memo line that says the folder holds no BASEWRD1.txt
};

}  // namespace kestrom
