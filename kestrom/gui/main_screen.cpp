// The kestrom main window.
#include "kestrom/gui/main_screen.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "common/encoding.h"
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
#include "kestrom/core/context/results_name.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/press/run_request.h"
#include "kestrom/core/report/exports.h"
#include "kestrom/core/report/profile.h"
#include "kestrom/gui/base_word_folder.h"
#include "kestrom/gui/headword_dialog.h"
#include "kestrom/gui/help_page.h"
#include "kestrom/gui/move_copy_dialog.h"
#include "kestrom/gui/results_view.h"

namespace kestrom {

namespace {

// Shows the controls and results of the program and turns what is ticked and listed into runs on a
// worker thread. Process Files gathers the controls into a TRunRequest on the UI thread, the
// worker runs it, its writers post each profile back to the results view, and runended takes the
// outcome. The list set, the base word folder and the supplementary lists are kept in members
// beside settings_, and the methods that change them keep labels, menu and settings in step.
// Handlers that would disturb a run test the worker first, besides the freezing of their controls.
constexpr int kClientWidth = 728;
constexpr int kClientHeight = 392;
constexpr int kResultsHeight = 250;  // the results view under the controls
constexpr int kListHeight = 241;     // the input list and the memo at the smallest size
constexpr char kSettingsApplication[] = "kestrom";
constexpr char kHtmlReportKey[] = "htmlReport";
constexpr char kSupplementsKey[] = "supplementaryLists";
constexpr char kNamesKnownKey[] = "countNamesKnown";
constexpr std::size_t kUnlistedShown = 20;  // the words in no list the results view lists

constexpr int kFolderEntryWidth = 420;  // the room of the folder's path in File > List Set

// A relative name is resolved against the process's current directory at the time of the call.
QString absolutepath(const std::string& path) {
  return QFileInfo(common::pathtoqt(path)).absoluteFilePath();
}

// The input list and the memo side by side, with their scroll bars always there.
template <typename Box>
Box* listbox(Box* box) {
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setMinimumHeight(kListHeight);
  return box;
}

// A label that takes the room the layout gives it rather than the room its text asks for.
QLabel* yieldinglabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  // With Ignored the text has no say in the label's width. The texts shown here are shortened to
  // fit that width, so a width that followed the text would feed back into itself, and a long path
  // would force the window wider.
  l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return l;
}

}  // namespace

// The order matters. The settings are shown in controls, so those come first; the menus start with
// the settings read; the connections need the menu's actions and create Worker. restorelists comes
// after them because taking a list set changes BaseWrdNum, and only the connected signal carries
// the new number into settings_.
Tmain_screen::Tmain_screen(QWidget* parent) : QMainWindow(parent), port_(*this), rc_(port_) {
  createcontrols();
  readsettings();
  const QList<QAction*> frozenactions = createmenus();
  createconnections(frozenactions);
  restorelists();
  common::sizeandcentre(this, kClientWidth, kClientHeight + kResultsHeight);
}

void Tmain_screen::createcontrols() {
  setWindowTitle(kWindowTitle);
  // The controls in their places of old over the results view; the lists and the view share the
  // room the window gains.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* client = new QWidget(central);
  Results = new TResultsView(central);
  Results->setMinimumHeight(kResultsHeight);
  column->addWidget(client, 1);
  column->addWidget(Results, 1);
  setCentralWidget(central);

  // The input list creates its own Remove and Clear buttons, which are placed in the caption row
  // below and frozen with the list during a run.
  ListFiles = listbox(new common::InputList(client, client));
  ListFiles->setObjectName("ListFiles");
  Progress = listbox(new QPlainTextEdit(client));
  Progress->setReadOnly(true);
  Process_files = new QPushButton("Process Files", client);
  Process_files->setFixedWidth(125);
  Label4 = new common::ElidedLabel(client);
  Label4->setObjectName("Label4");
  BaseWrdNum = new QSpinBox(client);
  BaseWrdNum->setObjectName("BaseWrdNum");
  // A value set from code is clamped to this range as well, so a list set of 40 lists could show
  // no more than 32.
  BaseWrdNum->setRange(1, 32);
  BaseWrdNum->setValue(3);
  NamesKnown = new QCheckBox("Count proper nouns as known", client);
  NamesKnown->setObjectName("NamesKnown");
  NamesKnown->setToolTip(
      "Words in no list that are capitalised wherever they occur, and at least once inside a "
      "sentence, count as known");

  // The lists side by side over the action row, whose halves line up with them.
  auto* top = new QGridLayout;
  top->setHorizontalSpacing(15);
  top->setVerticalSpacing(4);
  // The list's caption with its Remove and Clear at its right.
  auto* caption = new QHBoxLayout;
  caption->addWidget(new QLabel("Files to process", client), 1, Qt::AlignBottom);
  caption->addWidget(ListFiles->Remove);
  caption->addWidget(ListFiles->Clear);
  top->addLayout(caption, 0, 0);
  top->addWidget(new QLabel("Progress", client), 0, 1, Qt::AlignBottom);
  top->addWidget(ListFiles, 1, 0);
  top->addWidget(Progress, 1, 1);
  // The stretches are also the pixel widths at the first size: 728 less the form's margins of 8
  // and 7 and the 15 between the columns leaves 698, which is 305 + 393. A wider window is shared
  // in the same proportion.
  top->setColumnStretch(0, 305);
  top->setColumnStretch(1, 393);
  top->setRowStretch(1, 1);
  auto* saving = new QVBoxLayout;
  saving->setSpacing(0);
  saving->addWidget(new QLabel("File to save results in", client));
  saving->addWidget(Label4);
  auto* left = new QHBoxLayout;
  left->addWidget(Process_files, 0, Qt::AlignTop);
  left->addSpacing(4);
  left->addLayout(saving, 1);
  auto* right = new QHBoxLayout;
  right->addWidget(new QLabel("Number of Baseword Files", client));
  right->addWidget(BaseWrdNum);
  right->addSpacing(16);
  right->addWidget(NamesKnown);
  right->addStretch(1);
  top->addLayout(left, 2, 0);
  top->addLayout(right, 2, 1, Qt::AlignTop);

  QGridLayout* boxes = createboxes(client);
  QHBoxLayout* known = createlistsrow(client);

  auto* form = new QVBoxLayout(client);
  form->setContentsMargins(8, 8, 7, 4);
  form->setSpacing(6);
  form->addLayout(top, 1);
  form->addLayout(boxes);
  form->addLayout(known);

  statusBar()->showMessage("Version 1.29");
  Process_files->setShortcut(QKeySequence("Ctrl+R"));
  // Texts dropped anywhere on the window go to the input list, not into it as text.
  setAcceptDrops(true);
  // The viewport is the part of a text box that receives drops, so it has to refuse them as well;
  // a refused drop passes up to the window, where dropEvent takes the files. The cast gives both
  // entries of the list one type.
  for (QPlainTextEdit* box : {static_cast<QPlainTextEdit*>(ListFiles), Progress}) {
    box->setAcceptDrops(false);
    box->viewport()->setAcceptDrops(false);
  }
}

