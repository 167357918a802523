// The kestrom main window.
#include "kestrom/gui/main_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>
#include <new>

#include "common/filenames.h"
#include "common/gui/qtext.h"
#include "common/gui/results_encoding_menu.h"
#include "common/gui/window_setup.h"
#include "common/textfile.h"
#include "kestrom/core/exports.h"
#include "kestrom/core/profile.h"
#include "kestrom/core/results_name.h"
#include "kestrom/core/run_driver.h"
#include "kestrom/core/stop_list.h"
#include "kestrom/gui/headword_dialog.h"
#include "kestrom/gui/help_page.h"
#include "kestrom/gui/move_copy_dialog.h"
#include "kestrom/gui/results_view.h"

namespace kestrom {

namespace {

constexpr int kClientWidth = 728;
constexpr int kClientHeight = 392;
constexpr int kResultsHeight = 220;  // the results view under the controls
constexpr char kSettingsApplication[] = "kestrom";
constexpr char kHtmlReportKey[] = "htmlReport";

// A profile writer of the window's own, told apart from the writers others registered so that
// each run replaces the window's and keeps theirs.
struct TWindowWriter {
  TProfileWriter write;
  void operator()(TRunContext& rc, const TProfile& profile) const { write(rc, profile); }
};

QString absolutepath(const std::string& path) {
  return QFileInfo(common::pathtoqt(path)).absoluteFilePath();
}

QLabel* label(QWidget* parent, const char* caption, int left, int top) {
  auto* l = new QLabel(caption, parent);
  l->move(left, top);
  l->adjustSize();
  return l;
}

}  // namespace

Tmain_screen::Tmain_screen(QWidget* parent) : QMainWindow(parent), rc_(*this) {
  setWindowTitle("Kestrom");
  // The controls keep their fixed places in client; the results view lies under them.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* client = client_ = new QWidget(central);
  client->setFixedSize(kClientWidth, kClientHeight - 19);
  common::setsmallfont(client);
  Results = new TResultsView(central);
  common::setsmallfont(Results);
  column->addWidget(client);
  column->addWidget(Results, 1);
  setCentralWidget(central);

  label(client, "Files to process", 8, 8);
  ListFiles = new QPlainTextEdit(client);
  ListFiles->setGeometry(8, 32, 305, 241);
  ListFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
  ListFiles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ListFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  label(client, "Progress", 328, 8);
  Progress = new QPlainTextEdit(client);
  Progress->setGeometry(328, 32, 393, 241);
  Progress->setLineWrapMode(QPlainTextEdit::NoWrap);
  Progress->setReadOnly(true);
  Progress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Progress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  Process_files = new QPushButton("Process Files", client);
  Process_files->setGeometry(8, 288, 125, 25);
  label(client, "File to save results in", 144, 286);
  Label4 = label(client, "", 144, 300);
  label(client, "Number of Baseword Files", 328, 286);
  BaseWrdNum = new QLineEdit("3", client);
  BaseWrdNum->setGeometry(456, 283, 20, 21);
  BaseWrdNum->setMaxLength(2);

  addcheckbox(TOption::kBasewrd1On, "Basewrd1 On", 8, 320, 97, true);
  addcheckbox(TOption::kBasewrd2On, "Basewrd2 On", 8, 336, 97, true);
  addcheckbox(TOption::kBasewrd3On, "Basewrd3 On", 8, 352, 97, true);
  addcheckbox(TOption::kForms, "Forms", 120, 320, 97, true);
  addcheckbox(TOption::kWriteNumbers, "Write Numbers", 120, 336, 97, true);
  addcheckbox(TOption::kListOthers, "List Others", 120, 352, 97, true);
  addcheckbox(TOption::kSortByAlpha, "Sort By Alpha", 232, 320, 97, true);
  addcheckbox(TOption::kSortByFreq, "Sort by Freq", 232, 336, 97, false);
  addcheckbox(TOption::kSortByRange, "Sort by Range", 232, 352, 97, false);
  addcheckbox(TOption::kBatchFiles, "BatchFiles", 336, 320, 97, false);
  addcheckbox(TOption::kUseStopList, "Use Stop List", 336, 336, 97, false);
  addcheckbox(TOption::kUpdateBaseWords, "Update BaseWords", 448, 320, 137, false);
  addcheckbox(TOption::kZeroBaseWords, "Zero BaseWords", 464, 336, 105, false);
  addcheckbox(TOption::kMarkTexts, "Mark Texts", 584, 320, 97, false);
  addcheckbox(TOption::kOverwriteMarkedTexts, "Overwrite Marked Texts", 584, 336, 137, false);
  checkbox(TOption::kZeroBaseWords)->setEnabled(false);

  statusBar()->showMessage("Version 1.29");
  statusBar()->setSizeGripEnabled(false);

  QMenu* File1 = menuBar()->addMenu("&File");
  File1->addAction("&Open", this, &Tmain_screen::Open1Click);
  File1->addAction("&Save", this, &Tmain_screen::Save1Click);
  File1->addAction("Move/Copy Basewords", this, &Tmain_screen::MakeNewBaseList1Click);
  File1->addAction("Make Head Word List", this, &Tmain_screen::MakeHeadWordList1Click);
  File1->addAction("&Exit", this, &Tmain_screen::Exit1Click);
  rc_.settings.resultsencoding = common::loadresultsencoding(kSettingsApplication);
  QMenu* options = menuBar()->addMenu("&Options");
  common::addresultsencodingmenu(options, kSettingsApplication, rc_.settings.resultsencoding);
  htmlreport_ = QSettings(common::kSettingsOrganisation, kSettingsApplication)
                    .value(kHtmlReportKey, false)
                    .toBool();
  HtmlReport = options->addAction("HTML report");
  HtmlReport->setCheckable(true);
  HtmlReport->setChecked(htmlreport_);
  connect(HtmlReport, &QAction::toggled, this, &Tmain_screen::HtmlReportClick);
  menuBar()->addAction("Help", this, &Tmain_screen::Help1Click);

  connect(Process_files, &QPushButton::clicked, this, &Tmain_screen::Process_filesClick);
  connect(Results->OpenResults, &QPushButton::clicked, this, &Tmain_screen::OpenResultsClick);
  connect(Results->OpenHtml, &QPushButton::clicked, this, &Tmain_screen::OpenHtmlClick);
  connect(BaseWrdNum, &QLineEdit::textChanged, this, &Tmain_screen::BaseWrdNumChange);
  connect(checkbox(TOption::kUpdateBaseWords), &QCheckBox::toggled, this,
          &Tmain_screen::Udate_BasewordsClick);
  connect(checkbox(TOption::kUseStopList), &QCheckBox::clicked, this,
          &Tmain_screen::UseStopListClick);
  connect(checkbox(TOption::kSortByAlpha), &QCheckBox::toggled, this,
          &Tmain_screen::sortbyalphaClick);
  connect(checkbox(TOption::kSortByFreq), &QCheckBox::toggled, this,
          &Tmain_screen::sortbyfreqClick);
  connect(checkbox(TOption::kSortByRange), &QCheckBox::toggled, this,
          &Tmain_screen::sortbyrangeClick);

  // Initialise: the start-up directory holds the base word files and kestrom.txt.
  rc_.settings.progdir = common::currentdir();
  rc_.settings.basefilecount = 3;

  common::sizeandcentre(this, kClientWidth, kClientHeight + kResultsHeight);
}

QCheckBox* Tmain_screen::addcheckbox(TOption which, const char* caption, int left, int top,
                                     int width, bool ticked) {
  auto* box = new QCheckBox(caption, client_);
  box->setGeometry(left, top, width, 17);
  box->setChecked(ticked);
  boxes_[static_cast<int>(which)] = box;
  return box;
}

bool Tmain_screen::option(TOption which) const { return checkbox(which)->isChecked(); }

void Tmain_screen::setoption(TOption which, bool ticked) { checkbox(which)->setChecked(ticked); }

std::vector<std::string> Tmain_screen::inputlines() const {
  std::vector<std::string> lines;
  QString text = ListFiles->toPlainText();
  if (text.isEmpty()) return lines;
  if (text.endsWith('\n')) text.chop(1);
  for (const QString& line : text.split('\n')) lines.push_back(common::fromqtpath(line));
  return lines;
}

void Tmain_screen::setinputlines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << common::pathtoqt(line);
  ListFiles->setPlainText(text.join('\n'));
}

