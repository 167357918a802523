// The words main window.
#include "words/gui/main_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <vector>

#include "common/filenames.h"
#include "common/gui/elided_label.h"
#include "common/gui/input_list.h"
#include "common/gui/qtext.h"
#include "common/gui/recent_texts.h"
#include "common/gui/results_encoding_menu.h"
#include "common/gui/run_worker.h"
#include "common/gui/text_input.h"
#include "common/gui/window_setup.h"
#include "common/textfile.h"
#include "words/core/counting_run.h"
#include "words/core/input_files.h"
#include "words/core/results_name.h"
#include "words/core/run_request.h"
#include "words/gui/help_page.h"

namespace words {

namespace {

// Builds the main window and joins its widgets to the counting core. Clicks, drops and menu
// choices go to core functions that change the run context rc_, and the core answers through the
// screen methods, which write to the widgets. Button3Click copies the options into a request and
// starts the run on a worker thread; the run leaves its outcome in counted_ and error_, which
// runended reads when the worker has finished. While it runs, the controls that would change rc_
// are frozen, and the window waits for the worker before it goes away.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 522;  // the controls above the results view, the status bar below
constexpr int kListHeight = 241;    // the input list and the memo at the smallest size
constexpr int kResultsHeight = 150;
// Recent texts and the results encoding are kept under this one name; changing it would lose sight
// of what users have stored.
constexpr char kSettingsApplication[] = "words";
// How many of the most frequent words the results view shows.
constexpr std::size_t kShownWords = 20;

// Controls bear the names of the form's design, so that they can be found by name.
QLabel* label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

// The tick is set before the constructor connects any signal, so the starting state sets off no
// handler.
QCheckBox* checkbox(QWidget* parent, const char* name, const char* caption, bool ticked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(ticked);
  return box;
}

// Returns the type it was given, so the input list can be set up here and still be kept as an
// InputList with its Remove and Clear. Without wrapping, a long path stays on one row.
template <typename Box>
Box* listbox(Box* box, const char* name) {
  box->setObjectName(name);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setMinimumHeight(kListHeight);
  return box;
}

}  // namespace

// port_ and rc_ are built before any widget exists, so their constructors must not call option or
// another method that reaches a control.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent), port_(*this), rc_(port_) {
  setWindowTitle(kWindowTitle);
  // The controls in their places of old; the input list, the memo and the results view take the
  // room the window gains.
  auto* client = new QWidget(this);
  setCentralWidget(client);

  ListFiles = listbox(new common::InputList(client, client), "ListFiles");
  Memo1 = listbox(new QPlainTextEdit(client), "Memo1");
  auto* top = new QGridLayout;
  top->setHorizontalSpacing(7);
  top->setVerticalSpacing(4);
  // The list's caption with its Remove and Clear at its right; the memo's caption with the version.
  auto* listcaption = new QHBoxLayout;
  listcaption->addWidget(label(client, "Label1", "Files to process"), 1, Qt::AlignBottom);
  listcaption->addWidget(ListFiles->Remove);
  listcaption->addWidget(ListFiles->Clear);
  top->addLayout(listcaption, 0, 0);
  auto* memocaption = new QHBoxLayout;
  memocaption->addWidget(label(client, "ProgressLabel", "Progress"), 1, Qt::AlignBottom);
  // The number is written out here and does not follow kVersion in words/core/version.h, so a new
  // version has to be entered in both places.
  memocaption->addWidget(label(client, "Label6", "Version 1.34"), 0, Qt::AlignBottom);
  top->addLayout(memocaption, 0, 1);
  top->addWidget(ListFiles, 1, 0);
  top->addWidget(Memo1, 1, 1);
  // At the smallest width of 600 the margins (8 and 15) and the gap (7) leave 570, which is 249 +
  // 321, so there the factors are the columns' widths in pixels; a wider window is shared in the
  // same proportion.
  top->setColumnStretch(0, 249);
  top->setColumnStretch(1, 321);