QGridLayout* Tmain_screen::createboxes(QWidget* client) {
  // The check boxes in their columns; Zero BaseWords and the stop file under the boxes they
  // belong to.
  auto* boxes = new QGridLayout;
  boxes->setHorizontalSpacing(12);
  boxes->setVerticalSpacing(0);
  struct Box {
    TOption which;
    const char* caption;
    int row, column;
    bool ticked;
  };
  // One row per option: its place in the grid and whether it starts ticked. Cell 2, 3 is left free
  // for the stop file's name and cell 2, 4 stays empty. None of these ticks is read from the
  // stored settings, so they are the same at every start.
  static constexpr Box kBoxes[] = {
      {TOption::kBasewrd1On, "Basewrd1 On", 0, 0, true},
      {TOption::kBasewrd2On, "Basewrd2 On", 1, 0, true},
      {TOption::kBasewrd3On, "Basewrd3 On", 2, 0, true},
      {TOption::kForms, "Forms", 0, 1, true},
      {TOption::kWriteNumbers, "Write Numbers", 1, 1, true},
      {TOption::kListOthers, "List Others", 2, 1, true},
      {TOption::kSortByAlpha, "Sort By Alpha", 0, 2, true},
      {TOption::kSortByFreq, "Sort by Freq", 1, 2, false},
      {TOption::kSortByRange, "Sort by Range", 2, 2, false},
      {TOption::kBatchFiles, "BatchFiles", 0, 3, false},
      {TOption::kUseStopList, "Use Stop List", 1, 3, false},
      {TOption::kUpdateBaseWords, "Update BaseWords", 0, 4, false},
      {TOption::kZeroBaseWords, "Zero BaseWords", 1, 4, false},
      {TOption::kMarkTexts, "Mark Texts", 0, 5, false},
      {TOption::kOverwriteMarkedTexts, "Overwrite Marked Texts", 1, 5, false},
  };
  for (const Box& box : kBoxes) {
    QCheckBox* added = addcheckbox(box.which, box.caption, box.ticked);
    // A grid cell has no indent of its own, so this box goes into a row with a left margin of 16,
    // which sets it visibly under Update BaseWords.
    if (box.which == TOption::kZeroBaseWords) {
      auto* indented = new QHBoxLayout;
      indented->setContentsMargins(16, 0, 0, 0);
      indented->addWidget(added);
      boxes->addLayout(indented, box.row, box.column);
    } else {
      boxes->addWidget(added, box.row, box.column);
    }
  }
  // Update BaseWords starts unticked and sends no signal for it, so the state that
  // Udate_BasewordsClick would give this box is set by hand.
  checkbox(TOption::kZeroBaseWords)->setEnabled(false);
  StopFile = yieldinglabel(client);
  StopFile->setObjectName("StopFile");
  StopFile->setIndent(20);  // under the caption of Use Stop List
  boxes->addWidget(StopFile, 2, 3);
  // Column 6 holds nothing and takes the spare width, which keeps the boxes together at the left.
  boxes->setColumnStretch(6, 1);
  return boxes;
}

// The base word folder and, beside it, the supplementary lists, whose words a run counts as known.
QHBoxLayout* Tmain_screen::createlistsrow(QWidget* client) {
  BaseFolder = yieldinglabel(client);
  BaseFolder->setObjectName("BaseFolder");
  // The label's text is cut to its width, so it has to be made again at every resize; eventFilter
  // does that for this label and for Supplements.
  BaseFolder->installEventFilter(this);
  Supplements = yieldinglabel(client);
  Supplements->setObjectName("Supplements");
  Supplements->installEventFilter(this);
  ChooseSupplements = new QPushButton("Choose...", client);
  ChooseSupplements->setObjectName("ChooseSupplements");
  ChooseSupplements->setToolTip(
      "Choose the supplementary lists: proper names, marginal words, abbreviations, your own");
  ClearSupplements = new QPushButton("Clear", client);
  ClearSupplements->setObjectName("ClearSupplements");
  ClearSupplements->setToolTip("Run without supplementary lists");
  auto* known = new QHBoxLayout;
  known->setSpacing(6);
  // The two labels share the width the buttons leave as 5 to 4: of 540 pixels the folder gets 300
  // and the supplementary lists 240.
  known->addWidget(BaseFolder, 5);
  known->addSpacing(6);
  known->addWidget(Supplements, 4);
  known->addWidget(ChooseSupplements);
  known->addWidget(ClearSupplements);
  return known;
}

// Runs before the signals are connected, so ticking NamesKnown here does not write the setting
// back; for the same reason detectnames has to be copied by hand. Without a stored value the HTML
// report is off, proper nouns count as known and there are no supplementary lists.
void Tmain_screen::readsettings() {
  settings_.resultsencoding = common::loadresultsencoding(kSettingsApplication);
  const QSettings settings(common::kSettingsOrganisation, kSettingsApplication);
  htmlreport_ = settings.value(kHtmlReportKey, false).toBool();
  NamesKnown->setChecked(settings.value(kNamesKnownKey, true).toBool());
  settings_.detectnames = NamesKnown->isChecked();
  usesupplements(settings.value(kSupplementsKey).toStringList());
}

// Returns the actions a run must freeze. Exit and Help are left out on purpose of the list, so
// both can be used while a run goes on; Exit then meets the question in closeEvent. For a submenu
// its menuAction is listed, which greys the way into the whole menu.
QList<QAction*> Tmain_screen::createmenus() {
  QMenu* File1 = menuBar()->addMenu("&File");
  QList<QAction*> frozenactions;
  frozenactions << File1->addAction("&Open", QKeySequence("Ctrl+O"), this,
                                    &Tmain_screen::Open1Click);
  QMenu* recent = File1->addMenu("Open &Recent");
  frozenactions << recent->menuAction();
  Recent = new common::RecentTexts(recent, kSettingsApplication,
                                   [this](const QString& path) { addtexts({path}); });
  frozenactions << File1->addAction("&Save", QKeySequence("Ctrl+S"), this,
                                    &Tmain_screen::Save1Click);
  ListSetMenu = File1->addMenu("List Set");
  frozenactions << ListSetMenu->menuAction();
  ListSetMenu->setObjectName("ListSetMenu");
  // An action group lets one of its checkable actions be ticked at a time. The sets and the folder
  // entry share this one, so the menu shows a single source of lists.
  listsetgroup_ = new QActionGroup(this);
  // Sets installed while the window is open show the next time the menu opens.
  connect(ListSetMenu, &QMenu::aboutToShow, this, &Tmain_screen::filllistsetmenu);
  frozenactions << File1->addAction("Base Word Folder...", this,
                                    &Tmain_screen::BaseWordFolder1Click);
  frozenactions << File1->addAction("Move/Copy Basewords", this,
                                    &Tmain_screen::MakeNewBaseList1Click);
  frozenactions << File1->addAction("Make Head Word List", this,
                                    &Tmain_screen::MakeHeadWordList1Click);
  File1->addAction("&Exit", QKeySequence("Ctrl+Q"), this, &Tmain_screen::Exit1Click);
  QMenu* options = menuBar()->addMenu("&Options");
  frozenactions << options->menuAction();
  common::addresultsencodingmenu(options, kSettingsApplication, settings_.resultsencoding);
  HtmlReport = options->addAction("HTML report");
  HtmlReport->setCheckable(true);
  // Ticked before the signal is connected, so showing the stored choice does not store it again.
  HtmlReport->setChecked(htmlreport_);
  connect(HtmlReport, &QAction::toggled, this, &Tmain_screen::HtmlReportClick);
  QAction* help = menuBar()->addAction("Help", this, &Tmain_screen::Help1Click);
  help->setShortcut(QKeySequence("F1"));
  return frozenactions;
}