void Tmain_screen::showresultsname(const std::string& name) {
  Label4->setText(common::pathtoqt(name));
  Label4->adjustSize();
}

int Tmain_screen::addprogressline(const std::string& text) {
  memo_.push_back(text);
  Progress->appendPlainText(common::toqt(text));
  // Keep painting during a run, but take no input until it ends.
  if (running_) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return static_cast<int>(memo_.size()) - 1;
}

void Tmain_screen::replaceprogressline(int index, const std::string& text) {
  memo_.at(static_cast<std::size_t>(index)) = text;
  QTextBlock block = Progress->document()->findBlockByNumber(index);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(common::toqt(text));
  if (running_) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string Tmain_screen::progressline(int index) const {
  return index >= 0 && index < static_cast<int>(memo_.size())
             ? memo_[static_cast<std::size_t>(index)]
             : std::string();
}

void Tmain_screen::inform(const std::string& text) {
  QMessageBox::information(this, windowTitle(), common::toqt(text));
}

bool Tmain_screen::confirm(const std::string& text, bool with_cancel) {
  QString shown = common::toqt(text);
  shown.replace('\r', '\n');
  const auto buttons = with_cancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  return QMessageBox::question(this, windowTitle(), shown, buttons) == QMessageBox::Ok;
}

void Tmain_screen::showerror(const QString& text) {
  QMessageBox::critical(this, windowTitle(), text);
}

QStringList Tmain_screen::chooseinputfiles() {
  return QFileDialog::getOpenFileNames(
      this, "Open", common::pathtoqt(rc_.settings.progdir),
      "Text Files (*.txt);;Kestrom Files (*.dos);;All files (*.*)");
}

QString Tmain_screen::chooseresultsfile() {
  // An open dialog that also takes the name of a file yet to be made; the overwrite question is
  // the core's.
  QFileDialog dialog(this, "Save", common::pathtoqt(rc_.settings.progdir),
                     "Results Files (*_kestrom.txt);;All files (*.*)");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

std::optional<QString> Tmain_screen::choosestopfile() {
  QString name =
      QFileDialog::getOpenFileName(this, "Stop List", common::pathtoqt(rc_.settings.progdir),
                                   "Stop Files (*.txt);;All files (*.*)");
  if (name.isEmpty()) return std::nullopt;
  return name;
}

void Tmain_screen::Open1Click() {
  const QStringList chosen = chooseinputfiles();
  if (chosen.isEmpty()) return;
  std::vector<std::string> lines = inputlines();
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
    lines.push_back(common::fromqtpath(*it));
  setinputlines(lines);
}

void Tmain_screen::Save1Click() {
  const QString chosen = chooseresultsfile();
  if (chosen.isEmpty()) return;
  if (chooseresultsname(rc_, common::fromqtpath(chosen))) chosenname_ = rc_.settings.resultsname;
}

void Tmain_screen::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void Tmain_screen::Exit1Click() { close(); }

void Tmain_screen::Help1Click() { common::showhelp(this, "Kestrom Help", helppage()); }

void Tmain_screen::MakeNewBaseList1Click() {
  TFormCopyHeadwords dialog(rc_, this);
  dialog.exec();
}

void Tmain_screen::MakeHeadWordList1Click() {
  TMakeHeadWord dialog(rc_, this);
  dialog.exec();
}

void Tmain_screen::Process_filesClick() {
  if (running_) return;
  running_ = true;
  preparewriters();
  try {
    kestrom::Process_filesClick(rc_);
  } catch (const common::IoError& e) {
    showerror(common::toqt(e.what()));
  } catch (const std::bad_alloc&) {
    showerror("Out of memory");
  } catch (const TFatalStoreError& e) {
    running_ = false;
    showerror(common::toqt(e.what()));
    QApplication::exit(1);
    return;
  }
  running_ = false;
  updateopeners();
}

void Tmain_screen::preparewriters() {
  std::vector<TProfileWriter>& writers = rc_.settings.profilewriters;
  std::erase_if(writers, [](const TProfileWriter& w) { return w.target<TWindowWriter>(); });
  Results->clear();
  resultspath_.clear();
  htmlpath_.clear();
  // The report lies beside the results file. A batch names each text's report after the results
  // name chosen with File > Save and the text (the report writer puts in the text's stem), since
  // the results name itself follows the texts of the last batch; a batch started without a chosen
  // name takes its first results file's.
  htmlname_.clear();
  if (htmlreport_) {
    const std::string& results =
        option(TOption::kBatchFiles) ? chosenname_ : rc_.settings.resultsname;
    if (!results.empty()) htmlname_ = htmlbeside(results);
    writers.push_back(TWindowWriter{[this](TRunContext& rc, const TProfile& profile) {
      if (htmlname_.empty()) htmlname_ = htmlbeside(rc.settings.resultsname);
      if (TProfileWriter html = exportwriter(TExportNames{htmlname_, "", ""})) html(rc, profile);
    }});
  }
  writers.push_back(TWindowWriter{
      [this](TRunContext& rc, const TProfile& profile) { takeresults(rc, profile); }});
}

void Tmain_screen::takeresults(TRunContext& rc, const TProfile& profile) {
  const std::vector<std::string> lines = rc.screen.inputlines();
  QStringList names;
  for (const std::string& line : lines) names << QFileInfo(common::pathtoqt(line)).fileName();
  resultspath_ = absolutepath(rc.settings.resultsname);
  htmlpath_ = htmlname_.empty() ? QString() : absolutepath(exportname(rc, htmlname_));
  const QString results = QFileInfo(resultspath_).fileName();
  QString caption;
  if (rc.options.optbatch) {
    // A batch writes one profile per text; the view keeps the latest, and says which it is.
    const int at = rc.control.fileindex - 1;
    names = QStringList{names.value(at)};
    caption = QString("Batch: text %1 of %2, %3, results in %4")
                  .arg(at + 1)
                  .arg(lines.size())
                  .arg(names.value(0), results);
  } else {
    caption = QString("Results in %1 (%2 %3)")
                  .arg(results)
                  .arg(lines.size())
                  .arg(lines.size() == 1 ? "text" : "texts");
  }
  Results->showprofile(profile, names, caption);
}

void Tmain_screen::updateopeners() {
  Results->OpenResults->setEnabled(!resultspath_.isEmpty() && QFileInfo::exists(resultspath_));
  Results->OpenHtml->setEnabled(!htmlpath_.isEmpty() && QFileInfo::exists(htmlpath_));
}

void Tmain_screen::openfile(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Tmain_screen::OpenResultsClick() {
  if (!resultspath_.isEmpty()) openfile(resultspath_);
}

void Tmain_screen::OpenHtmlClick() {
  if (!htmlpath_.isEmpty()) openfile(htmlpath_);
}

void Tmain_screen::HtmlReportClick(bool on) {
  htmlreport_ = on;
  QSettings(common::kSettingsOrganisation, kSettingsApplication).setValue(kHtmlReportKey, on);
}

void Tmain_screen::BaseWrdNumChange(const QString& text) {
  if (text.isEmpty() || !text[0].isDigit() || text[0].unicode() > '9') return;
  bool whole = false;
  const int value = text.toInt(&whole);
  if (!whole) {
    showerror("'" + text + "' is not a valid integer value");
    return;
  }
  rc_.settings.basefilecount = value;
}

void Tmain_screen::Udate_BasewordsClick() {
  QCheckBox* zero = checkbox(TOption::kZeroBaseWords);
  const bool update = option(TOption::kUpdateBaseWords);
  zero->setEnabled(update);
  if (!update) zero->setChecked(false);
}

void Tmain_screen::UseStopListClick() {
  std::optional<std::string> chosen;
  if (option(TOption::kUseStopList)) {
    if (auto name = choosestopfile()) chosen = common::fromqtpath(*name);
  }
  try {
    kestrom::UseStopListClick(rc_, chosen);
  } catch (const common::IoError& e) {
    showerror(common::toqt(e.what()));
  }
}

void Tmain_screen::sortexclusion(TOption clicked) {
  const TOption sorts[] = {TOption::kSortByAlpha, TOption::kSortByFreq, TOption::kSortByRange};
  const bool ticked = option(clicked);
  for (TOption other : sorts) {
    if (other == clicked) continue;
    if (ticked) setoption(other, false);
    checkbox(other)->setEnabled(!ticked);
  }
}

void Tmain_screen::sortbyalphaClick() { sortexclusion(TOption::kSortByAlpha); }
void Tmain_screen::sortbyfreqClick() { sortexclusion(TOption::kSortByFreq); }
void Tmain_screen::sortbyrangeClick() { sortexclusion(TOption::kSortByRange); }

}  // namespace kestrom