  Button3 = new QPushButton("Process Files", client);
  Button3->setObjectName("Button3");
  Button3->setFixedWidth(125);
  // The name the run will write, whole: shortened in the middle when long, whole in its tooltip.
  Label4 = new common::ElidedLabel(client);
  Label4->setObjectName("Label4");
  CSVFormat = checkbox(client, "CSVFormat", "Results in CSV format", false);
  CheckBox2 = checkbox(client, "CheckBox2", "By Frequency", true);
  CheckBox1 = checkbox(client, "CheckBox1", "Alphabetically", false);
  auto* saving = new QVBoxLayout;
  saving->setSpacing(0);
  saving->addWidget(label(client, "Label2", "File to save results in"));
  saving->addWidget(Label4);
  auto* sorts = new QVBoxLayout;
  sorts->setSpacing(0);
  sorts->addWidget(CheckBox2);
  sorts->addWidget(CheckBox1);
  auto* actions = new QHBoxLayout;
  actions->addWidget(Button3, 0, Qt::AlignTop);
  actions->addSpacing(4);
  actions->addLayout(saving, 1);
  actions->addWidget(CSVFormat, 0, Qt::AlignTop);
  actions->addSpacing(16);
  actions->addWidget(label(client, "Label5", "Sort"), 0, Qt::AlignTop);
  actions->addLayout(sorts);

  TotalsLabel = label(client, "TotalsLabel", "Most frequent words");
  ResultsView = new QTreeWidget(client);
  ResultsView->setObjectName("ResultsView");
  ResultsView->setMinimumHeight(kResultsHeight);
  ResultsView->setHeaderLabels({"Rank", "Word", "Count", "Percent"});
  ResultsView->setRootIsDecorated(false);
  ResultsView->setSelectionMode(QAbstractItemView::NoSelection);
  ResultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResultsView->setColumnWidth(0, 50);
  ResultsView->setColumnWidth(1, 300);
  ResultsView->setColumnWidth(2, 100);

  auto* form = new QVBoxLayout(client);
  form->setContentsMargins(8, 8, 15, 8);
  form->setSpacing(6);
  // The lists get two parts of the height and the results view one, as far as their minimum
  // heights allow; the rows between have no stretch and keep their own height.
  form->addLayout(top, 2);
  form->addLayout(actions);
  form->addWidget(TotalsLabel);
  form->addWidget(ResultsView, 1);

  StatusBar1 = statusBar();
  StatusBar1->setObjectName("StatusBar1");
  // A label of its own, not a message of the status bar, so the text stays until the next one
  // replaces it and statustext can read it back.
  statuspanel_ = new QLabel(StatusBar1);
  statuspanel_->setContentsMargins(3, 0, 0, 0);
  StatusBar1->addWidget(statuspanel_, 1);

  QMenu* File1 = menuBar()->addMenu("&File");
  // Gathers the menu entries that must wait while a run goes on, since they change rc_. Exit and
  // Help are left out and stay usable; closeEvent deals with leaving during a run.
  QList<QAction*> frozenactions;
  frozenactions << File1->addAction("&Open", QKeySequence("Ctrl+O"), this, &TForm1::Open1Click);
  QMenu* recent = File1->addMenu("Open &Recent");
  frozenactions << recent->menuAction();
  // A recent text takes the same way as one chosen with Open, through addtexts.
  Recent = new common::RecentTexts(recent, kSettingsApplication,
                                   [this](const QString& path) { addtexts({path}); });
  frozenactions << File1->addAction("&Save", QKeySequence("Ctrl+S"), this, &TForm1::Save1Click);
  File1->addAction("&Exit", QKeySequence("Ctrl+Q"), this, &TForm1::Exit1Click);
  // Loaded before the menu is made, which needs the stored choice to start from.
  rc_.resultsencoding = common::loadresultsencoding(kSettingsApplication);
  QMenu* options = menuBar()->addMenu("&Options");
  frozenactions << options->menuAction();
  common::addresultsencodingmenu(options, kSettingsApplication, rc_.resultsencoding);
  menuBar()->addAction("Help", this, &TForm1::Help1Click)->setShortcut(QKeySequence("F1"));
  Button3->setShortcut(QKeySequence("Ctrl+R"));
  // Texts dropped anywhere on the window go to the input list, not into it as text.
  setAcceptDrops(true);
  // A scroll area gets its drags through its viewport, so both have to refuse them; a refused drag
  // then passes up to the window. The cast gives the two pointers one type, which the braced list
  // needs.
  for (QPlainTextEdit* box : {static_cast<QPlainTextEdit*>(ListFiles), Memo1}) {
    box->setAcceptDrops(false);
    box->viewport()->setAcceptDrops(false);
  }