void Tmain_screen::createconnections(const QList<QAction*>& frozenactions) {
  // A run goes on a worker thread; the controls that would change it wait for its end.
  Worker = new common::RunWorker(this, Process_files);
  // Whatever pressrequest reads from a control is frozen here or through boxes_, so the window
  // goes on showing the choices the run was started with. A new control that affects a run belongs
  // in this list.
  QList<QWidget*> frozen{ListFiles,  ListFiles->Remove, ListFiles->Clear, BaseWrdNum,
                         NamesKnown, ChooseSupplements, ClearSupplements};
  for (QCheckBox* box : boxes_) frozen << box;
  Worker->freeze(frozen, frozenactions);
  connect(Worker, &common::RunWorker::finished, this, &Tmain_screen::runended);
  connect(Process_files, &QPushButton::clicked, this, &Tmain_screen::Process_filesClick);
  connect(Results->OpenResults, &QPushButton::clicked, this, &Tmain_screen::OpenResultsClick);
  connect(Results->OpenHtml, &QPushButton::clicked, this, &Tmain_screen::OpenHtmlClick);
  connect(BaseWrdNum, &QSpinBox::valueChanged, this, &Tmain_screen::BaseWrdNumChange);
  connect(ChooseSupplements, &QPushButton::clicked, this, &Tmain_screen::ChooseSupplementsClick);
  connect(ClearSupplements, &QPushButton::clicked, this, &Tmain_screen::ClearSupplementsClick);
  connect(NamesKnown, &QCheckBox::toggled, this, &Tmain_screen::NamesKnownClick);
  connect(checkbox(TOption::kUpdateBaseWords), &QCheckBox::toggled, this,
          &Tmain_screen::Udate_BasewordsClick);
  // clicked and not toggled, since this handler opens a file dialog: clicked comes from the user
  // alone, while toggled would also fire when setoption changes the box. The handlers on toggled
  // are meant to follow both.
  connect(checkbox(TOption::kUseStopList), &QCheckBox::clicked, this,
          &Tmain_screen::UseStopListClick);
  connect(checkbox(TOption::kSortByAlpha), &QCheckBox::toggled, this,
          &Tmain_screen::sortbyalphaClick);
  connect(checkbox(TOption::kSortByFreq), &QCheckBox::toggled, this,
          &Tmain_screen::sortbyfreqClick);
  connect(checkbox(TOption::kSortByRange), &QCheckBox::toggled, this,
          &Tmain_screen::sortbyrangeClick);
}

// The base word folder (the start-up directory unless a set or another folder was chosen) holds
// the base word files and kestrom.txt.
void Tmain_screen::restorelists() {
  const QSettings settings(common::kSettingsOrganisation, kSettingsApplication);
  // The spin box got its first value before its signal was connected, so the number is copied once
  // here; after this BaseWrdNumChange keeps it.
  settings_.basefilecount = BaseWrdNum->value();
  startupfolder_ = common::currentdir();
  QString startup = common::pathtoqt(startupfolder_);
  // The start-up folder comes with a slash at its end, and folders are compared without one:
  // "/home/u/" becomes "/home/u".
  if (startup.size() > 1) startup.chop(1);  // "/" stays itself
  const QString examples = installedexamplesfolder();
  const std::optional<QString> rememberedset = rememberedlistset();
  const QString rememberedfolder = rememberedbasewordfolder();
  // Set even when a list set is taken below, since it is the folder that the Folder entry of the
  // List Set menu returns to and that the dialogs start in.
  folderchoice_ = startbasewordfolder(rememberedfolder, startup, examples);
  // A set's supplementary lists come with it until the user chooses lists of their own.
  const bool takesupplements = !settings.contains(kSupplementsKey);
  const QString setname = startlistset(rememberedset, rememberedfolder, startup);
  bool inset = takestartlistset(setname, rememberedset.has_value(), takesupplements);
  if (!inset && rememberedset && !setname.isEmpty()) {
    // The set chosen last is gone or broken: start as if nothing had been chosen.
    const QString fallback = startlistset(std::nullopt, rememberedfolder, startup);
    // Tried only when the name differs, so a set that has just failed is not read and reported a
    // second time. The false makes a success announce itself as the default set.
    if (fallback != setname) inset = takestartlistset(fallback, false, takesupplements);
  }
  // No set could be taken, so the plain folder is used. The log names the examples only when they
  // were fallen back on, not when the program was started in their folder.
  if (!inset) {
    usebasewordfolder(folderchoice_);
    if (folderchoice_ == examples && folderchoice_ != startup)
      addprogressline(common::fromqt("Base word files: the examples installed in " + examples));
  }
  filllistsetmenu();
}

// The job on the worker thread uses this window's members, so the thread has to end before they
// are destroyed.
Tmain_screen::~Tmain_screen() { Worker->cancelandwait(); }

// The box is found again through boxes_ at the number of its option, so each option gets one box.
// The central widget must be set by now; when the grid joins the form, the layout moves the box
// over to the form's own widget.
QCheckBox* Tmain_screen::addcheckbox(TOption which, const char* caption, bool ticked) {
  auto* box = new QCheckBox(caption, centralWidget());
  box->setChecked(ticked);
  boxes_[static_cast<int>(which)] = box;
  return box;
}

// The folder as it is shown and compared: settings_.progdir without its closing slash, so
// "/data/lists/" gives "/data/lists" and "/" stays. Comparisons with cleaned paths elsewhere rely
// on this form.
QString Tmain_screen::basewordfolder() const {
  QString folder = common::pathtoqt(settings_.progdir);
  if (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder;
}

// While a set is in use its folder is the base word folder, but dialogs start in the folder the
// user chose, not among the set's installed files.
QString Tmain_screen::dialogfolder() const { return listset_ ? folderchoice_ : basewordfolder(); }

QString Tmain_screen::textfolder() const {
  const QString folder = Recent->folder();
  return folder.isEmpty() ? dialogfolder() : folder;
}

// Makes folder the one that runs read. listset_ must be set or cleared before the call, because
// the label and the log line both look at it to decide whether to name a set. progdir is changed
// first for the same reason: both read the folder back from it. Nothing is stored here; callers
// remember the choice themselves.
void Tmain_screen::usebasewordfolder(const QString& folder) {
  std::string progdir = common::fromqtpath(folder);
  if (!progdir.ends_with('/')) progdir += '/';
  settings_.progdir = progdir;
  showbasewordfolder();
  if (hasbaselist(folder)) {
    settlemissinglists();
    return;
  }
  // One line says it, for the folder chosen last.
  const std::string missing =
      common::fromqt("No BASEWRD1.txt in " + folder +
                     ": File > Base Word Folder... chooses the folder of the lists");
  // missinglists_ is the number of the log line that reports missing lists, negative when there is
  // none. Trying three folders without lists in turn therefore leaves one line, naming the third.
  if (missinglists_ >= 0)
    replaceprogressline(missinglists_, missing);
  else
    missinglists_ = addprogressline(missing);
}

// Turns the report of missing lists into a line naming the lists in use, once the folder has them.
// Does nothing when no report is pending. Resetting the number makes a later report start a new
// line rather than overwrite this one.
void Tmain_screen::settlemissinglists() {
  if (missinglists_ < 0 || !hasbaselist(basewordfolder())) return;
  const QString inuse = listset_ ? "the list set " + common::toqt(common::showntext(listset_->name))
                                 : basewordfolder();
  replaceprogressline(missinglists_, common::fromqt("Base word files: " + inuse));
  missinglists_ = -1;
}

void Tmain_screen::showbasewordfolder() {
  // A label not laid out yet can be narrower than any text, so the room is taken as at least the
  // height of a line.
  const int room = std::max(BaseFolder->width(), BaseFolder->fontMetrics().height());
  // A set is named while its folder is the one read.
  if (listset_ && QDir::cleanPath(common::pathtoqt(listset_->folder)) == basewordfolder()) {
    // The title gives way first, so that the name, the size and the licence stay in sight.
    const std::size_t lists = listset_->lists.size();
    // For a set named ngsl with three lists this reads " (ngsl), 3 lists, " and then the licence.
    const QString rest =
        QString(" (%1), %2 %3, %4")
            .arg(common::toqt(common::showntext(listset_->name)))
            .arg(lists)
            .arg(lists == 1 ? "list" : "lists", common::toqt(common::showntext(listset_->licence)));
    const QString head = "List set: ";
    const QFontMetrics metrics = BaseFolder->fontMetrics();
    const QString fulltitle = common::toqt(common::showntext(listset_->title));
    // The title gets what the fixed parts leave. With 400 pixels of room and 250 for head and rest
    // it has 150; with 240 of room the difference is -10, and the height of a line is used
    // instead.
    const QString title = metrics.elidedText(
        fulltitle, Qt::ElideRight,
        std::max(room - metrics.horizontalAdvance(head + rest), metrics.height()));
    const QString text = head + title + rest;
    QString tip = fulltitle + '\n' + basewordfolder();
    if (!listset_->attribution.empty())
      tip += '\n' + common::toqt(common::showntext(listset_->attribution));
    BaseFolder->setToolTip(tip);
    // Cuts the whole line once more, for a label too narrow even for the parts kept whole above.
    BaseFolder->setText(BaseFolder->fontMetrics().elidedText(text, Qt::ElideRight, room));
    return;
  }
  // Shortened in the middle, so that both the start of the path and the folder's own name stay
  // readable.
  BaseFolder->setToolTip(basewordfolder());
  BaseFolder->setText(BaseFolder->fontMetrics().elidedText("Base word folder: " + basewordfolder(),
                                                           Qt::ElideMiddle, room));
}

// Takes the list set in folder; false when it cannot be read. The manifest is read before anything
// is changed, so after a failure the set, folder and lists in use are as they were and the log has
// the reason. takesupplements tells whether the set's supplementary lists replace those in use.
bool Tmain_screen::uselistset(const std::string& folder, bool takesupplements) {
  TListSet set;
  try {
    set = readlistset(folder);
  } catch (const TListSetError& e) {
    addprogressline(e.what());  // shown as names are already
    return false;
  }
  // Kept only on the way from a folder into a set. With 3 in the folder, then a set of 4 and one
  // of 5, leaving the second brings back 3, not 4.
  if (!listset_) folderlistcount_ = BaseWrdNum->value();
  listset_ = set;
  QString shown = common::pathtoqt(set.folder);
  // The last character is dropped as a slash, so set.folder has to end in one.
  if (shown.size() > 1) shown.chop(1);
  usebasewordfolder(QDir::cleanPath(shown));
  // The spin box's signal carries the number on into settings_.basefilecount.
  BaseWrdNum->setValue(static_cast<int>(std::min<std::size_t>(set.lists.size(), kMaxBaseLists)));
  if (takesupplements) {
    QStringList paths;
    for (const std::string& path : set.supplementpaths()) paths << common::pathtoqt(path);
    usesupplements(paths);
  }
  return true;
}

// Tries a set at start-up. chosen says that the user picked it at an earlier time, which decides
// what the log tells: a chosen set that is not installed is reported and taken without a word when
// found, while a default one is announced when taken and passed over silently when not installed.
// An empty name means that no set applies.
bool Tmain_screen::takestartlistset(const QString& name, bool chosen, bool takesupplements) {
  if (name.isEmpty()) return false;
  const std::optional<std::string> found = findlistset(common::fromqtpath(name));
  if (!found) {
    if (chosen)
      addprogressline("List set " + common::showntext(common::fromqtpath(name)) +
                      " is not installed: File > List Set chooses another");
    return false;
  }
  if (!uselistset(*found, takesupplements)) return false;
  if (!chosen)
    addprogressline(common::fromqt("Base word files: the default list set, " + name +
                                   " (File > List Set chooses another)"));
  return true;
}

// Undoes what uselistset did, apart from the folder: callers follow with usebasewordfolder, which
// must come second so that it no longer finds a set. Does nothing when no set is in use.
void Tmain_screen::leavelistset() {
  if (!listset_) return;
  QStringList own;
  for (const std::string& path : listset_->supplementpaths()) own << common::pathtoqt(path);
  // The supplementary lists go with the set only while they are exactly the set's, in the same
  // order. Lists the user picked stay, both in use and in the settings.
  if (!own.isEmpty() && supplements_ == own) {
    usesupplements({});
    QSettings(common::kSettingsOrganisation, kSettingsApplication)
        .setValue(kSupplementsKey, QStringList());
  }
  BaseWrdNum->setValue(folderlistcount_);
  listset_.reset();
}

// Builds the List Set menu anew from the sets found at this moment. Clearing a menu deletes the
// actions it owns, so the pointer to the folder entry is dropped at once and set again below.
void Tmain_screen::filllistsetmenu() {
  ListSetMenu->clear();
  folderentry_ = nullptr;
  for (const TListSetEntry& entry : listsetentries()) {
    QAction* action = ListSetMenu->addAction(entry.label);
    action->setData(entry.folder);
    // A set that cannot be read gets no tick but can still be clicked: uselistset then fails and
    // puts the reason in the log.
    action->setCheckable(entry.readable);
    if (entry.readable) listsetgroup_->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] { ListSetClick(action); });
  }
  ListSetMenu->addSeparator();
  // Made without a text; marklistsetmenu fills it in, since the folder it names can change while
  // the menu stays.
  folderentry_ = ListSetMenu->addAction(QString());
  folderentry_->setCheckable(true);
  listsetgroup_->addAction(folderentry_);
  connect(folderentry_, &QAction::triggered, this, [this] { ListSetClick(folderentry_); });
  marklistsetmenu();
}