  // A run goes on a worker thread; the controls that would change it wait for its end.
  Worker = new common::RunWorker(this, Button3);
  // Button3 is not among the frozen controls, because during a run it is the button that cancels.
  Worker->freeze({ListFiles, ListFiles->Remove, ListFiles->Clear, CSVFormat, CheckBox1, CheckBox2},
                 frozenactions);
  connect(Worker, &common::RunWorker::finished, this, &TForm1::runended);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(CSVFormat, &QCheckBox::toggled, this, &TForm1::CSVFormatClick);
  connect(ListFiles, &common::InputList::removed, this, &TForm1::takelist);

  // Initialise: the start-up directory holds talvik.txt and is where the file dialogs open.
  rc_.progdir = common::currentdir();

  common::sizeandcentre(this, kClientWidth, kClientHeight);
}

// The run uses rc_, counted_ and error_, so it has to end before they are destroyed.
TForm1::~TForm1() { Worker->cancelandwait(); }

bool TForm1::option(TOption which) const {
  switch (which) {
    case TOption::kAlphabetically:
      return CheckBox1->isChecked();
    case TOption::kByFrequency:
      return CheckBox2->isChecked();
    case TOption::kCsvFormat:
      return CSVFormat->isChecked();
  }
  // Reached only by a value outside the enumeration. The switch has no default, so that a compiler
  // can warn when a new option is not handled.
  return false;
}

void TForm1::setoption(TOption which, bool ticked) {
  switch (which) {
    case TOption::kAlphabetically:
      CheckBox1->setChecked(ticked);
      break;
    case TOption::kByFrequency:
      CheckBox2->setChecked(ticked);
      break;
    case TOption::kCsvFormat:
      // When this changes the tick, toggled fires and CSVFormatClick has run in the core before
      // the call returns. The other two boxes have no such handler.
      CSVFormat->setChecked(ticked);
      break;
  }
}

void TForm1::addinputline(const std::string& name) {
  // takelist later reads these lines back with fromqtpath, so the two conversions have to undo
  // each other for a file to be recognised.
  ListFiles->appendPlainText(common::pathtoqt(name));
}

void TForm1::showresultsname(const std::string&) {
  // The core hands over the first 80 characters; the label shows the whole name, which is the
  // file the run writes.
  showresultsfile(rc_.resultsname);
}

void TForm1::showresultsfile(const std::string& name) { Label4->setname(common::pathtoqt(name)); }

int TForm1::addprogressline(const std::string& text) {
  common::appendfollowing(Memo1, common::toqt(text));
  // The new line is the last one, so its index is the count less one: the third line gives 2.
  // replaceprogressline takes that index.
  return progresslinecount() - 1;
}

void TForm1::replaceprogressline(int index, const std::string& text) {
  QTextBlock block = Memo1->document()->findBlockByNumber(index);
  // An index outside the memo gives an invalid block, and the call then does nothing.
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  // Selects the line without its line break, so insertText replaces the text alone and the lines
  // after it keep their numbers. The cursor is a separate one; the user's own is not used.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(common::toqt(text));
}

std::string TForm1::progressline(int index) const {
  if (index < 0 || index >= progresslinecount()) return std::string();
  return common::fromqt(Memo1->document()->findBlockByNumber(index).text());
}

int TForm1::progresslinecount() const {
  // The lines typed by the user count too, as they do for the run's blanking of the memo.
  return Memo1->document()->isEmpty() ? 0 : Memo1->document()->blockCount();
}