// Brings the folder entry's text and all the ticks in line with what is in use. Setting a tick
// from code does not send triggered, so this never leads back into ListSetClick.
void Tmain_screen::marklistsetmenu() {
  folderentry_->setText(ListSetMenu->fontMetrics().elidedText("Folder: " + folderchoice_,
                                                              Qt::ElideMiddle, kFolderEntryWidth));
  folderentry_->setToolTip(folderchoice_);
  // Sets are matched by folder and not by name, so two sets of the same name in different places
  // are told apart. With no set in use this is empty, and the folder entry has the tick.
  const QString inuse = listset_ ? QDir::cleanPath(common::pathtoqt(listset_->folder)) : QString();
  for (QAction* action : ListSetMenu->actions()) {
    if (!action->isCheckable()) continue;
    action->setChecked(action == folderentry_ ? !listset_ : action->data().toString() == inuse);
  }
}

// The one place that changes the supplementary lists, so the window's copy, the run's copy, the
// Clear button and the label agree. It does not store them: a set's lists taken at start-up must
// not count as the user's own choice at the next one, so callers that act on a choice write the
// setting themselves.
void Tmain_screen::usesupplements(const QStringList& paths) {
  supplements_ = paths;
  settings_.supplements.clear();
  for (const QString& path : paths) settings_.supplements.push_back(common::fromqtpath(path));
  ClearSupplements->setEnabled(!paths.isEmpty());
  showsupplements();
}

void Tmain_screen::showsupplements() {
  // Each list by the category it gives its words, the name of its file without the extension.
  QStringList categories;
  for (const QString& path : supplements_)
    categories << common::toqt(supplementname(common::fromqtpath(path)));
  const QString text =
      "Supplementary lists: " + (categories.isEmpty() ? QString("none") : categories.join(", "));
  // The label gives the categories and may be cut; the tooltip has the full paths, one a line.
  Supplements->setToolTip(supplements_.join('\n'));
  Supplements->setText(Supplements->fontMetrics().elidedText(
      text, Qt::ElideRight, std::max(Supplements->width(), Supplements->fontMetrics().height())));
}

// Refits the two labels when their width changes. The filter is installed before Worker exists,
// hence the test of the pointer before running(). The event is passed on, so the label still
// handles its own resize.
bool Tmain_screen::eventFilter(QObject* watched, QEvent* event) {
  // The folder is the run's during a run; the label catches up when it ends.
  if (watched == BaseFolder && event->type() == QEvent::Resize && !(Worker && Worker->running()))
    showbasewordfolder();
  if (watched == Supplements && event->type() == QEvent::Resize) showsupplements();
  return QMainWindow::eventFilter(watched, event);
}

bool Tmain_screen::option(TOption which) const { return checkbox(which)->isChecked(); }

void Tmain_screen::setoption(TOption which, bool ticked) { checkbox(which)->setChecked(ticked); }

// The input list as file names, one per line. An empty list gives no names, where splitting would
// give one empty name. One closing line break is dropped, so "a.txt\nb.txt\n" gives two names and
// not three; blank lines inside the list are kept as empty names.
std::vector<std::string> Tmain_screen::inputlines() const {
  std::vector<std::string> lines;
  QString text = ListFiles->toPlainText();
  if (text.isEmpty()) return lines;
  if (text.endsWith('\n')) text.chop(1);
  for (const QString& line : text.split('\n')) lines.push_back(common::fromqtpath(line));
  return lines;
}

// Writes no line break after the last name, so inputlines gives the same names back.
void Tmain_screen::setinputlines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << common::pathtoqt(line);
  ListFiles->setPlainText(text.join('\n'));
}

void Tmain_screen::showresultsname(const std::string& name) {
  Label4->setname(common::pathtoqt(name));
}

// Adds a line to the log and returns its number, by which replaceprogressline can change it later.
// The number is an index into memo_ and also the number of the text block in the box, so a text
// must be a single line: a line break inside it would shift the blocks after it.
int Tmain_screen::addprogressline(const std::string& text) {
  memo_.push_back(text);
  QScrollBar* down = Progress->verticalScrollBar();
  const int across = Progress->horizontalScrollBar()->value();
  // Read before the line goes in, because adding it raises the maximum: at 40 of 40 the log is
  // being followed, but after the addition 40 of 41 would look as if the user had scrolled up.
  const bool following = down->value() >= down->maximum();
  common::appendfollowing(Progress, common::toqt(text));
  if (following) {
    // The cursor follows to the start of the new line, not its end, so that a long line does not
    // move the memo sideways, now or when the window is shown.
    QTextCursor start(Progress->document()->lastBlock());
    Progress->setTextCursor(start);
  }
  keepprogressleft(across);
  return static_cast<int>(memo_.size()) - 1;
}

// Changes a line in memo_ and on screen. An index outside memo_ throws, unlike in progressline,
// which answers with an empty string.
void Tmain_screen::replaceprogressline(int index, const std::string& text) {
  memo_.at(static_cast<std::size_t>(index)) = text;
  QTextBlock block = Progress->document()->findBlockByNumber(index);
  if (!block.isValid()) return;
  // The memo stays where the user left it, or at its end when it was following.
  QScrollBar* bar = Progress->verticalScrollBar();
  const bool following = bar->value() >= bar->maximum();
  const int kept = bar->value();
  const int across = Progress->horizontalScrollBar()->value();
  QTextCursor cursor(block);
  // The selection runs from the start of the line to its end without the line break, so the
  // insertion replaces the text and leaves the count of lines alone.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(common::toqt(text));
  keepprogressleft(across);
  bar->setValue(following ? bar->maximum() : kept);
}

// Puts the log back to its sideways position across after a change. A cursor in the middle of a
// long line would pull the view to it, so it is moved to the start of its line; a selection is
// left alone, since moving the cursor would drop what the user has marked.
void Tmain_screen::keepprogressleft(int across) {
  QTextCursor cursor = Progress->textCursor();
  if (!cursor.hasSelection() && !cursor.atBlockStart()) {
    // Moving the cursor scrolls to it; the memo stays where it was.
    QScrollBar* down = Progress->verticalScrollBar();
    const int kept = down->value();
    cursor.movePosition(QTextCursor::StartOfBlock);
    Progress->setTextCursor(cursor);
    down->setValue(kept);
  }
  Progress->horizontalScrollBar()->setValue(across);
}

std::string Tmain_screen::progressline(int index) const {
  return index >= 0 && index < static_cast<int>(memo_.size())
             ? memo_[static_cast<std::size_t>(index)]
             : std::string();
}

int Tmain_screen::progresslinecount() const { return static_cast<int>(memo_.size()); }

void Tmain_screen::clearprogress() {
  memo_.clear();
  Progress->clear();
}

// Asks in a message box and tells whether OK was pressed. kOk only informs and so answers true;
// kCancel offers Cancel alone, so its answer is false. Carriage returns in a question are shown as
// line breaks.
bool Tmain_screen::confirm(const std::string& text, TButtons buttons) {
  if (buttons == TButtons::kOk) {
    QMessageBox::information(this, windowTitle(), common::toqt(text));
    return true;
  }
  QString shown = common::toqt(text);
  shown.replace('\r', '\n');
  QMessageBox::StandardButtons shownbuttons = QMessageBox::Ok | QMessageBox::Cancel;
  if (buttons == TButtons::kOkQuestion) shownbuttons = QMessageBox::Ok;
  if (buttons == TButtons::kCancel) shownbuttons = QMessageBox::Cancel;
  return QMessageBox::question(this, windowTitle(), shown, shownbuttons) == QMessageBox::Ok;
}

void Tmain_screen::showerror(const QString& text) {
  QMessageBox::critical(this, windowTitle(), text);
}

QStringList Tmain_screen::chooseinputfiles() {
  return QFileDialog::getOpenFileNames(this, "Open", textfolder(),
                                       QString("Text Files (*.txt);;Kestrom Files (*.dos);;") +
                                           common::kDocumentFilter + ";;All files (*.*)");
}

QString Tmain_screen::chooseresultsfile() {
  // The overwrite question is the core's, asked of the name with its infix.
  QFileDialog dialog(this, "Save", textfolder(), "Results Files (*_kestrom.txt);;All files (*.*)");
  // The proposal is there only while offerresultsfile has the dialog open; File > Save opens it
  // without a name.
  if (!resultsproposal_.isEmpty()) dialog.selectFile(resultsproposal_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted) return {};
  // value(0) gives an empty name when nothing is selected, which takeresultsname treats like
  // Cancel.
  return dialog.selectedFiles().value(0);
}

std::optional<QString> Tmain_screen::choosestopfile() {
  QString name = QFileDialog::getOpenFileName(this, "Stop List", dialogfolder(),
                                              "Stop Files (*.txt);;All files (*.*)");
  if (name.isEmpty()) return std::nullopt;
  return name;
}

QString Tmain_screen::choosebasewordfolder() {
  return QFileDialog::getExistingDirectory(this, "Base Word Folder", basewordfolder());
}

QStringList Tmain_screen::choosesupplements() {
  // Starts where the first list in use lies, so that adding to a choice begins in the same place.
  const QString folder =
      supplements_.isEmpty() ? basewordfolder() : QFileInfo(supplements_.front()).absolutePath();
  return QFileDialog::getOpenFileNames(this, "Supplementary Lists", folder,
                                       "Word Lists (*.txt);;All files (*.*)");
}

// Puts the texts after those already listed, in the order given; a text named twice is listed and
// read twice. An empty list, as from a cancelled dialog, leaves both the input list and the recent
// texts untouched.
void Tmain_screen::addtexts(const QStringList& paths) {
  if (paths.isEmpty()) return;
  std::vector<std::string> lines = inputlines();
  for (const QString& path : paths) lines.push_back(common::fromqtpath(path));
  setinputlines(lines);
  Recent->add(paths);
}

void Tmain_screen::Open1Click() { addtexts(chooseinputfiles()); }