void TForm1::clearprogress() { Memo1->clear(); }

void TForm1::setstatus(const std::string& text) { statuspanel_->setText(common::toqt(text)); }

QString TForm1::statustext() const { return statuspanel_->text(); }

bool TForm1::confirm(const std::string& text, TButtons buttons) {
  // Ok and Cancel unless the caller asks for a single button. The answer is true just for Ok: with
  // Cancel as the only button it is false however the box is closed, and with Ok as the only one,
  // Escape counts as Ok too.
  QMessageBox::StandardButtons shown = QMessageBox::Ok | QMessageBox::Cancel;
  if (buttons == TButtons::kOk || buttons == TButtons::kOkQuestion) shown = QMessageBox::Ok;
  if (buttons == TButtons::kCancel) shown = QMessageBox::Cancel;
  return QMessageBox::question(this, windowTitle(), common::toqt(text), shown) == QMessageBox::Ok;
}

void TForm1::showerror(const QString& text) { QMessageBox::critical(this, windowTitle(), text); }

void TForm1::clearresults() {
  ResultsView->clear();
  TotalsLabel->setText("Most frequent words");
}

// Called after a run that succeeded, since it reads the totals and the trees which that run left
// in rc_.
void TForm1::showresults() {
  clearresults();
  TotalsLabel->setText(QString("Most frequent words of %1 tokens, %2 types")
                           .arg(rc_.totaltokens)
                           .arg(rc_.trees.uniquewords));
  // Ranked here because the view is filled whether or not the run was asked for the frequency
  // list.
  rankwords(rc_.trees);
  int rank = 0;
  for (const TRankedWord& ranked : topwords(rc_.trees, kShownWords)) {
    // Starting from 100.0 keeps the division in floating point: 3 of 2000 tokens give 0.15.
    const double percent = 100.0 * ranked.count / rc_.totaltokens;
    // Naming the tree as parent both appends the row and hands over its ownership. The rank simply
    // counts the rows, so words with equal counts get different ranks.
    auto* row = new QTreeWidgetItem(
        ResultsView, {QString::number(++rank), common::toqt(std::string(ranked.word.view())),
                      QString::number(ranked.count), QString::number(percent, 'f', 2)});
    for (int column : {0, 2, 3}) row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Exit1Click comes through here as well, by way of close. The run goes on while the question is
  // shown; refusing leaves the window open and the run untouched.
  if (Worker->running()) {
    if (!confirm("Files are being counted. Cancel the run and close?", TButtons::kOkCancel)) {
      event->ignore();
      return;
    }
    Worker->cancelandwait();
  }
  QMainWindow::closeEvent(event);
}

QString TForm1::textfolder() const {
  const QString folder = Recent->folder();
  // Until a text has been opened there is no recent folder, and the dialogs open in the start-up
  // directory.
  return folder.isEmpty() ? common::pathtoqt(rc_.progdir) : folder;
}

QStringList TForm1::chooseinputfiles() {
  return QFileDialog::getOpenFileNames(
      this, "Open", textfolder(),
      QString("All files (*);;Text Files (*.txt);;") + common::kDocumentFilter);
}

QString TForm1::chooseresultsfile() {
  // The overwrite question is the core's, asked of the name it makes of the one chosen.
  QFileDialog dialog(this, "Save", textfolder());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The core may alter the chosen name, for example a.txt to a_result.txt, so the dialog would ask
  // about the wrong file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted) return {};
  // value(0) gives an empty string when nothing is selected, which Save1Click treats like a
  // cancelled dialog.
  return dialog.selectedFiles().value(0);
}

// The one way in for texts from the Open dialog, the recent menu, a drop and the command line. An
// empty list, as from a cancelled dialog, changes nothing.
void TForm1::addtexts(const QStringList& paths) {
  if (paths.isEmpty()) return;
  std::vector<std::string> selection;
  for (const QString& name : paths) selection.push_back(common::fromqtpath(name));
  // The paths enter the recent menu only when the core reports success.
  if (openinputfiles(rc_, selection)) Recent->add(paths);
}

void TForm1::Open1Click() { addtexts(chooseinputfiles()); }

// Gives the core the lines now in the list. It runs when files are removed from the list and once
// more before each run, so rc_ agrees with what the user sees.
void TForm1::takelist() {
  std::vector<std::string> shown;
  for (const QString& line : ListFiles->lines()) shown.push_back(common::fromqtpath(line));
  keepinputfiles(rc_, shown);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers no drop to a window that has not accepted the drag on entry.
  if (!Worker->running() && !common::droppedfiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList files = common::droppedfiles(event->mimeData());
  // Tested again because a run may have started since the drag entered the window.
  if (Worker->running() || files.isEmpty()) return;
  event->acceptProposedAction();
  addtexts(files);
}

void TForm1::Save1Click() {
  const QString chosen = chooseresultsfile();
  // A cancelled dialog leaves the earlier results name in force.
  if (chosen.isEmpty()) return;
  chooseresultsname(rc_, common::fromqtpath(chosen));
}

void TForm1::Exit1Click() { close(); }

void TForm1::Help1Click() { common::showhelp(this, "Talvik Help", helppage()); }

// The words:: is needed: inside the class the bare name finds this method, which takes no
// argument, and hides the core's function.
void TForm1::CSVFormatClick() { words::CSVFormatClick(rc_); }

void TForm1::Button3Click() {
  if (Worker->running()) {
    // This only asks the run to stop; the end is handled in runended, as for a run that finishes
    // by itself.
    Worker->cancel();
    return;
  }
  takelist();
  clearresults();
  // Cleared before the start, so runended cannot take the outcome of an earlier run for this
  // one's.
  counted_ = false;
  error_.clear();
  // The total size of the inputs goes to the worker with the run. A file that does not exist adds
  // 0, as QFileInfo gives that size for it.
  std::int64_t textbytes = 0;
  for (const std::string& name : rc_.inputfiles)
    textbytes += QFileInfo(common::pathtoqt(name)).size();
  // The request holds the boxes as they are now; the run reads no widget.
  TRunRequest request;
  request.lists = {.alphabetical = rc_.screen.option(TOption::kAlphabetically),
                   .byfrequency = rc_.screen.option(TOption::kByFrequency),
                   .csv = rc_.screen.option(TOption::kCsvFormat)};
  request.encoding = rc_.resultsencoding;
  // Opened before the worker starts and closed by port_.end in runended; the two belong together.
  port_.begin(*Worker);
  // The request is captured by copy because this method returns while the run is still going. The
  // window is captured by pointer, which holds because the destructor waits for the worker.
  Worker->start(
      [this, request] {
        // From here the code is on the worker thread: it may set counted_ and error_, but must not
        // touch a widget directly.
        const TRunOutcome outcome = runrequest(rc_, request);
        counted_ = outcome.failure == TRunFailure::kNone;
        // These failures bring a text of their own. Apart from running out of memory, any other
        // leaves error_ empty, and runended then shows no message.
        if (outcome.failure == TRunFailure::kIo || outcome.failure == TRunFailure::kResultsTarget)
          error_ = common::toqt(outcome.error);
        if (outcome.failure == TRunFailure::kOutOfMemory) error_ = "Out of memory";
      },
      &rc_.cancel, textbytes);
}

void TForm1::runended() {
  port_.end();
  if (counted_) {
    showresults();
    // The file name as the system names it, which the status line's own text may not hold.
    statuspanel_->setText(QString("Finished: %1 tokens, %2 types, results in %3")
                              .arg(rc_.totaltokens)
                              .arg(rc_.trees.uniquewords)
                              .arg(QFileInfo(common::pathtoqt(rc_.resultsname)).fileName()));
  }
  // Comes last because the message box holds up this method until it is closed. error_ is set only
  // for a failed run, so results and an error do not appear together.
  if (!error_.isEmpty()) showerror(error_);
}

}  // namespace words