void Tmain_screen::dragEnterEvent(QDragEnterEvent* event) {
  if (!Worker->running() && !common::droppedfiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void Tmain_screen::dropEvent(QDropEvent* event) {
  const QStringList files = common::droppedfiles(event->mimeData());
  // Tested again and not only on entry, since the drop is a later event than the drag entering the
  // window.
  if (Worker->running() || files.isEmpty()) return;
  addtexts(files);
  event->acceptProposedAction();
}

void Tmain_screen::Save1Click() { takeresultsname(chooseresultsfile()); }

// Takes the name for the results file; false when the dialog was cancelled or the core refused the
// name. The name is read back from the settings, not from chosen, because the core puts the infix
// in.
bool Tmain_screen::takeresultsname(const QString& chosen) {
  if (chosen.isEmpty()) return false;
  if (!chooseresultsname(rc_.settings, rc_.screen, common::fromqtpath(chosen))) return false;
  chosenname_ = rc_.settings.resultsname;
  return true;
}

// Makes sure a run has somewhere to write; false stops the run. A batch names its own files and a
// name chosen earlier is kept, so neither asks. Otherwise the dialog opens with a name made from
// the first text: a.txt proposes a_kestrom.txt beside it.
bool Tmain_screen::offerresultsfile() {
  if (option(TOption::kBatchFiles) || !rc_.settings.resultsname.empty()) return true;
  const std::vector<std::string> texts = inputlines();
  if (texts.empty()) return true;  // the run says what is missing
  resultsproposal_ = absolutepath(batchname(texts.front()));
  const QString chosen = chooseresultsfile();
  // Cleared whether or not a name was chosen, so that the next File > Save does not propose it.
  resultsproposal_.clear();
  return takeresultsname(chosen);
}

// Changes to the clicked set or back to the folder. Unlike at start-up, a set chosen here brings
// its supplementary lists whatever was in use, and they are stored. Nothing is stored when the set
// cannot be read.
void Tmain_screen::ListSetClick(QAction* chosen) {
  if (!Worker->running()) {
    if (chosen == folderentry_) {
      if (listset_) {
        leavelistset();
        usebasewordfolder(folderchoice_);
        rememberlistset(QString());
      }
    } else if (uselistset(common::fromqtpath(chosen->data().toString()), true)) {
      QSettings(common::kSettingsOrganisation, kSettingsApplication)
          .setValue(kSupplementsKey, supplements_);
      // Remembers the last part of the set's folder: ".../lists/ngsl" gives "ngsl". A folder
      // ending in a slash would give an empty name, which stands for no set.
      rememberlistset(QFileInfo(chosen->data().toString()).fileName());
    }
  }
  marklistsetmenu();  // what is in use, whatever was clicked
}

void Tmain_screen::BaseWordFolder1Click() {
  if (Worker->running()) return;
  QString chosen = choosebasewordfolder();
  if (chosen.isEmpty()) return;
  // Cleaned and absolute, so that it compares equal to what basewordfolder gives and still holds
  // when the program is next started elsewhere.
  chosen = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
  folderchoice_ = chosen;
  // Before usebasewordfolder, so that the label and the log name the folder and not the set just
  // left.
  leavelistset();
  usebasewordfolder(chosen);
  rememberbasewordfolder(chosen);
  rememberlistset(QString());
  marklistsetmenu();
}

void Tmain_screen::ChooseSupplementsClick() {
  if (Worker->running()) return;
  QStringList chosen = choosesupplements();
  // Cancel keeps the lists in use; only the Clear button takes them away.
  if (chosen.isEmpty()) return;
  for (QString& path : chosen) path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  usesupplements(chosen);
  QSettings(common::kSettingsOrganisation, kSettingsApplication).setValue(kSupplementsKey, chosen);
}

void Tmain_screen::ClearSupplementsClick() {
  if (Worker->running()) return;
  usesupplements({});
  // An empty list, not none: a set's own lists stay cleared at the next start.
  QSettings(common::kSettingsOrganisation, kSettingsApplication)
      .setValue(kSupplementsKey, QStringList());
}

void Tmain_screen::NamesKnownClick(bool on) {
  settings_.detectnames = on;
  QSettings(common::kSettingsOrganisation, kSettingsApplication).setValue(kNamesKnownKey, on);
}

// Closing during a run asks first. Ignoring the event keeps the window open and the run going; on
// OK the close waits until the worker has stopped.
void Tmain_screen::closeEvent(QCloseEvent* event) {
  if (Worker->running()) {
    if (!confirm("Files are being processed. Cancel the run and close?", TButtons::kOkCancel)) {
      event->ignore();
      return;
    }
    Worker->cancelandwait();
  }
  QMainWindow::closeEvent(event);
}

void Tmain_screen::Exit1Click() { close(); }

void Tmain_screen::Help1Click() { common::showhelp(this, "Kestrom Help", helppage()); }

void Tmain_screen::MakeNewBaseList1Click() {
  TFormCopyHeadwords dialog(rc_.screen, rc_.log, settings_.progdir, this);
  dialog.exec();
}

// The dialog shares the screen and log of the runs, which is why its menu entry is frozen while
// one goes on. exec keeps the window from being used until it closes, so the folder passed in
// stays the one in use.
void Tmain_screen::MakeHeadWordList1Click() {
  TMakeHeadWord dialog(rc_.screen, rc_.log, settings_.progdir, this);
  dialog.exec();
}

// The button both starts and stops: during a run a click only asks the worker to cancel, and
// runended follows when it has really stopped. Otherwise the window's state is settled first and
// gathered into a request last, so the request holds what the window shows.
void Tmain_screen::Process_filesClick() {
  if (Worker->running()) {
    Worker->cancel();
    return;
  }
  if (!offerresultsfile()) return;
  showbasewordfolder();  // the folder this run reads, however it was set
  settlemissinglists();  // lists may have come into the folder since it was chosen
  // What the window shows is what the run counts as known.
  usesupplements(supplements_);
  settings_.detectnames = NamesKnown->isChecked();
  TRunRequest request = pressrequest();
  // The size of all the texts together goes to the worker with the job. A file that does not exist
  // adds 0 here; what to say about it is left to the run.
  std::int64_t textbytes = 0;
  for (const std::string& text : request.texts)
    textbytes += QFileInfo(common::pathtoqt(text)).size();
  // Opens the port before the job can use it; runended closes it again, so the two calls come in
  // pairs.
  port_.begin(*Worker);
  // The job owns its request, so nothing done in the window afterwards reaches it. It leaves its
  // result in outcome_, which the UI thread reads only in runended, when the job is over. The
  // worker also gets the cancel flag that the run watches.
  Worker->start([this, request = std::move(request)] { outcome_ = runrequest(rc_, request); },
                &rc_.control.cancel, textbytes);
}

// Runs when the job is over, whether it finished, failed or was cancelled. The port is closed
// first, then the labels catch up with resizes that came during the run, and only then are errors
// shown, so the window is already in order behind the message box.
void Tmain_screen::runended() {
  port_.end();
  showbasewordfolder();
  showsupplements();
  // Taken out and replaced by an empty one, so nothing of this run is left to be mistaken for the
  // result of the next.
  const TRunOutcome outcome = std::move(outcome_);
  outcome_ = TRunOutcome();
  // The texts the run left out leave the list.
  if (outcome.texts != inputlines()) setinputlines(outcome.texts);
  // After the run, because the buttons depend on the files being there.
  updateopeners();
  if (outcome.failure == TRunOutcome::TFailure::kMemory) {
    showerror("Out of memory");
  } else if (!outcome.errors.empty()) {
    QStringList lines;
    for (const std::string& line : outcome.errors) lines << common::toqt(line);
    showerror(lines.join('\n'));
  }
  // The word store is inconsistent: nothing more can be run.
  if (outcome.failure == TRunOutcome::TFailure::kStore) QApplication::exit(1);
}

// Copies everything a run depends on out of the controls and settings, on the UI thread, so the
// worker need not touch a control. It also empties the results view through preparewriters, so
// call it only when a run is about to start.
TRunRequest Tmain_screen::pressrequest() {
  TRunRequest request;
  request.texts = inputlines();
  request.listfolder = settings_.progdir;
  request.listcount = settings_.basefilecount;
  request.supplements = settings_.supplements;
  // The set's classes go along only when it has some and its folder is still the one being read,
  // the same test by which the label names the set.
  if (listset_ && !listset_->classes.empty() &&
      QDir::cleanPath(common::pathtoqt(listset_->folder)) == basewordfolder()) {
    request.setclasses = listset_->classespath();
    request.classdir = startupfolder_;
  }
  // In the order of the list numbers, which start at 1: with only Basewrd2 On unticked, k = 2
  // looks at lists[1] and off becomes {2}.
  const TOption lists[] = {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On};
  for (int k = 1; k <= 3; ++k)
    if (!option(lists[k - 1])) request.off.push_back(k);
  request.forms = option(TOption::kForms);
  request.numbers = option(TOption::kWriteNumbers);
  request.others = option(TOption::kListOthers);
  // The first box ticked in this order wins, though sortexclusion keeps it to one; with none
  // ticked the words stay in the order they were met.
  request.sort = option(TOption::kSortByAlpha)   ? TSortOrder::kAlpha
                 : option(TOption::kSortByFreq)  ? TSortOrder::kFreq
                 : option(TOption::kSortByRange) ? TSortOrder::kRange
                                                 : TSortOrder::kNone;
  request.batch = option(TOption::kBatchFiles);
  // The window replaces a text's earlier batch results, as it always has.
  request.askbatchreplace = false;
  // Only the tick travels in the request. The list itself was given to the core when the box was
  // clicked.
  request.keepstoplist = option(TOption::kUseStopList);
  request.update = option(TOption::kUpdateBaseWords);
  request.zero = option(TOption::kZeroBaseWords);
  request.mark = option(TOption::kMarkTexts);
  request.overwrite = option(TOption::kOverwriteMarkedTexts);
  request.detectnames = settings_.detectnames;
  request.encoding = settings_.resultsencoding;
  // Last, since it adds to the request's reports and writers.
  preparewriters(request);
  return request;
}

// Adds the HTML report and the results view to what the run writes. The view and both paths are
// emptied first, so a run that fails before its first profile leaves no earlier results to open.
// The report's writer must be added before the view's, because it may settle the name that the
// view's then reads.
void Tmain_screen::preparewriters(TRunRequest& request) {
  Results->clear();
  resultspath_.clear();
  htmlpath_.clear();
  // The report lies beside the results file. A batch names each text's report after the results
  // name chosen with File > Save and the text (the report writer puts in the text's stem), since
  // the results name itself follows the texts of the last batch; a batch started without a chosen
  // name takes its first results file's.
  // Without Options > HTML report the window writes its report all the same, under the same name
  // in a private folder of its own, so that Open HTML Report always opens the last run's.
  auto htmlname = std::make_shared<std::string>();
  // Empty in two cases: the report was asked for and lies beside the results, or no private folder
  // could be made. The next test tells them apart; in the second case no report is written and the
  // name stays empty.
  const std::string folder = htmlreport_ ? std::string() : reportfolder();
  if (htmlreport_ || !folder.empty()) {
    // Without a private folder the name is used as it stands. With one, only the file name is
    // kept: "/home/u/x_kestrom.html" goes to "x_kestrom.html" in that folder.
    const auto place = [folder](const std::string& beside) {
      return folder.empty()
                 ? beside
                 : folder + common::fromqtpath(QFileInfo(common::pathtoqt(beside)).fileName());
    };
    const std::string& results =
        option(TOption::kBatchFiles) ? chosenname_ : rc_.settings.resultsname;
    if (!results.empty()) *htmlname = place(htmlbeside(results));
    // Checked with the run's other outputs, so the report never replaces a file the run reads.
    if (htmlreport_ && !htmlname->empty())
      request.reports.push_back({"HTML report", *htmlname, true});
    // Copied into the writer, which runs on the worker thread, so that it does not read the
    // window's member from there.
    const bool asked = htmlreport_;
    request.writers.push_back(
        [htmlname, place, asked](TRunContext& rc, const TPress& press, const TProfile& profile) {
          if (htmlname->empty()) *htmlname = place(htmlbeside(rc.settings.resultsname));
          TProfileWriter html = exportwriter(TExportNames{*htmlname, "", ""});
          if (!html) return;
          // A report the user asked for may fail the run: its exceptions are passed on to the
          // core.
          if (asked) {
            html(rc, press, profile);
            return;
          }
          // A report not asked for that cannot be written leaves Open HTML Report grey.
          try {
            html(rc, press, profile);
          } catch (const common::IoError&) {
          }
        });
  }
  request.writers.push_back(
      [this, htmlname](TRunContext& rc, const TPress& press, const TProfile& profile) {
        takeresults(rc, press, profile, *htmlname);
      });
}

// The folder is made when first needed and kept for all later runs; QTemporaryDir deletes it with
// its contents when the window is destroyed. After a failure nothing is kept, so the next run
// tries again, and an empty string tells the caller to do without. The path ends in a slash, ready
// for a file name.
std::string Tmain_screen::reportfolder() {
  if (!reportfolder_) {
    reportfolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kestrom-reports-XXXXXX");
    if (!reportfolder_->isValid()) {
      reportfolder_.reset();
      return {};
    }
  }
  return common::fromqtpath(reportfolder_->path()) + "/";
}

// Runs on the worker thread after each profile, so it must not touch a widget. It works out the
// names and caption from the run's context, then posts a closure that holds copies of everything
// it shows; by the time the UI thread runs it, the run may have gone on to another text.
void Tmain_screen::takeresults(TRunContext& rc, const TPress& press, const TProfile& profile,
                               const std::string& htmlname) {
  const std::vector<std::string>& lines = press.texts;
  QStringList texts;
  for (const std::string& line : lines) texts << common::pathtoqt(line);
  const QString resultspath = absolutepath(rc.settings.resultsname);
  const QString htmlpath =
      htmlname.empty() ? QString() : absolutepath(exportname(rc, press, htmlname));
  const QString results = QFileInfo(resultspath).fileName();
  QString caption;
  if (rc.options.optbatch) {
    // A batch writes one profile per text; the view keeps the latest, and says which it is.
    const int at = rc.control.fileindex - 1;
    texts = QStringList{texts.value(at)};
    caption = QString("Batch: text %1 of %2, %3, results in %4")
                  .arg(at + 1)
                  .arg(lines.size())
                  .arg(QFileInfo(texts.value(0)).fileName(), results);
  } else {
    caption = QString("Results in %1 (%2 %3)")
                  .arg(results)
                  .arg(lines.size())
                  .arg(lines.size() == 1 ? "text" : "texts");
  }
  // Read while the store holds the run; shown on the UI thread.
  std::vector<TUnlistedWord> unlisted = mostfrequentunlisted(walkrun(rc), rc.names, kUnlistedShown);
  // The paths are set in the same closure as the view, so the buttons open the files of the
  // profile on show.
  Worker->post(
      [this, profile, texts, caption, resultspath, htmlpath, unlisted = std::move(unlisted)] {
        resultspath_ = resultspath;
        htmlpath_ = htmlpath;
        Results->showprofile(profile, texts, caption);
        // The second figure counts all the types in no list with the proper nouns taken off: 50
        // types with 8 names gives 42, though no more than 20 words are listed.
        Results->showunlisted(unlisted, profile.othertypes - profile.nametypes);
      });
}

// A button is active only when this run gave a path and the file is really there, which greys the
// report button after a report that could not be written.
void Tmain_screen::updateopeners() {
  Results->OpenResults->setEnabled(!resultspath_.isEmpty() && QFileInfo::exists(resultspath_));
  Results->OpenHtml->setEnabled(!htmlpath_.isEmpty() && QFileInfo::exists(htmlpath_));
}

void Tmain_screen::openfile(const QString& path) {
  // fromLocalFile escapes characters such as # and %, which would otherwise be read as parts of a
  // URL.
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Tmain_screen::OpenResultsClick() {
  if (!resultspath_.isEmpty()) openfile(resultspath_);
}

void Tmain_screen::OpenHtmlClick() {
  if (!htmlpath_.isEmpty()) openfile(htmlpath_);
}

// Read by preparewriters, so it holds from the next run; a report already written stays where it
// is.
void Tmain_screen::HtmlReportClick(bool on) {
  htmlreport_ = on;
  QSettings(common::kSettingsOrganisation, kSettingsApplication).setValue(kHtmlReportKey, on);
}

void Tmain_screen::BaseWrdNumChange(int value) { settings_.basefilecount = value; }

void Tmain_screen::Udate_BasewordsClick() {
  QCheckBox* zero = checkbox(TOption::kZeroBaseWords);
  const bool update = option(TOption::kUpdateBaseWords);
  zero->setEnabled(update);
  // Unticked as well as greyed, because pressrequest reads the tick whether or not the box is
  // enabled.
  if (!update) zero->setChecked(false);
}

// Ticking the box asks for a file; unticking it or cancelling the dialog passes no file to the
// core, which handles all three cases. The call is written with its namespace because the plain
// name would find this method instead.
void Tmain_screen::UseStopListClick() {
  std::optional<std::string> chosen;
  if (option(TOption::kUseStopList)) {
    if (auto name = choosestopfile()) chosen = common::fromqtpath(*name);
  }
  try {
    kestrom::UseStopListClick(rc_.settings, rc_.screen, rc_.log, chosen);
  } catch (const common::IoError& e) {
    showerror(common::toqt(e.what()));
  }
  // The box is read after the call, not before it, so the label agrees with whatever state the
  // call left the box in.
  const bool shown = chosen && option(TOption::kUseStopList);
  const QString path = shown ? common::pathtoqt(*chosen) : QString();
  StopFile->setText(shown ? QFileInfo(path).fileName() : QString());
  StopFile->setToolTip(path);
}

// Ticking one order unticks and greys the other two; unticking it frees them. Unticking from here
// sends toggled and so enters this method again for that box, which enables the rest for a moment.
// Ticking Freq while Alpha is ticked: Alpha is unticked, the inner call enables Freq and Range,
// then the outer one greys Alpha and goes on to grey Range.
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
