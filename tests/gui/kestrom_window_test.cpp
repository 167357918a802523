// The kestrom main window and its dialogs, driven as a user would, under the offscreen platform.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/encoding.h"
#include "common/gui/elided_label.h"
#include "common/gui/help_window.h"
#include "common/gui/qtext.h"
#include "common/gui/recent_texts.h"
#include "drop_support.h"
#include "encoding_menu_support.h"
#include "input_list_support.h"
#include "kestrom/core/context/results_name.h"
#include "kestrom/core/report/exports.h"
#include "kestrom/core/report/profile.h"
#include "kestrom/core/report/text_rows.h"
#include "kestrom/gui/base_word_folder.h"
#include "kestrom/gui/headword_dialog.h"
#include "kestrom/gui/help_page.h"
#include "kestrom/gui/main_screen.h"
#include "kestrom/gui/move_copy_dialog.h"
#include "kestrom/gui/results_view.h"
#include "menu_shortcuts.h"
#include "run_support.h"

namespace {

using kestrom::TOption;

// Counts the events of one type a widget gets while it lives.
class EventCounter : public QObject {
 public:
  EventCounter(QObject* watched, QEvent::Type type, int& count) : type_(type), count_(count) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count_;
    return false;
  }

 private:
  QEvent::Type type_;
  int& count_;
};

// The window with its file dialogs and message boxes answered by the test.
class ScriptedScreen : public kestrom::Tmain_screen {
 public:
  QStringList openanswer;
  QString saveanswer;
  std::optional<QString> stopanswer;
  QString folderanswer;
  QStringList supplementsanswer;
  std::deque<bool> answers;
  QStringList shown;                 // texts of the message boxes
  std::function<void()> onquestion;  // runs inside every message box
  QStringList opened;                // files handed to the desktop

  bool confirm(const std::string& text, kestrom::TButtons buttons) override {
    shown << common::toqt(text);
    if (onquestion) onquestion();
    if (!common::asks(buttons)) return buttons == kestrom::TButtons::kOk;
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

 protected:
  QStringList chooseinputfiles() override { return openanswer; }
  QString chooseresultsfile() override { return saveanswer; }
  std::optional<QString> choosestopfile() override { return stopanswer; }
  QString choosebasewordfolder() override { return folderanswer; }
  QStringList choosesupplements() override { return supplementsanswer; }
  void showerror(const QString& text) override { shown << text; }
  void openfile(const QString& path) override { opened << path; }
};

// ... and the name each Save dialog proposed ("" for none).
class SaveRecorder : public ScriptedScreen {
 public:
  QStringList proposals;

 protected:
  QString chooseresultsfile() override {
    proposals << resultsproposal();
    return ScriptedScreen::chooseresultsfile();
  }
};

std::string readall(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeall(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The line of text that starts with head, without its line end; empty when there is none.
std::string linestarting(const std::string& text, const std::string& head) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(head)) return line.substr(0, line.find('\r'));
  return "";
}

// The cells of a summary line of the results file: name, then the figures and shares as the
// file prints them ("5790/71.5" gives "5790" and "71.5").
QStringList summarycells(const std::string& line) {
  return QStringList{QString::fromStdString(line.substr(0, 23)).trimmed()} +
         QString::fromStdString(line.substr(23))
             .split(QRegularExpression("[ /]+"), Qt::SkipEmptyParts);
}

QStringList tablerow(const QTableWidget* table, int row) {
  QStringList cells;
  for (int c = 0; c < table->columnCount(); ++c)
    cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
  return cells;
}

// A copy of the fixture folder report/name, in folder.
QString copyfixture(const QString& name, const QString& folder) {
  QDir().mkpath(folder);
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KESTROM_FIXTURES) +
                                                               "/report/" + name.toStdString()))
    QFile::copy(QString::fromStdString(entry.path().string()),
                folder + "/" + QString::fromStdString(entry.path().filename().string()));
  return folder;
}

// A copy of the texts and three base lists of the "three" report fixture, in folder.
QString copythree(const QString& folder) { return copyfixture("three", folder); }

// Sets w up for a run over a.txt and b.txt of the fixture in folder, results three_kestrom.txt.
void setupthree(ScriptedScreen& w, const QString& folder) {
  w.windowsettings().progdir = folder.toStdString() + "/";
  w.setinputlines({(folder + "/a.txt").toStdString(), (folder + "/b.txt").toStdString()});
  w.saveanswer = folder + "/three.txt";
  w.answers = {true};
  w.Save1Click();
}

// A list set in root/key: lists numbered lists of one family each and the supplementary lists
// named, described by its set.json.
void writelistset(const QString& root, const QString& key, const std::string& title, int lists,
                  const std::vector<std::string>& supplements = {}) {
  const std::string folder = (root + "/" + key).toStdString() + "/";
  QDir().mkpath(root + "/" + key);
  static const char* const kFamilies[] = {"CAT\r\n\tCATS\r\n", "DOG\r\n", "FISH\r\n", "BIRD\r\n"};
  std::string listed, supplemented;
  for (int n = 1; n <= lists; ++n) {
    const std::string file = "BASEWRD" + std::to_string(n) + ".txt";
    writeall(folder + file, kFamilies[(n - 1) % 4]);
    listed += std::string(n > 1 ? ", " : "") + R"({"file": ")" + file + R"("})";
  }
  for (const std::string& file : supplements) {
    writeall(folder + file, "OKAFOR\r\n");
    supplemented += std::string(supplemented.empty() ? "" : ", ") + R"({"file": ")" + file +
                    R"(", "kind": "names"})";
  }
  writeall(folder + "set.json", R"({"name": ")" + key.toStdString() + R"(", "title": ")" + title +
                                    R"(", "licence": "CC0", "lists": [)" + listed +
                                    R"(], "supplements": [)" + supplemented + "]}");
}

// Three sets in root: "open-25" in place of the installed default, "tiny" with a supplementary
// list, and "broken", whose manifest names a list that is not there.
QString writelistsets(const QString& root) {
  writelistset(root, "open-25", "Tiny Default", 4);
  writelistset(root, "tiny", "Tiny Two", 2, {"names.txt"});
  writelistset(root, "broken", "Broken", 1);
  QFile::remove(root + "/broken/BASEWRD1.txt");
  return root;
}

// KESTROM_LISTS naming folder, ahead of the sets the build installs, while it lives.
class ListsEnvironment {
 public:
  explicit ListsEnvironment(const QString& folder) {
    qputenv("KESTROM_LISTS", QFile::encodeName(folder));
  }
  ~ListsEnvironment() { qunsetenv("KESTROM_LISTS"); }
  ListsEnvironment(const ListsEnvironment&) = delete;
  ListsEnvironment& operator=(const ListsEnvironment&) = delete;
};

// The entry of File > List Set whose text is text, or the entry for the folder ("Folder: ...").
QAction* listsetentry(const kestrom::Tmain_screen& w, const QString& text) {
  for (QAction* action : w.ListSetMenu->actions())
    if (action->text() == text || (text == "Folder" && action->text().startsWith("Folder: ")))
      return action;
  return nullptr;
}

// The entries of File > List Set that are ticked.
QStringList tickedlistsets(const kestrom::Tmain_screen& w) {
  QStringList ticked;
  for (QAction* action : w.ListSetMenu->actions())
    if (action->isChecked()) ticked << action->text();
  return ticked;
}

// The profile of a run with one list over texts of (listed, tokens): listed of the tokens of each
// in list 1, the rest in no list; one type of each per text.
kestrom::TProfile profileof(const std::vector<std::pair<int, int>>& texts) {
  kestrom::TProfile profile;
  profile.lists = 1;
  for (const auto& [listed, tokens] : texts) {
    kestrom::TFileProfile file;
    file.listtokens[1] = listed;
    file.othertokens = tokens - listed;
    file.tokens = tokens;
    file.types = 2;
    profile.perfile.push_back(file);
    profile.perlist[1].tokens += listed;
    profile.othertokens += tokens - listed;
    profile.totaltokens += tokens;
  }
  profile.perlist[1].types = profile.perlist[1].families = 1;
  profile.othertypes = 1;
  profile.totaltypes = 2;
  profile.totalfams = 1;
  return profile;
}

// The cell of table in row under the column headed head.
QString cell(const QTableWidget* table, int row, const QString& head) {
  for (int c = 0; c < table->columnCount(); ++c)
    if (table->horizontalHeaderItem(c)->text() == head) return table->item(row, c)->text();
  return "no column " + head;
}

// The tooltip of the chart's first bar from the top.
QString firstbartip(const kestrom::TCoverageChart* chart) {
  for (int y = 0; y < chart->minimumHeight(); ++y)
    if (QString tip = chart->tipat(QPoint(chart->width() / 2, y)); !tip.isEmpty()) return tip;
  return {};
}

// The view after a window's run over folder's a.txt and b.txt, with the supplementary lists
// names.txt and marginal.txt, against the run's results file by the rules every report is held
// to (tests/check_reports.py --window), beside the command line's JSON report of the same run.
bool viewagreeswithresults(const kestrom::TResultsView& view, const QString& folder, bool names) {
  auto rows = [](const QTableWidget* table) {
    QJsonArray out;
    for (int r = 0; r < table->rowCount(); ++r)
      out.append(QJsonArray::fromStringList(tablerow(table, r)));
    return out;
  };
  QStringList heads;
  for (int c = 0; c < view.PerText->columnCount(); ++c)
    heads << view.PerText->horizontalHeaderItem(c)->text();
  QStringList tips;
  for (int y = 0; y < view.Chart->minimumHeight(); ++y)
    if (const QString tip = view.Chart->tipat(QPoint(view.Chart->width() / 2, y));
        !tip.isEmpty() && (tips.isEmpty() || tips.last() != tip))
      tips << tip;
  const QJsonObject dump{{"summary", rows(view.Summary)},
                         {"pertext", QJsonObject{{"heads", QJsonArray::fromStringList(heads)},
                                                 {"rows", rows(view.PerText)}}},
                         {"known", view.KnownReach->text()},
                         {"lists", view.ListsReach->text()},
                         {"bars", QJsonArray::fromStringList(tips)}};
  QFile file(folder + "/window.json");
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(dump).toJson());
  file.close();
  // A file of folder, quoted for the shell.
  auto at = [&folder](const char* name) {
    std::string quoted(1, '\'');
    quoted.append(folder.toStdString()).append("/").append(name).append("'");
    return quoted;
  };
  std::string run(KESTROM_BIN);
  run.append(" --yes -q -n 3 -d ").append(at("")).append(" --supplement ").append(at("names.txt"));
  run.append(" --supplement ").append(at("marginal.txt")).append(names ? "" : " --names off");
  run.append(" -o ").append(at("cli_kestrom.txt")).append(" --json ").append(at("cli.json"));
  run.append(" ").append(at("a.txt")).append(" ").append(at("b.txt"));
  if (std::system(run.c_str()) != 0) return false;
  std::string check(KESTROM_PYTHON3);
  check.append(" ").append(KESTROM_TESTS_DIR).append("/check_reports.py --window ");
  check.append(at("known_kestrom.txt")).append(" ").append(at("window.json")).append(" ");
  check.append(at("cli_kestrom.txt")).append(" ").append(at("cli.json"));
  return std::system(check.c_str()) == 0;
}

// The entries of File > Open Recent: their texts, and "-" before a greyed one.
QStringList recententries(const kestrom::Tmain_screen& w) {
  QStringList entries;
  for (QAction* action : w.Recent->menu()->actions())
    if (!action->isSeparator()) entries << (action->isEnabled() ? "" : "-") + action->text();
  return entries;
}

// The controls of w's form: its lists, button, labels, boxes and fields.
QList<QWidget*> formcontrols(const kestrom::Tmain_screen& w) {
  return w.Process_files->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// Every control of the form and of the results view is shown whole inside the window, and no two
// controls of the form overlap.
void checkeverycontrolshown(const kestrom::Tmain_screen& w) {
  QList<QWidget*> controls = formcontrols(w);
  QVERIFY(controls.size() >= 25);
  for (QWidget* control : controls) {
    QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
    const QRect place(control->mapTo(&w, QPoint(0, 0)), control->size());
    QVERIFY2(w.rect().contains(place), qPrintable(control->objectName()));
  }
  for (qsizetype i = 0; i < controls.size(); ++i)
    for (qsizetype j = i + 1; j < controls.size(); ++j)
      QVERIFY(!controls[i]->geometry().intersects(controls[j]->geometry()));
  for (QWidget* shown : std::initializer_list<QWidget*>{w.Results->OpenResults, w.Results->OpenHtml,
                                                        w.Results->Summary, w.Results->KnownNote}) {
    QVERIFY(shown->isVisible());
    QVERIFY(w.rect().contains(QRect(shown->mapTo(&w, QPoint(0, 0)), shown->size())));
  }
}

}  // namespace

class KestromWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QTemporaryDir settings_;
  QString previous_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Keep the user's own settings out of reach of the windows made here.
    QVERIFY(settings_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    // The start-up directory holds base word files, as where kestrom is usually started.
    writeall("BASEWRD1.txt", "cat\r\n");
  }
  void cleanupTestCase() { QDir::setCurrent(previous_); }
  // Every window starts without supplementary lists and with names detection on, whatever the
  // test before chose.
  void init() {
    QSettings settings("kestrom", "kestrom");
    settings.remove("supplementaryLists");
    settings.remove("countNamesKnown");
    settings.remove("listSet");
    settings.remove("recentTexts");
    settings.remove("textFolder");
  }

  void startState() {
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QString("Kestrom: profile texts against graded base word lists"));
    QCOMPARE(w.BaseWrdNum->value(), 3);
    QCOMPARE(w.windowsettings().basefilecount, 3);
    // The input list left of the memo, the button under the list, at its left edge.
    QCOMPARE(w.ListFiles->y(), w.Progress->y());
    QVERIFY(w.ListFiles->geometry().right() < w.Progress->x());
    QCOMPARE(w.Process_files->x(), w.ListFiles->x());
    QVERIFY(w.Process_files->y() > w.ListFiles->geometry().bottom());
    QVERIFY(w.ListFiles->height() >= 241);
    QCOMPARE(w.basewordfolder(), QDir::currentPath());
    QVERIFY(w.Progress->toPlainText().isEmpty());  // the folder holds BASEWRD1.txt
    for (TOption o : {TOption::kBasewrd1On, TOption::kForms, TOption::kSortByAlpha})
      QVERIFY(w.option(o));
    for (TOption o : {TOption::kSortByFreq, TOption::kBatchFiles, TOption::kMarkTexts})
      QVERIFY(!w.option(o));
    QVERIFY(!w.checkbox(TOption::kZeroBaseWords)->isEnabled());
    QVERIFY(w.checkbox(TOption::kSortByFreq)->isEnabled());  // no exclusion before a click
    QVERIFY(w.windowsettings().progdir.back() == '/');
  }

  void openAppendsInTheOrderChosen() {
    ScriptedScreen w;
    w.ListFiles->setPlainText("kept.txt");
    w.openanswer = {"/d/a.txt", "/d/c.txt", "/d/b.txt"};
    w.Open1Click();
    QCOMPARE(w.ListFiles->toPlainText(), QString("kept.txt\n/d/a.txt\n/d/c.txt\n/d/b.txt"));
    w.openanswer.clear();
    w.Open1Click();  // cancelled
    QCOMPARE(w.inputlines().size(), std::size_t{4});
  }

  // Text files dropped on the window, the input list as anywhere else, join the list in their
  // order; folders and other URLs do not, and a drag that brings no file is refused.
  void droppedTextsJoinTheList() {
    const QString folder = dir_.path() + "/dropped";
    QVERIFY(QDir().mkpath(folder + "/sub"));
    writeall((folder + "/b.txt").toStdString(), "b\n");
    writeall((folder + "/a.txt").toStdString(), "a\n");
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(folder + "/b.txt"), QUrl::fromLocalFile(folder + "/sub"),
                   QUrl("https://example.org/c.txt"), QUrl::fromLocalFile(folder + "/a.txt")});
    for (QWidget* over : {w.ListFiles->viewport(), w.Progress->viewport(),
                          static_cast<QWidget*>(w.Results->Summary)}) {
      w.ListFiles->clear();
      QCOMPARE(dragdrop(over, &files), std::make_pair(true, true));
      QCOMPARE(w.ListFiles->toPlainText(), folder + "/b.txt\n" + folder + "/a.txt");
    }
    QCOMPARE(w.Recent->paths(), (QStringList{folder + "/b.txt", folder + "/a.txt"}));
    QCOMPARE(w.textfolder(), folder);

    QMimeData nofile;
    nofile.setUrls({QUrl("https://example.org/c.txt"), QUrl::fromLocalFile(folder + "/sub")});
    QCOMPARE(dragdrop(w.ListFiles->viewport(), &nofile), std::make_pair(false, false));
    QMimeData text;
    text.setText(folder + "/a.txt");
    QCOMPARE(dragdrop(w.ListFiles->viewport(), &text), std::make_pair(false, false));
    QCOMPARE(w.inputlines().size(), std::size_t{2});
  }

  // Remove, the Delete and Backspace keys and Clear take texts out of "Files to process", and the
  // run reads exactly the texts the list shows: the table of the texts names them, and the Total
  // is their tokens (text n holds n tokens).
  void inputListRemoveAndClear_data() { input_list::addrows(); }
  void inputListRemoveAndClear() {
    const QString folder = dir_.path() + "/remove/" + QTest::currentDataTag();
    QVERIFY(QDir().mkpath(folder));
    for (int n = 1; n <= 4; ++n) {
      std::string text;
      for (int k = 0; k < n; ++k) text += "cat ";
      writeall((folder + "/" + input_list::kTexts[n - 1]).toStdString(), text + "\n");
    }
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.BaseWrdNum->setValue(1);
    w.openanswer = input_list::paths(folder);
    w.Open1Click();
    const QStringList kept = input_list::takeout(w.ListFiles, folder);
    if (QTest::currentTestFailed()) return;
    w.saveanswer = folder + "/run.txt";
    w.Save1Click();
    w.Process_filesClick();
    waitforrun(w.Worker);
    if (kept.isEmpty()) {
      QCOMPARE(w.shown, QStringList{"No files selected for processing, cannot run"});
      return;
    }
    QVERIFY2(w.shown.isEmpty(), qPrintable(w.shown.join(" | ")));
    QStringList named;
    int tokens = 0;
    for (const QString& path : kept) {
      named << QFileInfo(path).fileName();
      tokens += static_cast<int>(input_list::kTexts.indexOf(QFileInfo(path).fileName())) + 1;
    }
    QStringList rows;
    for (int row = 0; row < w.Results->PerText->rowCount(); ++row)
      rows << w.Results->PerText->item(row, 0)->text();
    rows.removeAll("Whole run");
    QCOMPARE(rows, named);
    const QTableWidget* summary = w.Results->Summary;
    QCOMPARE(summary->item(summary->rowCount() - 1, 1)->text(), QString::number(tokens));
  }

  // File > Open Recent lists the texts opened last, newest first, eight at most, a text no longer
  // there greyed; an entry adds its text to the list, Clear empties it. The list and the folder
  // the dialogs for texts and results start in are remembered for the next window.
  void openRecentTexts() {
    const QString folder = dir_.path() + "/recent";
    QVERIFY(QDir().mkpath(folder));
    QStringList texts;
    for (int i = 1; i <= 10; ++i) {
      texts << folder + QString("/t%1.txt").arg(i);
      writeall(texts.last().toStdString(), "text\n");
    }
    {
      ScriptedScreen w;
      QCOMPARE(recententries(w), (QStringList{"-No recent files", "-Clear Recent Files"}));
      QCOMPARE(w.textfolder(), w.basewordfolder());  // before any text, the folder of the lists
      w.openanswer = texts.mid(0, 3);
      w.Open1Click();
      w.openanswer = texts.mid(3, 7);
      w.Open1Click();
      w.openanswer = {texts[1]};  // again: back to the head of the list
      w.Open1Click();
      QCOMPARE(w.Recent->paths(), QStringList{texts[1]} + texts.mid(3, 7));
      QCOMPARE(w.textfolder(), folder);
    }
    QFile::remove(texts[3]);
    ScriptedScreen next;
    QCOMPARE(next.textfolder(), folder);
    next.Recent->menu()->aboutToShow();  // as it opens, it asks which texts are still there
    const QStringList entries = recententries(next);
    QCOMPARE(entries.size(), 9);
    QCOMPARE(entries[0], "&1 " + texts[1]);
    QCOMPARE(entries[1], "-&2 " + texts[3]);
    QCOMPARE(entries[7], "&8 " + texts[9]);
    QCOMPARE(entries[8], QString("Clear Recent Files"));
    next.Recent->menu()->actions().at(2)->trigger();
    QCOMPARE(next.ListFiles->toPlainText(), texts[4]);
    QCOMPARE(next.Recent->paths().first(), texts[4]);
    next.Recent->menu()->actions().last()->trigger();  // Clear
    QCOMPARE(recententries(next), (QStringList{"-No recent files", "-Clear Recent Files"}));
    QCOMPARE(ScriptedScreen().Recent->paths(), QStringList{});
  }

  void saveNaming_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("named");
    QTest::newRow("txt") << "out/report.txt"
                         << "out/report_kestrom.txt";
    QTest::newRow("already named") << "out/report_kestrom.txt"
                                   << "out/report_kestrom.txt";
    QTest::newRow("other extension") << "out/report.doc"
                                     << "out/report_kestrom.txt";
  }
  void saveNaming() {
    QFETCH(QString, chosen);
    QFETCH(QString, named);
    ScriptedScreen w;
    w.saveanswer = chosen;
    w.Save1Click();
    QCOMPARE(QString::fromStdString(w.context().settings.resultsname), named);
    QCOMPARE(w.Label4->text(), named);
  }

  void saveOverExistingFileCancelled() {
    ScriptedScreen w;
    writeall("report_kestrom.txt", "old");
    w.saveanswer = "first.txt";
    w.Save1Click();
    w.saveanswer = "report.txt";
    w.answers = {false};
    w.Save1Click();
    QCOMPARE(w.shown.last(), QString("File report_kestrom.txt exists. Overwrite?"));
    QCOMPARE(w.context().settings.resultsname, std::string("first_kestrom.txt"));
    QCOMPARE(w.Label4->text(), QString("first_kestrom.txt"));
  }

  // The field takes 1 to 32 and hands each value to the run; typing never brings up a box.
  void baseWrdNumIsASpinBox() {
    ScriptedScreen w;
    w.show();
    QCOMPARE(w.BaseWrdNum->objectName(), QString("BaseWrdNum"));
    QCOMPARE(w.BaseWrdNum->minimum(), 1);
    QCOMPARE(w.BaseWrdNum->maximum(), 32);
    w.BaseWrdNum->selectAll();
    QTest::keyClicks(w.BaseWrdNum, "12");
    QCOMPARE(w.windowsettings().basefilecount, 12);
    w.BaseWrdNum->selectAll();
    QTest::keyClicks(w.BaseWrdNum, "4x");
    QCOMPARE(w.windowsettings().basefilecount, 4);
    w.BaseWrdNum->setValue(40);
    QCOMPARE(w.windowsettings().basefilecount, 32);
    QTest::keyClick(w.BaseWrdNum, Qt::Key_Up);
    QCOMPARE(w.windowsettings().basefilecount, 32);
    w.BaseWrdNum->setValue(0);
    QCOMPARE(w.windowsettings().basefilecount, 1);
    QTest::keyClick(w.BaseWrdNum, Qt::Key_Down);
    QCOMPARE(w.BaseWrdNum->value(), 1);
    QVERIFY(w.shown.isEmpty());
  }

  void zeroBaseWordsOnlyWithUpdate() {
    ScriptedScreen w;
    QCheckBox* update = w.checkbox(TOption::kUpdateBaseWords);
    QCheckBox* zero = w.checkbox(TOption::kZeroBaseWords);
    update->click();
    QVERIFY(zero->isEnabled());
    zero->click();
    QVERIFY(zero->isChecked());
    update->click();
    QVERIFY(!zero->isEnabled());
    QVERIFY(!zero->isChecked());
  }

  void sortBoxesExcludeEachOther() {
    ScriptedScreen w;
    QCheckBox* alpha = w.checkbox(TOption::kSortByAlpha);
    QCheckBox* freq = w.checkbox(TOption::kSortByFreq);
    QCheckBox* range = w.checkbox(TOption::kSortByRange);
    freq->click();
    QVERIFY(freq->isChecked() && !alpha->isChecked() && !range->isChecked());
    QVERIFY(!alpha->isEnabled() && !range->isEnabled());
    freq->click();
    QVERIFY(alpha->isEnabled() && range->isEnabled() && !alpha->isChecked());
    range->click();
    QVERIFY(!alpha->isEnabled() && !freq->isEnabled() && range->isChecked());
    w.checkbox(TOption::kBatchFiles)->click();
    QVERIFY(range->isChecked() && !alpha->isEnabled() && !freq->isEnabled());
  }

  void stopListBox() {
    ScriptedScreen w;
    QCheckBox* stop = w.checkbox(TOption::kUseStopList);
    writeall("stop.txt", "the\r\n");
    w.stopanswer = "stop.txt";
    QCOMPARE(w.StopFile->text(), QString());
    stop->click();
    QVERIFY(stop->isChecked());
    QVERIFY(w.context().settings.stopwords && w.context().settings.stopwords->size() == 1);
    QCOMPARE(w.StopFile->text(), QString("stop.txt"));
    stop->click();
    QVERIFY(!w.context().settings.stopwords);
    QCOMPARE(w.StopFile->text(), QString());
    w.stopanswer.reset();
    stop->click();  // dialog cancelled
    QVERIFY(!stop->isChecked());
  }

  // A stop list that cannot be read keeps the box ticked after its message, and the press is
  // refused before a text is read: nothing is written that would claim a stop list.
  void stopListThatCannotBeReadRefusesThePress() {
    const std::string examples = KESTROM_EXAMPLES;
    ScriptedScreen w;
    w.windowsettings().progdir = std::string(KESTROM_MACHINE_LISTS) + "/";
    w.openanswer = {QString::fromStdString(examples + "/texts/ca01.txt")};
    w.Open1Click();
    w.saveanswer = "stopped.txt";
    w.answers = {true};
    w.Save1Click();
    w.stopanswer = "gone.txt";
    w.answers = {true};
    w.checkbox(TOption::kUseStopList)->click();
    QVERIFY(w.checkbox(TOption::kUseStopList)->isChecked());
    QVERIFY(w.shown.contains("File gone.txt does not exist"));
    w.Process_filesClick();
    waitforrun(w.Worker);
    QVERIFY2(w.Progress->toPlainText().contains(
                 "Stop list gone.txt cannot be read: No such file or directory, cannot run"),
             qPrintable(w.Progress->toPlainText()));
    QVERIFY(!QFile::exists("stopped_kestrom.txt"));
  }

  void resultsEncodingIsChosenAndRemembered_data() { encoding_menu::addrows(); }
  void resultsEncodingIsChosenAndRemembered() {
    encoding_menu::checkchoice<ScriptedScreen>("kestrom");
  }

  void progressLinesAreWindows1252_data() {
    QTest::addColumn<QByteArray>("inner");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters and quotes") << QByteArray("caf\xE9 \x93x\x94") << u"café “x”"_qs;
    QTest::newRow("128-159") << QByteArray("\x80 \x92\x85\x9F") << u"€ ’…Ÿ"_qs;
    // Undefined in Windows-1252: the C1 controls of the same number.
    QTest::newRow("undefined") << QByteArray("\x81\x9D") << u"\u0081\u009D"_qs;
    // A UTF-8 sequence in an inner text is two Windows-1252 characters, not one.
    QTest::newRow("not utf-8") << QByteArray("\xC3\xA9") << u"Ã©"_qs;
  }
  void progressLinesAreWindows1252() {
    QFETCH(QByteArray, inner);
    QFETCH(QString, shown);
    ScriptedScreen w;
    const std::string text = inner.toStdString();
    const int first = w.addprogressline(text);
    w.addprogressline("next");
    QCOMPARE(w.Progress->toPlainText(), shown + "\nnext");
    QCOMPARE(w.progressline(first), text);  // handed back to the core as it gave it
    w.replaceprogressline(first, "x " + text);
    QCOMPARE(w.Progress->toPlainText(), "x " + shown + "\nnext");
  }

  void pathsAreShownAsTheSystemNamesThem() {
    ScriptedScreen w;
    const QString name = u"/d/ça/naïve “q”.txt"_qs;
    w.openanswer = {name};
    w.Open1Click();
    QCOMPARE(w.ListFiles->toPlainText(), name);
    QCOMPARE(w.inputlines(), std::vector<std::string>{name.toStdString()});
    w.setinputlines({u"/d/été.txt"_qs.toStdString()});
    QCOMPARE(w.ListFiles->toPlainText(), u"/d/été.txt"_qs);
    w.saveanswer = u"réponse.txt"_qs;
    w.Save1Click();
    QCOMPARE(w.context().settings.resultsname, u"réponse_kestrom.txt"_qs.toStdString());
    QCOMPARE(w.Label4->text(), u"réponse_kestrom.txt"_qs);
  }

  void runShowsAUtf8FileNameInTheMemo() {
    const std::string examples = KESTROM_EXAMPLES;
    const QString text = dir_.path() + u"/café “1”.txt"_qs;
    QVERIFY(QFile::copy(QString::fromStdString(examples + "/texts/ca01.txt"), text));
    ScriptedScreen w;
    w.windowsettings().progdir = std::string(KESTROM_MACHINE_LISTS) + "/";
    w.openanswer = {text};
    w.Open1Click();
    w.saveanswer = "named.txt";
    w.answers = {true};
    w.Save1Click();
    w.Process_filesClick();
    waitforrun(w.Worker);
    QVERIFY2(w.Progress->toPlainText().contains("Processing file: " + text),
             qPrintable(w.Progress->toPlainText()));
    QVERIFY(QFile::exists("named_kestrom.txt"));
  }

  void wholeRunThroughTheWindow() {
    const std::string examples = KESTROM_EXAMPLES;
    ScriptedScreen w;
    w.show();
    w.windowsettings().progdir = std::string(KESTROM_MACHINE_LISTS) + "/";
    w.openanswer = {QString::fromStdString(examples + "/texts/ca01.txt"),
                    QString::fromStdString(examples + "/texts/cb01.txt")};
    w.Open1Click();
    w.saveanswer = "run.txt";
    w.answers = {true};
    w.Save1Click();
    QTest::mouseClick(w.Process_files, Qt::LeftButton);
    waitforrun(w.Worker);
    QVERIFY(QFile::exists("run_kestrom.txt"));
    QVERIFY(w.Progress->toPlainText().contains("...Finished"));
    QVERIFY(readall("run_kestrom.txt").find("Table of Ranges: Families") != std::string::npos);
    QVERIFY(!QFile::exists("tree.dvp"));
  }

  // A text the run leaves out (missing, a folder, a binary file) leaves the window's list, its
  // reason in the progress log; the others stay in their order, and the next run reads them
  // alone.
  void textsLeftOutLeaveTheList() {
    const QString folder = copythree(dir_.path() + "/left-out");
    ScriptedScreen w;
    setupthree(w, folder);
    const std::string a = (folder + "/a.txt").toStdString(), b = (folder + "/b.txt").toStdString();
    const std::string picture = (folder + "/picture.png").toStdString();
    writeall(picture, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    w.setinputlines({a, (folder + "/gone.txt").toStdString(), folder.toStdString(), picture, b});
    w.Process_filesClick();
    waitforrun(w.Worker);
    QCOMPARE(w.inputlines(), (std::vector<std::string>{a, b}));
    QVERIFY(w.Progress->toPlainText().contains("gone.txt not found"));
    QVERIFY(w.Progress->toPlainText().contains("a binary file (a PNG image)"));
    QVERIFY(w.Progress->toPlainText().contains("...Finished"));
  }

  // The view holds what the results file says: each row of the summary, the Total, and the
  // coverage of the lists together; the chart has a bar per text and one for the run. The texts
  // hold no proper noun, so the names row stands empty and the words in no list are the file's.
  void resultsViewShowsTheRunsFigures() {
    const QString folder = copythree(dir_.path() + "/view");
    ScriptedScreen w;
    QCOMPARE(w.Results->Summary->rowCount(), 0);
    setupthree(w, folder);
    w.Process_filesClick();
    waitforrun(w.Worker);
    const std::string results = readall((folder + "/three_kestrom.txt").toStdString());

    const QTableWidget* table = w.Results->Summary;
    QCOMPARE(table->rowCount(), 6);
    const std::pair<int, const char*> rows[] = {
        {0, "one "}, {1, "two "}, {2, "three "}, {4, "not in the lists"}, {5, "Total "}};
    for (const auto& [row, head] : rows) {
      QStringList file = summarycells(linestarting(results, head));
      file.removeAll("?????");  // the families of words in no list, which the view leaves blank
      QStringList shown = tablerow(table, row);
      shown.removeAll(QString());
      QCOMPARE(shown.mid(1, 5), file.mid(1, 5));
    }
    QCOMPARE(tablerow(table, 3).mid(0, 5), (QStringList{"proper nouns", "0", "0.0", "0", "0.0"}));
    QCOMPARE(tablerow(table, 5).first(), QString("Total"));

    // Lists 1 to 3 together: all tokens but those in no list.
    const QStringList others = summarycells(linestarting(results, "not in the lists"));
    const QStringList total = summarycells(linestarting(results, "Total "));
    const QString covered = QString::fromStdString(kestrom::coveragepercent(
        total[1].toLongLong() - others[1].toLongLong(), total[1].toLongLong()));
    QCOMPARE(table->item(2, kestrom::TResultsView::kCumulative)->text(), covered);
    QCOMPARE(table->item(2, kestrom::TResultsView::kKnownCumulative)->text(), covered);
    QCOMPARE(w.Results->ListsReach->text(),
             "Lists only: " + covered + " %; 95 % not reached, 98 % not reached");

    const auto& bars = w.Results->Chart->bars();
    QCOMPARE(bars.size(), std::size_t{3});
    QCOMPARE(bars[0].label, QString("a.txt"));
    QCOMPARE(bars[1].label, QString("b.txt"));
    QCOMPARE(bars[2].label, QString("Whole run"));
    QCOMPARE(bars[2].total(), total[1].toLongLong());
    QCOMPARE(bars[0].total() + bars[1].total(), bars[2].total());
    QCOMPARE(bars[2].tokens[0], others[1].toLongLong());
  }

  // Two texts with the proper noun OKAFOR and words of two supplementary lists (AISHA and LAGOS in
  // names.txt, OH and HI in marginal.txt; A, also in marginal.txt, stays in list 1). The view
  // leads with the coverage the names and supplementary lists make known, then gives the lists'
  // own; the summary has the supplementary lists, the names found and the rest in rows of their
  // own; the table of the texts gives each text's shares and coverage. Without names detection
  // OKAFOR is one of the words in no list.
  void knownWordsInTheView_data() {
    QTest::addColumn<bool>("names");
    QTest::addColumn<QString>("known");
    QTest::addColumn<QList<QStringList>>("summary");
    QTest::addColumn<QList<QStringList>>("texts");
    QTest::addColumn<QStringList>("unlisted");  // "WORD TOKENS TEXTS"
    const QStringList ones{"IN 1 1", "ON 1 1", "SAID 1 1", "SAW 1 1", "WAS 1 1", "WITH 1 1"};
    const QStringList lists[] = {{"List 1", "9", "24.3", "3", "14.3", "3"},
                                 {"List 2", "6", "16.2", "3", "14.3", "3"},
                                 {"List 3", "2", "5.4", "2", "9.5", "2"}};
    const QStringList supplements[] = {{"names", "5", "13.5", "2", "9.5", "2", "", ""},
                                       {"marginal", "2", "5.4", "2", "9.5", "2", "", ""}};
    const QStringList total{"Total", "37", "", "21", "", "12", "", ""};
    const QStringList heads{"Text", "Tokens", "Types", "List 1 %", "List 2 %", "List 3 %"};
    const QStringList reachheads{"95 % list", "98 % list"};
    const QStringList reach{"not reached", "not reached"};
    QTest::newRow("names known")
        << true
        << "Known with proper nouns and supplementary lists: 73.0 %; 95 % not reached, 98 % not "
           "reached"
        << QList<QStringList>{lists[0] + QStringList{"51.4", "24.3"},
                              lists[1] + QStringList{"67.6", "40.5"},
                              lists[2] + QStringList{"73.0", "45.9"},
                              supplements[0],
                              supplements[1],
                              {"proper nouns", "3", "8.1", "1", "4.8", "", "", ""},
                              {"in no list and not a name", "10", "27.0", "8", "38.1", "", "", ""},
                              total}
        << QList<QStringList>{heads +
                                  QStringList{"Names %", "Suppl. %", "In no list and not a name %",
                                              "Known %"} +
                                  reachheads,
                              QStringList{"a.txt", "24", "18", "16.7", "12.5", "8.3", "8.3", "25.0",
                                          "29.2", "70.8"} +
                                  reach,
                              QStringList{"b.txt", "13", "11", "38.5", "23.1", "0.0", "7.7", "7.7",
                                          "23.1", "76.9"} +
                                  reach,
                              QStringList{"Whole run", "37", "21", "24.3", "16.2", "5.4", "8.1",
                                          "18.9", "27.0", "73.0"} +
                                  reach}
        << QStringList{"AND 2 2", "TO 2 1"} + ones;
    QTest::newRow("names not counted")
        << false << "Known with supplementary lists: 64.9 %; 95 % not reached, 98 % not reached"
        << QList<QStringList>{lists[0] + QStringList{"43.2", "24.3"},
                              lists[1] + QStringList{"59.5", "40.5"},
                              lists[2] + QStringList{"64.9", "45.9"},
                              supplements[0],
                              supplements[1],
                              {"not in the lists", "13", "35.1", "9", "42.9", "", "", ""},
                              total}
        << QList<QStringList>{heads + QStringList{"Suppl. %", "Not in the lists %", "Known %"} +
                                  reachheads,
                              QStringList{"a.txt", "24", "18", "16.7", "12.5", "8.3", "25.0",
                                          "37.5", "62.5"} +
                                  reach,
                              QStringList{"b.txt", "13", "11", "38.5", "23.1", "0.0", "7.7", "30.8",
                                          "69.2"} +
                                  reach,
                              QStringList{"Whole run", "37", "21", "24.3", "16.2", "5.4", "18.9",
                                          "35.1", "64.9"} +
                                  reach}
        << QStringList{"OKAFOR 3 2", "AND 2 2", "TO 2 1"} + ones;
  }
  void knownWordsInTheView() {
    QFETCH(bool, names);
    QFETCH(QString, known);
    QFETCH(QList<QStringList>, summary);
    QFETCH(QList<QStringList>, texts);
    QFETCH(QStringList, unlisted);
    const QString folder = copyfixture("names", dir_.path() + "/known-" + QTest::currentDataTag());
    ScriptedScreen w;
    w.windowsettings().progdir = folder.toStdString() + "/";
    w.setinputlines({(folder + "/a.txt").toStdString(), (folder + "/b.txt").toStdString()});
    w.saveanswer = folder + "/known.txt";
    w.answers = {true};
    w.Save1Click();
    w.supplementsanswer = {folder + "/names.txt", folder + "/marginal.txt"};
    w.ChooseSupplementsClick();
    w.NamesKnown->setChecked(names);
    w.Process_filesClick();
    waitforrun(w.Worker);

    QCOMPARE(w.Results->KnownReach->text(), known);
    QCOMPARE(w.Results->ListsReach->text(),
             QString("Lists only: 45.9 %; 95 % not reached, 98 % not reached"));
    QVERIFY(w.Results->KnownNote->text().contains("(Hirsh & Nation 1992; Nation 2006)"));
    const QTableWidget* table = w.Results->Summary;
    QCOMPARE(table->rowCount(), summary.size());
    for (int row = 0; row < table->rowCount(); ++row) QCOMPARE(tablerow(table, row), summary[row]);
    const QTableWidget* pertext = w.Results->PerText;
    QStringList heads;
    for (int c = 0; c < pertext->columnCount(); ++c)
      heads << pertext->horizontalHeaderItem(c)->text();
    QCOMPARE(heads, texts.front());
    QCOMPARE(pertext->rowCount(), texts.size() - 1);
    for (int row = 0; row < pertext->rowCount(); ++row)
      QCOMPARE(tablerow(pertext, row), texts[row + 1]);
    // The words in no list, proper nouns found aside, most frequent first.
    QStringList words;
    for (int row = 0; row < w.Results->Unlisted->rowCount(); ++row)
      words << tablerow(w.Results->Unlisted, row).join(' ');
    QCOMPARE(words, unlisted);
    QCOMPARE(w.Results->UnlistedCaption->text(),
             QString("Words in no list, most frequent first: %1 of %1").arg(unlisted.size()));

    // Each bar holds the known words beyond the lists in a segment of their own.
    const auto& bars = w.Results->Chart->bars();
    QCOMPARE(bars.size(), std::size_t{3});
    QCOMPARE(bars[0].known, names ? 8 : 6);
    QCOMPARE(bars[1].known, names ? 2 : 1);
    QCOMPARE(bars[2].known, names ? 10 : 7);
    QCOMPARE(bars[2].tokens[0], names ? 10 : 13);
    QCOMPARE(bars[2].total(), 37);
    QVERIFY(viewagreeswithresults(*w.Results, folder, names));
  }

  // The supplementary lists chosen and the names option are shown, handed to the run and
  // remembered for the next window; a cancelled choice changes nothing, Clear empties the lists.
  void knownWordsChoicesAreRemembered() {
    const QString folder = copyfixture("names", dir_.path() + "/remembered");
    const QStringList chosen{folder + "/names.txt", folder + "/marginal.txt"};
    const std::vector<std::string> paths{chosen[0].toStdString(), chosen[1].toStdString()};
    {
      ScriptedScreen w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QCOMPARE(w.Supplements->text(), QString("Supplementary lists: none"));
      QVERIFY(!w.ClearSupplements->isEnabled());
      QVERIFY(w.NamesKnown->isChecked());
      QVERIFY(w.windowsettings().detectnames);
      w.supplementsanswer = chosen;
      QTest::mouseClick(w.ChooseSupplements, Qt::LeftButton);
      w.supplementsanswer.clear();
      QTest::mouseClick(w.ChooseSupplements, Qt::LeftButton);  // cancelled
      QCOMPARE(w.Supplements->text(), QString("Supplementary lists: names, marginal"));
      QCOMPARE(w.Supplements->toolTip(), chosen.join('\n'));
      QCOMPARE(w.windowsettings().supplements, paths);
      QVERIFY(w.ClearSupplements->isEnabled());
      w.NamesKnown->click();
      QVERIFY(!w.windowsettings().detectnames);
    }
    {
      ScriptedScreen next;
      QCOMPARE(next.supplementarylists(), chosen);
      QCOMPARE(next.windowsettings().supplements, paths);
      QVERIFY(!next.NamesKnown->isChecked());
      QVERIFY(!next.windowsettings().detectnames);
      // The run reads the lists remembered.
      next.setinputlines({(folder + "/a.txt").toStdString()});
      next.windowsettings().progdir = folder.toStdString() + "/";
      next.saveanswer = folder + "/remembered.txt";
      next.answers = {true};
      next.Save1Click();
      next.Process_filesClick();
      waitforrun(next.Worker);
      QVERIFY2(next.Progress->toPlainText().contains("Reading: " + chosen[1]),
               qPrintable(next.Progress->toPlainText()));
      next.ClearSupplements->click();
      QVERIFY(next.windowsettings().supplements.empty());
    }
    ScriptedScreen last;
    QCOMPARE(last.supplementarylists(), QStringList{});
    QVERIFY(!last.NamesKnown->isChecked());
  }

  // A coverage is rounded to one decimal wherever the view shows it, and one just under 95 % or
  // 98 % has more decimals, so that a threshold missed never shows as reached: 97.96 % is 97.96
  // beside "98 % not reached", 97.996 % is 97.996.
  void sharesAreNotRoundedUpToAThreshold_data() {
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reach98");
    QTest::newRow("97.96 %") << 4898 << 5000 << "97.96"
                             << "not reached";
    QTest::newRow("97.996 %") << 48998 << 50000 << "97.996"
                              << "not reached";
    QTest::newRow("98 % exactly") << 4900 << 5000 << "98.0"
                                  << "1";
    QTest::newRow("97.94 %, to the nearest") << 4897 << 5000 << "97.9"
                                             << "not reached";
    QTest::newRow("94.98 %") << 4749 << 5000 << "94.98"
                             << "not reached";
  }
  void sharesAreNotRoundedUpToAThreshold() {
    QFETCH(int, listed);
    QFETCH(int, total);
    QFETCH(QString, shown);
    QFETCH(QString, reach98);
    kestrom::TResultsView view;
    view.showprofile(profileof({{listed, total}}), {"/texts/a.txt"}, "Results in a_kestrom.txt");
    const QString phrase98 = reach98 == "1" ? "with list 1" : reach98;
    const QString phrase95 = listed * 100 >= total * 95 ? "with list 1" : "not reached";
    QCOMPARE(view.ListsReach->text(),
             "Lists only: " + shown + " %; 95 % " + phrase95 + ", 98 % " + phrase98);
    QCOMPARE(view.Summary->item(0, kestrom::TResultsView::kCumulative)->text(), shown);
    QCOMPARE(view.Summary->item(0, kestrom::TResultsView::kKnownCumulative)->text(), shown);
    QCOMPARE(cell(view.PerText, 0, "Known %"), shown);
    QCOMPARE(cell(view.PerText, 0, "98 % list"), reach98);
    QCOMPARE(firstbartip(view.Chart), "/texts/a.txt: " + shown + " % of the running words known");
  }

  // Counts of seven digits and more fit their columns whole, in the summary (the Total in bold)
  // and in the table of the texts, at the smallest window and a large one; the summary is as wide
  // as its columns. Only the names may be shortened, in the first column.
  void largeCountsFitTheirColumns_data() {
    QTest::addColumn<int>("tokens");  // of each of two texts
    QTest::addColumn<QSize>("grown");
    QTest::newRow("7 digits, smallest") << 7105432 << QSize(0, 0);
    QTest::newRow("7 digits, large") << 7105432 << QSize(1000, 500);
    QTest::newRow("10 digits, smallest") << 1999999999 << QSize(0, 0);
    QTest::newRow("6 digits a text, 7 in all") << 999999 << QSize(0, 0);
  }
  void largeCountsFitTheirColumns() {
    QFETCH(int, tokens);
    QFETCH(QSize, grown);
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.size() + grown);
    w.Results->showprofile(profileof({{tokens / 10 * 7, tokens}, {tokens / 2, tokens}}),
                           {"/texts/a.txt", "/texts/b.txt"}, "Results");
    QCOMPARE(w.Results->Summary->item(w.Results->Summary->rowCount() - 1, 1)->text(),
             QString::number(2 * static_cast<std::int64_t>(tokens)));
    for (const QTableWidget* table : {w.Results->Summary, w.Results->PerText}) {
      int columns = 2 * table->frameWidth();
      for (int c = 0; c < table->columnCount(); ++c) {
        columns += table->columnWidth(c);
        if (c == 0) continue;
        const int needed = static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(c);
        QVERIFY2(table->columnWidth(c) >= needed,
                 qPrintable(QString("column %1: %2 < %3")
                                .arg(table->horizontalHeaderItem(c)->text())
                                .arg(table->columnWidth(c))
                                .arg(needed)));
      }
      if (table == w.Results->Summary) QVERIFY(table->width() >= columns);
    }
  }

  // A figure added to the table of the texts as one more entry of its columns shows in the
  // window's table too, after the others, under its heading and with its tooltip; the whole run
  // under the texts.
  void addedColumnShowsInTheTableOfTheTexts() {
    const kestrom::TProfile profile = profileof({{40, 50}, {10, 20}});
    kestrom::TTextColumns columns = kestrom::textcolumns();
    kestrom::TTextColumn added{.name = "an added figure"};
    added.figure = {.kind = kestrom::TFigure::TKind::kCount,
                    .count = [](const kestrom::TTextRow& r) { return r.tokens * 10; }};
    added.window = {.at = 100,
                    .form = kestrom::TTextWindow::TForm::kCount,
                    .heading = "Added",
                    .tip = "A figure added"};
    columns.push_back(added);
    std::vector<kestrom::TTextRow> rows = kestrom::textrows(profile, {});
    rows.push_back(kestrom::runtextrow(profile));
    QTableWidget table;
    kestrom::filltexttable(&table, kestrom::texttable(profile), rows, {"/texts/a.txt"}, columns);
    const int last = table.columnCount() - 1;
    QCOMPARE(table.horizontalHeaderItem(last)->text(), QString("Added"));
    QCOMPARE(table.horizontalHeaderItem(last)->toolTip(), QString("A figure added"));
    QCOMPARE(table.horizontalHeaderItem(last - 1)->text(), QString("98 % list"));
    QCOMPARE(tablerow(&table, 0).front(), QString("a.txt"));
    QCOMPARE(tablerow(&table, 1).front(), QString("F2"));
    QCOMPARE(tablerow(&table, 2).front(), QString("Whole run"));
    for (const auto& [row, figure] :
         {std::pair{0, "500"}, std::pair{1, "200"}, std::pair{2, "700"}})
      QCOMPARE(table.item(row, last)->text(), QString(figure));
  }

  // The captions of 95 % and 98 % stand beside their marks, inside the chart and clear of its
  // title and of each other, and the chart shows whole, at the smallest window and a large one.
  void markCaptionsStandByTheirMarks_data() {
    QTest::addColumn<QSize>("grown");
    QTest::newRow("smallest") << QSize(0, 0);
    QTest::newRow("large") << QSize(1000, 500);
  }
  void markCaptionsStandByTheirMarks() {
    QFETCH(QSize, grown);
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.size() + grown);
    w.Results->showprofile(profileof({{4898, 5000}, {4000, 5000}}),
                           {"/texts/a-long-account-of-the-flood.txt", "/texts/b.txt"}, "Results");
    const kestrom::TCoverageChart* chart = w.Results->Chart;
    QTRY_VERIFY(chart->isVisible() && chart->height() >= chart->minimumHeight());
    QTest::qWait(20);
    const QRect title = chart->titlerect();
    const QRect low = chart->markcaption(0);
    const QRect high = chart->markcaption(1);
    QCOMPARE(low.right() + 1, chart->markx(95) - 2);
    QCOMPARE(high.left(), chart->markx(98) + 3);
    QVERIFY(chart->markx(95) < chart->markx(98));
    for (const QRect& part : {title, low, high}) QVERIFY(chart->rect().contains(part));
    QVERIFY(!low.intersects(title) && !high.intersects(title) && !low.intersects(high));
    const QPoint at = chart->mapTo(&w, QPoint(0, 0));
    QVERIFY(at.x() >= 0 && at.x() + chart->width() <= w.width());
    if (grown.isEmpty()) QCOMPARE(w.size(), w.minimumSize());
  }

  // A text's name too long for its room is shortened in the middle in the table of the texts and
  // on its bar, and given whole, with its folder, in the tooltip; so is the results file's.
  void longNamesAreElidedInTheMiddle() {
    const QString text =
        "/texts/a-long-account-of-the-flood-in-the-valley-and-of-the-ferry-that-stopped.txt";
    kestrom::TResultsView view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showprofile(profileof({{90, 100}, {80, 100}}), {text, "/texts/b.txt"}, "Results");
    const QTableWidget* table = view.PerText;
    QCOMPARE(table->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(table->item(0, 0)->text(), QFileInfo(text).fileName());
    QCOMPARE(table->item(0, 0)->toolTip(), text);
    QVERIFY(table->columnWidth(0) <
            QFontMetrics(table->font()).horizontalAdvance(table->item(0, 0)->text()));
    QCOMPARE(view.Chart->bars().front().label, QFileInfo(text).fileName());
    QVERIFY(firstbartip(view.Chart).startsWith(text + ": "));

    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString folder = dir_.path() + "/" + QString(80, 'f');
    w.saveanswer = folder + "/report.txt";
    w.Save1Click();
    QCOMPARE(w.Label4->text(), folder + "/report_kestrom.txt");
    QCOMPARE(w.Label4->toolTip(), w.Label4->text());
    const QString shown = w.Label4->shown();
    QVERIFY2(shown.contains(QChar(0x2026)) && shown.endsWith("f/report_kestrom.txt") &&
                 shown.startsWith(dir_.path().left(4)),
             qPrintable(shown));
  }

  // "Open Results File" opens the file of the run the view shows: in a batch, the last text's.
  void openResultsFile_data() {
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("caption");
    QTest::newRow("combined") << false << "three_kestrom.txt"
                              << "Results in three_kestrom.txt (2 texts)";
    QTest::newRow("batch") << true << "b_kestrom.txt"
                           << "Batch: text 2 of 2, b.txt, results in b_kestrom.txt";
  }
  void openResultsFile() {
    QFETCH(bool, batch);
    QFETCH(QString, results);
    QFETCH(QString, caption);
    const QString folder = copythree(dir_.path() + "/open-" + QTest::currentDataTag());
    ScriptedScreen w;
    w.show();
    QVERIFY(!w.Results->OpenResults->isEnabled());
    QVERIFY(!w.Results->OpenHtml->isEnabled());
    setupthree(w, folder);
    w.setoption(TOption::kBatchFiles, batch);
    QTest::mouseClick(w.Process_files, Qt::LeftButton);
    waitforrun(w.Worker);
    QCOMPARE(w.Results->Caption->text(), caption);
    QVERIFY(w.Results->OpenResults->isEnabled());
    QTest::mouseClick(w.Results->OpenResults, Qt::LeftButton);
    QCOMPARE(w.opened, QStringList{QFileInfo(folder + "/" + results).absoluteFilePath()});
    if (batch) QCOMPARE(w.Results->Chart->bars().front().label, QString("b.txt"));
  }

  // With the option on, a run writes the HTML report beside its results file (in a batch, the
  // report of each text, and the button opens the last); off, the window writes its report all the
  // same, in a private folder of its own that goes with the window, and the button opens that.
  // Someone else's writer stays registered from run to run, while the window's own are not piled
  // up.
  void openHtmlReport_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("html");
    QTest::newRow("on") << true << false << "three_kestrom.html";
    QTest::newRow("on, batch") << true << true << "three_kestrom_b.html";
    QTest::newRow("off") << false << false << "three_kestrom.html";
    QTest::newRow("off, batch") << false << true << "three_kestrom_b.html";
  }
  void openHtmlReport() {
    QFETCH(bool, option);
    QFETCH(bool, batch);
    QFETCH(QString, html);
    const QString folder = copythree(dir_.path() + "/html-" + QTest::currentDataTag());
    QSettings("kestrom", "kestrom").setValue("htmlReport", option);
    QString path;
    {
      ScriptedScreen w;
      QCOMPARE(w.HtmlReport->isChecked(), option);
      setupthree(w, folder);
      w.setoption(TOption::kBatchFiles, batch);
      w.Process_filesClick();
      waitforrun(w.Worker);
      w.answers = {true};
      w.Process_filesClick();
      waitforrun(w.Worker);

      const QStringList reports = QDir(folder).entryList({"*.html"});
      QCOMPARE(reports.contains(html), option);
      QVERIFY(w.Results->OpenHtml->isEnabled());
      w.OpenHtmlClick();
      QCOMPARE(w.opened.size(), 1);
      path = w.opened.front();
      QVERIFY(readall(path.toStdString()).find("<html") != std::string::npos);
      QCOMPARE(QFileInfo(path).fileName(), html);
      if (option) {
        QCOMPARE(path, QFileInfo(folder + "/" + html).absoluteFilePath());
      } else {
        QCOMPARE(reports, QStringList{});
        const QFileInfo place(QFileInfo(path).absolutePath());
        QVERIFY(place.absoluteFilePath() != QFileInfo(folder).absoluteFilePath());
        QCOMPARE(place.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                        QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
      }
    }
    QCOMPARE(QFileInfo::exists(path), option);
  }

  // A run asked for with texts in the list and no results file chosen offers File > Save's
  // dialog, proposing the results file beside the first text; the run goes on with the name
  // chosen, and does not start when the dialog is cancelled. A batch names its own results files,
  // and an empty list is said as before.
  void runWithoutResultsFileOffersSave_data() {
    QTest::addColumn<bool>("texts");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("answer");  // of the dialog: a name in the folder, or "" to cancel
    QTest::addColumn<QStringList>("proposals");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("the proposal taken")
        << true << false << "a_kestrom.txt" << QStringList{"a_kestrom.txt"}
        << QStringList{"a_kestrom.txt"} << QStringList{};
    QTest::newRow("another name") << true << false << "mine.txt" << QStringList{"a_kestrom.txt"}
                                  << QStringList{"mine_kestrom.txt"} << QStringList{};
    QTest::newRow("cancelled") << true << false << "" << QStringList{"a_kestrom.txt"}
                               << QStringList{} << QStringList{};
    QTest::newRow("batch") << true << true << "" << QStringList{}
                           << QStringList{"a_kestrom.txt", "b_kestrom.txt"} << QStringList{};
    QTest::newRow("no texts") << false << false << "" << QStringList{} << QStringList{}
                              << QStringList{"No files selected for processing, cannot run"};
  }
  void runWithoutResultsFileOffersSave() {
    QFETCH(bool, texts);
    QFETCH(bool, batch);
    QFETCH(QString, answer);
    QFETCH(QStringList, proposals);
    QFETCH(QStringList, written);
    QFETCH(QStringList, shown);
    const QString folder = copythree(dir_.path() + "/offer-" + QTest::currentDataTag());
    SaveRecorder w;
    w.windowsettings().progdir = folder.toStdString() + "/";
    if (texts) w.addtexts({folder + "/a.txt", folder + "/b.txt"});
    w.setoption(TOption::kBatchFiles, batch);
    w.saveanswer = answer.isEmpty() ? QString() : folder + "/" + answer;
    QTest::mouseClick(w.Process_files, Qt::LeftButton);
    waitforrun(w.Worker);
    for (QString& proposal : proposals) proposal = folder + "/" + proposal;
    QCOMPARE(w.proposals, proposals);
    QCOMPARE(QDir(folder).entryList({"*_kestrom.txt"}), written);
    QCOMPARE(w.shown, shown);
    QCOMPARE(w.Progress->toPlainText().contains("...Finished"), !written.isEmpty());
    // File > Save proposes nothing of its own.
    w.Save1Click();
    QCOMPARE(w.proposals.last(), QString());
  }

  void htmlReportOverATextIsRefused() {
    const QString folder = copythree(dir_.path() + "/html-over-text");
    QFile::copy(folder + "/b.txt", folder + "/three_kestrom.html");
    const std::string text = readall((folder + "/three_kestrom.html").toStdString());
    QSettings("kestrom", "kestrom").setValue("htmlReport", true);
    ScriptedScreen w;
    setupthree(w, folder);
    w.setinputlines(
        {(folder + "/a.txt").toStdString(), (folder + "/three_kestrom.html").toStdString()});
    w.Process_filesClick();
    waitforrun(w.Worker);
    QCOMPARE(readall((folder + "/three_kestrom.html").toStdString()), text);
    QVERIFY(!QFileInfo::exists(folder + "/three_kestrom.txt"));
    QVERIFY2(w.Progress->toPlainText().contains("is a file the run reads"),
             qPrintable(w.Progress->toPlainText() + w.shown.join(" | ")));
  }

  void htmlReportOptionIsRemembered_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("start");
    QTest::newRow("nothing stored") << QVariant() << false;
    QTest::newRow("on stored") << QVariant(true) << true;
    QTest::newRow("off stored") << QVariant(false) << false;
  }
  void htmlReportOptionIsRemembered() {
    QFETCH(QVariant, stored);
    QFETCH(bool, start);
    {
      QSettings settings("kestrom", "kestrom");
      if (stored.isValid())
        settings.setValue("htmlReport", stored);
      else
        settings.remove("htmlReport");
    }
    ScriptedScreen w;
    QVERIFY(w.HtmlReport->isCheckable());
    QCOMPARE(w.HtmlReport->isChecked(), start);
    w.HtmlReport->trigger();
    QCOMPARE(QSettings("kestrom", "kestrom").value("htmlReport").toBool(), !start);
    ScriptedScreen next;
    QCOMPARE(next.HtmlReport->isChecked(), !start);
  }

  // A run over the bundled examples with the HTML report: a bar per text and one for the run, in
  // a window grown big enough for all of it.
  void examplesRunFillsTheView() {
    const std::string examples = KESTROM_EXAMPLES;
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.width(), w.height() + 120);
    w.windowsettings().progdir = std::string(KESTROM_MACHINE_LISTS) + "/";
    for (const char* text : {"ca01.txt", "cb01.txt", "cf01.txt", "cn01.txt"})
      w.openanswer << QString::fromStdString(examples + "/texts/" + text);
    w.Open1Click();
    w.saveanswer = "examples.txt";
    w.answers = {true};
    w.Save1Click();
    w.HtmlReport->setChecked(true);
    QTest::mouseClick(w.Process_files, Qt::LeftButton);
    waitforrun(w.Worker);
    QVERIFY(w.Results->OpenHtml->isEnabled());
    QVERIFY(QFile::exists("examples_kestrom.html"));
    const auto& bars = w.Results->Chart->bars();
    QCOMPARE(bars.size(), std::size_t{5});
    QCOMPARE(bars.front().label, QString("ca01.txt"));
    const QTableWidget* summary = w.Results->Summary;
    QCOMPARE(QString::number(bars.back().total()),
             summary->item(summary->rowCount() - 1, 1)->text());
    // The chart has the height its bars and legend need at its width, and shows it whole.
    QVERIFY(w.Results->Chart->height() >= w.Results->Chart->minimumHeight());
    QTRY_VERIFY(w.Results->Chart->parentWidget()->height() >= w.Results->Chart->height());
  }

  // A run over texts with many proper nouns, against the bundled lists and two supplementary
  // lists, abbreviations one a line and the families a class was taught beforehand: every bar has
  // its segment of known words beyond the lists, and the table of the texts a row per text and one
  // for the run. With KESTROM_SCREENSHOT set, the window is saved there as a picture
  // (tools/screenshot-window).
  void namesRunFillsTheView() {
    const std::string examples = KESTROM_EXAMPLES;
    const QString abbreviations = dir_.path() + "/abbreviations.txt";
    const QString taught = dir_.path() + "/taught.txt";
    writeall(abbreviations.toStdString(), "BBC\r\nMP\r\n");
    writeall(taught.toStdString(),
             "FLOOD\r\n\tFLOODED\r\n\tFLOODS\r\nFERRY\r\n\tFERRIES\r\nFORECAST\r\n"
             "\tFORECASTS\r\nSANDBAG\r\n\tSANDBAGS\r\nRAINFALL\r\n");
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.width() + 360, w.height() + 210);
    w.windowsettings().progdir = std::string(KESTROM_MACHINE_LISTS) + "/";
    for (const char* text : {"flood-report.txt", "night-train.txt", "skye-journal.txt"})
      w.openanswer << QString::fromStdString(std::string(KESTROM_FIXTURES) + "/names/" + text);
    w.Open1Click();
    w.saveanswer = dir_.path() + "/names.txt";
    w.answers = {true};
    w.Save1Click();
    w.supplementsanswer = {abbreviations, taught};
    w.ChooseSupplementsClick();
    QTest::mouseClick(w.Process_files, Qt::LeftButton);
    waitforrun(w.Worker);
    const auto& bars = w.Results->Chart->bars();
    QCOMPARE(bars.size(), std::size_t{4});
    for (const kestrom::TCoverageBar& bar : bars) QVERIFY2(bar.known > 10, qPrintable(bar.label));
    QCOMPARE(w.Results->PerText->rowCount(), 4);
    QCOMPARE(w.Results->PerText->item(3, 0)->text(), QString("Whole run"));
    QVERIFY(w.Results->KnownReach->text().startsWith(
        "Known with proper nouns and supplementary lists: "));
    QVERIFY(w.Results->Chart->height() >= w.Results->Chart->minimumHeight());
    QTRY_VERIFY(w.Results->Chart->parentWidget()->height() >= w.Results->Chart->height());
    if (qEnvironmentVariableIsSet("KESTROM_SCREENSHOT")) {
      QVERIFY(w.grab().save(qEnvironmentVariable("KESTROM_SCREENSHOT")));
    }
  }

  // A run over two long texts, with counts of seven digits, after a third text was taken out of
  // the list with the Delete key: the list, the table of the texts and the chart hold the two,
  // and every figure of the summary shows whole. With KESTROM_LARGE_SCREENSHOT set, the window
  // is saved there as a picture (tools/screenshot-window).
  void largeRunAfterARemovalFillsTheView() {
    const std::string examples = std::string(KESTROM_EXAMPLES) + "/texts/";
    const std::string all = readall(examples + "ca01.txt") + readall(examples + "cb01.txt") +
                            readall(examples + "cf01.txt") + readall(examples + "cn01.txt");
    const std::string two = readall(examples + "ca01.txt") + readall(examples + "cn01.txt");
    const QString folder = dir_.path() + "/large";
    QVERIFY(QDir().mkpath(folder));
    std::string harbour, ledger;
    for (int i = 0; i < 120; ++i) harbour += all;
    for (int i = 0; i < 200; ++i) ledger += two;
    const QStringList texts{folder + "/harbour-log.txt", folder + "/draft.txt",
                            folder + "/mill-ledger.txt"};
    writeall(texts[0].toStdString(), harbour);
    writeall(texts[1].toStdString(), "A draft.\n");
    writeall(texts[2].toStdString(), ledger);
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.width() + 360, w.height() + 210);
    w.windowsettings().progdir = std::string(KESTROM_MACHINE_LISTS) + "/";
    w.openanswer = texts;
    w.Open1Click();
    w.ListFiles->setTextCursor(QTextCursor(w.ListFiles->document()->findBlockByNumber(1)));
    w.ListFiles->setFocus();
    QTest::keyClick(w.ListFiles, Qt::Key_Delete);
    QCOMPARE(w.ListFiles->lines(), (QStringList{texts[0], texts[2]}));
    w.saveanswer = folder + "/large.txt";
    w.Save1Click();
    QTest::mouseClick(w.Process_files, Qt::LeftButton);
    waitforrun(w.Worker, 120000);
    QVERIFY2(w.shown.isEmpty(), qPrintable(w.shown.join(" | ")));
    QCOMPARE(w.Results->Caption->text(), QString("Results in large_kestrom.txt (2 texts)"));
    const QTableWidget* summary = w.Results->Summary;
    QVERIFY2(summary->item(0, 1)->text().size() >= 7, qPrintable(summary->item(0, 1)->text()));
    for (int c = 1; c < summary->columnCount(); ++c)
      QVERIFY(summary->columnWidth(c) >=
              static_cast<const QAbstractItemView*>(summary)->sizeHintForColumn(c));
    const auto& bars = w.Results->Chart->bars();
    QCOMPARE(bars.size(), std::size_t{3});
    QCOMPARE(bars[0].label, QString("harbour-log.txt"));
    QCOMPARE(bars[1].label, QString("mill-ledger.txt"));
    if (qEnvironmentVariableIsSet("KESTROM_LARGE_SCREENSHOT")) {
      QTest::qWait(50);
      QVERIFY(w.grab().save(qEnvironmentVariable("KESTROM_LARGE_SCREENSHOT")));
    }
  }

  void moveCopyDialog() {
    ScriptedScreen w;
    w.windowsettings().progdir = QDir::currentPath().toStdString() + "/";
    writeall("BASEWRD1.txt", "cat 0\r\ndog 5\r\n");
    kestrom::TFormCopyHeadwords dialog(w.context().screen, w.context().log,
                                       w.windowsettings().progdir, &w);
    QCOMPARE(dialog.windowTitle(), QString("Move/Copy Basewords"));
    QCOMPARE(dialog.FileCopyFrom->text(), QString("basewrd1"));
    QCOMPARE(dialog.FileCopyTo->text(), QString("basewrd4"));
    QVERIFY(dialog.equal_to->isChecked());
    QCOMPARE(dialog.FilterNum->text(), QString("0"));
    QVERIFY(dialog.appendtofile->isChecked() && !dialog.Copy_Words->isChecked());
    // A number that is no count is refused with a message; the dialog stays open to mend it.
    dialog.FilterNum->setText("99999999999");
    dialog.CopyOKClick();
    QVERIFY(w.shown.last().contains("\"99999999999\" is not a count"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(readall("BASEWRD1.txt"), std::string("cat 0\r\ndog 5\r\n"));
    QVERIFY(!QFile::exists("basewrd4.txt"));
    dialog.FilterNum->setText("0");
    w.answers = {false, true};  // Cancel the first OK, which changes nothing; go on with the second
    dialog.CopyOKClick();
    QCOMPARE(readall("BASEWRD1.txt"), std::string("cat 0\r\ndog 5\r\n"));
    QVERIFY(!QFile::exists("basewrd4.txt"));
    dialog.CopyOKClick();
    QVERIFY(w.shown.last().contains("Move 1 of 2 families from"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(readall("basewrd4.txt"), std::string("cat 0\r\n"));
    QCOMPARE(readall("BASEWRD1.txt"), std::string("dog 5\r\n"));
    QVERIFY(w.Progress->toPlainText().contains("Wrote 1 families out of 2 to file"));
  }

  // The dialog says which count its settings compare, as they change.
  void moveCopyDialogSaysWhichCountItCompares() {
    ScriptedScreen w;
    kestrom::TFormCopyHeadwords dialog(w.context().screen, w.context().log,
                                       QDir::currentPath().toStdString() + "/", &w);
    const struct {
      bool totals;
      QRadioButton* test;
      const char* number;
      QString says;
    } cases[] = {
        {false, dialog.equal_to, "0",
         "A family goes when one of its words, the headword or a member, has a count equal to 0"},
        {true, dialog.greater_than, "9",
         "A family goes when its total, the counts of its headword and members added, is "
         "greater than 9"},
        {false, dialog.less_than, "5",
         "A family goes when one of its words, the headword or a member, has a count less "
         "than 5"},
    };
    for (const auto& c : cases) {
      dialog.usefamilytotal->setChecked(c.totals);
      c.test->setChecked(true);
      dialog.FilterNum->setText(c.number);
      QCOMPARE(dialog.comparedlabel->text(), c.says);
    }
    QVERIFY(dialog.usefamilytotal->toolTip().contains("each family's total"));
  }

  void headwordDialog() {
    ScriptedScreen w;
    w.windowsettings().progdir = QDir::currentPath().toStdString() + "/";
    writeall("BASEWRD1.txt", "ice cream 12\r\n\tices 1\r\n");
    kestrom::TMakeHeadWord dialog(w.context().screen, w.context().log, w.windowsettings().progdir,
                                  &w);
    QCOMPARE(dialog.windowTitle(), QString("Make Headword List"));
    QCOMPARE(dialog.FileCopyTo->text(), QString("headwords"));
    w.answers = {true};
    dialog.CopyOKClick();
    QVERIFY(w.shown.last().contains("Append 1 headwords of"));
    QCOMPARE(readall("headwords.txt"), std::string("ICE CREAM\r\n"));
  }

  void windowStaysOpenDuringARun() {
    ScriptedScreen w;
    w.show();
    bool openwhileasked = false;
    w.onquestion = [&w, &openwhileasked] {
      w.close();
      openwhileasked = w.isVisible();
    };
    w.Process_filesClick();  // no input files: says so in a box
    waitforrun(w.Worker);
    QVERIFY(!w.shown.isEmpty());
    QVERIFY(openwhileasked);
    w.Exit1Click();
    QVERIFY(!w.isVisible());
  }

  // A long run goes on a worker thread: the window keeps painting and its event loop turning,
  // the progress bar moves, the controls that would change the run are disabled. Cancel, or
  // closing the window with a yes to its question, stops the run at its next chunk: the earlier
  // results file is as it was, and the window is ready again.
  void longRunPaintsMovesItsBarAndStops_data() {
    QTest::addColumn<bool>("byclosing");
    QTest::newRow("Cancel") << false;
    QTest::newRow("closing the window") << true;
  }
  void longRunPaintsMovesItsBarAndStops() {
    QFETCH(bool, byclosing);
    const QString folder = copythree(dir_.path() + "/long-" + QTest::currentDataTag());
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "the cat sat on the mat\r\n";
    writeall((folder + "/long.txt").toStdString(), text);
    ScriptedScreen w;
    setupthree(w, folder);
    w.setinputlines({(folder + "/long.txt").toStdString()});
    const std::string results = (folder + "/three_kestrom.txt").toStdString();
    writeall(results, "earlier results\r\n");
    // Each chunk of words takes a while, as in a text of many megabytes.
    w.Worker->chunkhook = [](int, std::int64_t) { QThread::msleep(25); };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QProgressBar* bar = w.Worker->bar();
    int paints = 0;
    EventCounter painted(bar, QEvent::Paint, paints);
    int ticks = 0;
    QSet<int> values;
    QTimer timer;
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, [&] {
      ++ticks;
      values << bar->value();
    });
    timer.start();

    w.Process_filesClick();
    QVERIFY(w.Worker->running());
    QCOMPARE(w.Process_files->text(), QString("Cancel"));
    QVERIFY(bar->isVisible());
    for (QWidget* frozen : std::initializer_list<QWidget*>{
             w.ListFiles, w.checkbox(TOption::kForms), w.checkbox(TOption::kBatchFiles),
             w.BaseWrdNum, w.NamesKnown, w.ChooseSupplements})
      QVERIFY(!frozen->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(values.size() >= 3, 20000);  // 0 and two steps on
    QVERIFY(w.Worker->running());
    QVERIFY(ticks > 2);
    QVERIFY(paints > 0);
    if (byclosing) {
      w.answers = {true};
      QVERIFY(w.close());
      QVERIFY(!w.Worker->running());
      QVERIFY(w.shown.last().contains("Cancel the run and close?"));
    } else {
      QTest::mouseClick(w.Process_files, Qt::LeftButton);
      waitforrun(w.Worker);
    }
    timer.stop();
    QVERIFY(*std::max_element(values.begin(), values.end()) < bar->maximum());
    QCOMPARE(readall(results), std::string("earlier results\r\n"));
    QVERIFY(
        w.Progress->toPlainText().contains("Cancelled: the results of this run are not written"));
    QVERIFY(!QFileInfo::exists("temp$$$.dvp") && !QFileInfo::exists("tree.dvp"));
    if (byclosing) return;
    QCOMPARE(w.Process_files->text(), QString("Process Files"));
    QCOMPARE(w.Process_files->shortcut().toString(), QString("Ctrl+R"));
    QVERIFY(w.ListFiles->isEnabled() && w.checkbox(TOption::kForms)->isEnabled());
    QVERIFY(!w.checkbox(TOption::kZeroBaseWords)->isEnabled());  // as before the run
    QVERIFY(!bar->isVisible());
    // Ready for the next press, which runs to its end.
    w.Worker->chunkhook = nullptr;
    w.Process_filesClick();
    waitforrun(w.Worker);
    QVERIFY(readall(results).find(" ...Finished") != std::string::npos);
  }

  // A question of the run (a marked copy that exists) is a message box of the window, answered
  // there while the worker waits for it.
  void runQuestionIsAnsweredInTheWindow() {
    const QString folder = copythree(dir_.path() + "/question");
    kestrom::Tmain_screen w;
    w.windowsettings().progdir = folder.toStdString() + "/";
    w.setinputlines({(folder + "/a.txt").toStdString()});
    QVERIFY(kestrom::chooseresultsname(w.context().settings, w.context().screen,
                                       (folder + "/three.txt").toStdString()));
    w.setoption(TOption::kMarkTexts, true);
    const std::string marked = (folder + "/a.mrk").toStdString();
    writeall(marked, "old marks\r\n");
    w.show();
    QString asked;
    bool workerwaited = false;
    QWidget* parent = nullptr;
    std::function<void()> look = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        QTimer::singleShot(5, &w, look);
        return;
      }
      asked = box->text();
      parent = box->parentWidget();
      workerwaited = w.Worker->running();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
    QTimer::singleShot(0, &w, look);
    w.Process_filesClick();
    waitforrun(w.Worker);
    QCOMPARE(asked, "File " + folder + "/a.mrk exists. Overwrite?");
    QCOMPARE(parent, &w);
    QVERIFY(workerwaited);
    QVERIFY(readall(marked) != "old marks\r\n");
    QVERIFY(QFileInfo::exists(folder + "/three_kestrom.txt"));
  }

  // The folder chosen in the dialog is shown, remembered for the next window, and the one the run
  // reads its base word files from; a folder without BASEWRD1.txt is said at once.
  void baseWordFolderIsChosenRememberedAndUsed() {
    QSettings("kestrom", "kestrom").remove("baseWordFolder");
    const QString lists = copythree(dir_.path() + "/lists");
    const QString empty = dir_.path() + "/no-lists";
    QVERIFY(QDir().mkpath(empty));
    {
      ScriptedScreen w;
      w.folderanswer = empty;
      w.BaseWordFolder1Click();
      QCOMPARE(w.basewordfolder(), empty);
      QCOMPARE(w.Progress->toPlainText(),
               "No BASEWRD1.txt in " + empty +
                   ": File > Base Word Folder... chooses the folder of the lists");
      w.folderanswer = lists;
      w.BaseWordFolder1Click();
      w.folderanswer.clear();
      w.BaseWordFolder1Click();  // cancelled
      QCOMPARE(w.basewordfolder(), lists);
      QCOMPARE(w.BaseFolder->toolTip(), lists);
      // The line about the folder without lists names the one with them instead.
      QCOMPARE(w.Progress->toPlainText(), "Base word files: " + lists);
    }
    QCOMPARE(kestrom::rememberedbasewordfolder(), lists);

    ScriptedScreen next;
    next.show();
    QCOMPARE(next.basewordfolder(), lists);
    QVERIFY(next.BaseFolder->text().contains("Base word folder: "));
    QCOMPARE(next.windowsettings().progdir, lists.toStdString() + "/");
    next.setinputlines({(lists + "/a.txt").toStdString(), (lists + "/b.txt").toStdString()});
    next.saveanswer = dir_.path() + "/folder.txt";
    next.answers = {true};
    next.Save1Click();
    next.Process_filesClick();
    waitforrun(next.Worker);
    QVERIFY2(next.Progress->toPlainText().contains("Reading: " + lists + "/BASEWRD1.txt"),
             qPrintable(next.Progress->toPlainText()));
    QVERIFY(readall((dir_.path() + "/folder_kestrom.txt").toStdString()).find("three ") !=
            std::string::npos);
    QSettings("kestrom", "kestrom").remove("baseWordFolder");
  }

  // The line that says a folder holds no BASEWRD1.txt gives way once there are lists to read: to
  // the set or folder chosen next, or to the run that finds the lists put into the folder since.
  void missingListsLineGivesWay() {
    const QString sets = writelistsets(dir_.path() + "/giveway-sets");
    const ListsEnvironment environment(sets);
    const QString empty = dir_.path() + "/giveway";
    QVERIFY(QDir().mkpath(empty));
    const QString missing = "No BASEWRD1.txt in " + empty +
                            ": File > Base Word Folder... chooses the folder of the lists";
    ScriptedScreen w;
    w.folderanswer = empty;
    w.BaseWordFolder1Click();
    QCOMPARE(w.Progress->toPlainText(), missing);
    listsetentry(w, "Tiny Two (tiny)")->trigger();
    QCOMPARE(w.Progress->toPlainText(), QString("Base word files: the list set tiny"));
    listsetentry(w, "Folder")->trigger();  // back to the folder, said anew
    const QString set = "Base word files: the list set tiny\n";
    QCOMPARE(w.Progress->toPlainText(), set + missing);

    copythree(empty);
    w.setinputlines({(empty + "/a.txt").toStdString(), (empty + "/b.txt").toStdString()});
    w.saveanswer = empty + "/giveway.txt";
    w.answers = {true};
    w.Save1Click();
    w.Process_filesClick();
    waitforrun(w.Worker);
    const QString memo = w.Progress->toPlainText();
    QVERIFY2(memo.startsWith(set + "Base word files: " + empty + "\n"), qPrintable(memo));
    QVERIFY(!memo.contains("No BASEWRD1.txt"));
    QVERIFY(memo.contains("...Finished"));
    QSettings settings("kestrom", "kestrom");
    settings.remove("baseWordFolder");
    settings.remove("listSet");
  }

  // File > List Set offers every set found and the folder. A set chosen gives the window its
  // folder, its number of lists and its supplementary lists, and is remembered; one that cannot
  // be read says why and changes nothing; the folder entry goes back to the folder, dropping the
  // set's supplementary lists.
  void listSetIsChosenRememberedAndLeft() {
    QSettings("kestrom", "kestrom").remove("baseWordFolder");
    const QString sets = writelistsets(dir_.path() + "/sets");
    const ListsEnvironment environment(sets);
    const QString tiny = sets + "/tiny";
    const QStringList names{tiny + "/names.txt"};
    const QString folder = "Folder: " + QDir::currentPath();
    {
      ScriptedScreen w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QStringList offered;
      for (QAction* action : w.ListSetMenu->actions())
        if (action->data().toString().startsWith(sets)) offered << action->text();
      QCOMPARE(offered, (QStringList{"broken (cannot be read)", "Tiny Default (open-25)",
                                     "Tiny Two (tiny)"}));
      QCOMPARE(w.ListSetMenu->actions().last()->text(), folder);
      QCOMPARE(tickedlistsets(w), QStringList{folder});
      QVERIFY(!w.listset());

      listsetentry(w, "Tiny Two (tiny)")->trigger();
      QCOMPARE(w.basewordfolder(), tiny);
      QCOMPARE(w.BaseWrdNum->value(), 2);
      QCOMPARE(w.windowsettings().basefilecount, 2);
      QCOMPARE(w.supplementarylists(), names);
      QCOMPARE(w.Supplements->text(), QString("Supplementary lists: names"));
      QCOMPARE(w.BaseFolder->text(), QString("List set: Tiny Two (tiny), 2 lists, CC0"));
      QCOMPARE(tickedlistsets(w), QStringList{"Tiny Two (tiny)"});
      QVERIFY(w.Progress->toPlainText().isEmpty());

      listsetentry(w, "broken (cannot be read)")->trigger();
      QCOMPARE(w.Progress->toPlainText(), "list set broken: " + sets +
                                              "/broken/BASEWRD1.txt: named in set.json but not "
                                              "there");
      QCOMPARE(w.basewordfolder(), tiny);
      QCOMPARE(tickedlistsets(w), QStringList{"Tiny Two (tiny)"});
      w.ClearSupplements->click();
    }
    QCOMPARE(QSettings("kestrom", "kestrom").value("listSet").toString(), QString("tiny"));
    {
      // The set comes back, without the lists cleared; chosen again, it brings them back.
      ScriptedScreen next;
      next.show();
      QVERIFY(QTest::qWaitForWindowExposed(&next));
      QCOMPARE(next.basewordfolder(), tiny);
      QCOMPARE(next.BaseWrdNum->value(), 2);
      QCOMPARE(next.supplementarylists(), QStringList{});
      QCOMPARE(tickedlistsets(next), QStringList{"Tiny Two (tiny)"});
      listsetentry(next, "Tiny Two (tiny)")->trigger();
      QCOMPARE(next.supplementarylists(), names);
      writeall((dir_.path() + "/set-text.txt").toStdString(), "Cats and a dog met Okafor.\r\n");
      next.setinputlines({(dir_.path() + "/set-text.txt").toStdString()});
      next.saveanswer = dir_.path() + "/set-text.txt";
      next.answers = {true};
      next.Save1Click();
      next.Process_filesClick();
      waitforrun(next.Worker);
      for (const QString& read : {tiny + "/BASEWRD2.txt", tiny + "/names.txt"})
        QVERIFY2(next.Progress->toPlainText().contains("Reading: " + read),
                 qPrintable(next.Progress->toPlainText()));
      QVERIFY(!next.Progress->toPlainText().contains("BASEWRD3"));

      listsetentry(next, "Folder")->trigger();
      QCOMPARE(next.basewordfolder(), QDir::currentPath());
      QCOMPARE(next.BaseWrdNum->value(), 3);
      QCOMPARE(next.supplementarylists(), QStringList{});
      QVERIFY(next.BaseFolder->text().startsWith("Base word folder: "));
      QCOMPARE(tickedlistsets(next), QStringList{folder});
    }
    ScriptedScreen last;
    QCOMPARE(last.basewordfolder(), QDir::currentPath());
    QVERIFY(!last.listset());
    QCOMPARE(last.supplementarylists(), QStringList{});
    QCOMPARE(tickedlistsets(last), QStringList{folder});
  }

  // What a window starts with: the set or folder chosen last, the start-up directory when it
  // holds lists, and otherwise the default set, which the memo names. A set chosen last that is
  // gone or broken is said, and the window starts as if nothing had been chosen.
  void listSetAtStart_data() {
    QTest::addColumn<QString>("startup");
    QTest::addColumn<QVariant>("rememberedset");
    QTest::addColumn<QString>("rememberedfolder");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("lists");
    QTest::addColumn<QString>("memo");
    const QString fallback =
        "Base word files: the default list set, open-25 (File > List Set chooses another)";
    QTest::newRow("home folder") << "empty" << QVariant() << ""
                                 << "sets/open-25" << 4 << fallback;
    QTest::newRow("start-up with lists") << "lists" << QVariant() << ""
                                         << "lists" << 3 << "";
    QTest::newRow("folder chosen last") << "empty" << QVariant("") << "lists"
                                        << "lists" << 3 << "";
    QTest::newRow("folder remembered") << "empty" << QVariant() << "lists"
                                       << "lists" << 3 << "";
    QTest::newRow("set chosen last") << "lists" << QVariant("tiny") << ""
                                     << "sets/tiny" << 2 << "";
    QTest::newRow("set chosen last is gone")
        << "empty" << QVariant("gone") << ""
        << "sets/open-25" << 4
        << "List set gone is not installed: File > List Set chooses another\n" + fallback;
    QTest::newRow("set chosen last is broken")
        << "lists" << QVariant("broken") << ""
        << "lists" << 3
        << "list set broken: ROOT/sets/broken/BASEWRD1.txt: named in set.json but not there";
  }
  void listSetAtStart() {
    QFETCH(QString, startup);
    QFETCH(QVariant, rememberedset);
    QFETCH(QString, rememberedfolder);
    QFETCH(QString, taken);
    QFETCH(int, lists);
    QFETCH(QString, memo);
    const QString root = dir_.path() + "/start-sets";
    const ListsEnvironment environment(writelistsets(root + "/sets"));
    copythree(root + "/lists");
    QDir().mkpath(root + "/empty");
    QSettings settings("kestrom", "kestrom");
    settings.remove("baseWordFolder");
    if (rememberedset.isValid()) settings.setValue("listSet", rememberedset);
    if (!rememberedfolder.isEmpty())
      settings.setValue("baseWordFolder", root + "/" + rememberedfolder);
    settings.sync();
    QDir::setCurrent(root + "/" + startup);
    ScriptedScreen w;
    QDir::setCurrent(dir_.path());
    settings.remove("baseWordFolder");
    QCOMPARE(w.basewordfolder(), root + "/" + taken);
    QCOMPARE(w.BaseWrdNum->value(), lists);
    QCOMPARE(w.listset().has_value(), taken.startsWith("sets/"));
    QCOMPARE(w.Progress->toPlainText(), QString(memo).replace("ROOT", root));
  }

  // A set cannot be turned against the window's user: a manifest that is a FIFO does not hold
  // up the start, a title's control characters reach no label escaped, and the update after a
  // run leaves the set as it is, with a message box that says how to copy it.
  void listSetCannotBeTurnedAgainstTheUser() {
    const QString root = dir_.path() + "/hostile-sets";
    writelistset(root, "open-25", "Tiny\\u001b]0;owned\\u0007 Default", 1);
    QDir().mkpath(root + "/fifo");
    QVERIFY(::mkfifo(QFile::encodeName(root + "/fifo/set.json").constData(), 0600) == 0);
    const ListsEnvironment environment(root);
    QSettings settings("kestrom", "kestrom");
    settings.remove("baseWordFolder");
    settings.setValue("listSet", "fifo");
    settings.sync();
    const QString empty = dir_.path() + "/hostile-start";
    QDir().mkpath(empty);
    QDir::setCurrent(empty);
    ScriptedScreen w;
    QDir::setCurrent(dir_.path());
    QVERIFY(w.listset());
    QCOMPARE(w.listset()->name, std::string("open-25"));
    const QString memo = w.Progress->toPlainText();
    QVERIFY2(memo.startsWith("list set fifo: " + root + "/fifo/set.json: not a regular file\n"),
             qPrintable(memo));
    for (const QString& text : {w.BaseFolder->text(), w.BaseFolder->toolTip(),
                                listsetentry(w, "fifo (cannot be read)")->text()})
      QVERIFY2(!text.contains(QChar(0x1b)) && !text.contains(QChar(7)), qPrintable(text));
    QVERIFY(w.BaseFolder->toolTip().startsWith("Tiny\\x1B]0;owned\\x07 Default\n"));

    const std::string list = (root + "/open-25/BASEWRD1.txt").toStdString();
    const std::string before = readall(list);
    copythree(empty);
    w.setinputlines({(empty + "/a.txt").toStdString()});
    w.saveanswer = empty + "/hostile.txt";
    w.answers = {true};
    w.Save1Click();
    w.checkbox(TOption::kUpdateBaseWords)->setChecked(true);
    w.Process_filesClick();
    waitforrun(w.Worker);
    QCOMPARE(w.shown.size(), 1);
    QCOMPARE(w.shown[0], QString("open-25 is a list set, which commands do not change; make an "
                                 "editable copy with: kestrom lists copy open-25 FOLDER"));
    QCOMPARE(readall(list), before);
    QVERIFY(!QFile::exists(empty + "/hostile.txt"));
    settings.remove("listSet");
  }

  // A set's class file cuts the words of the window's runs against it, unless the start-up
  // folder has a kestrom.txt of its own.
  void setClassFileCutsTheWords_data() {
    QTest::addColumn<bool>("own");
    QTest::addColumn<int>("words");  // the text's, well-known one word or two
    QTest::newRow("the set's") << false << 4;
    QTest::newRow("the folder's own") << true << 3;
  }
  void setClassFileCutsTheWords() {
    QFETCH(bool, own);
    QFETCH(int, words);
    const QString root = dir_.path() + "/class-sets";
    writelistset(root, "hyphen", "Hyphen", 1);
    std::string letters;  // A-Z start words, and a hyphen, named nowhere, parts them
    for (char c = 'A'; c <= 'Z'; ++c) letters += std::string(1, c) + " 2\r\n";
    writeall((root + "/hyphen/kestrom.txt").toStdString(), letters);
    writeall((root + "/hyphen/set.json").toStdString(),
             R"({"name": "hyphen", "title": "Hyphen", "licence": "CC0", "classes": "kestrom.txt",)"
             R"( "lists": [{"file": "BASEWRD1.txt"}]})");
    const ListsEnvironment environment(root);
    QSettings settings("kestrom", "kestrom");
    settings.remove("baseWordFolder");
    settings.setValue("listSet", "hyphen");
    settings.sync();
    const QString start = dir_.path() + "/class-start-" + QString::number(own);
    QDir().mkpath(start);
    writeall((start + "/a.txt").toStdString(), "The well-known cat.\r\n");
    QFile::remove(start + "/kestrom.txt");
    if (own) writeall((start + "/kestrom.txt").toStdString(), letters + "- 1\r\n");
    QDir::setCurrent(start);
    ScriptedScreen w;
    QDir::setCurrent(dir_.path());
    QVERIFY(w.listset());
    QCOMPARE(w.listset()->name, std::string("hyphen"));
    w.setinputlines({(start + "/a.txt").toStdString()});
    w.saveanswer = start + "/class.txt";
    w.answers = {true};
    w.Save1Click();
    w.Process_filesClick();
    waitforrun(w.Worker);
    settings.remove("listSet");
    const std::string results = readall((start + "/class_kestrom.txt").toStdString());
    QVERIFY2(
        results.find("Number of words: " + std::to_string(words) + "\r\n") != std::string::npos,
        results.c_str());
    QCOMPARE(w.Progress->toPlainText().contains("Class file: "), !own);
  }

  // Started away from any lists, the window takes the graded set the build installs and ticks it in
  // File > List Set, beside the other sets installed. With KESTROM_LIST_SET_SCREENSHOT set, the
  // window with the menu open is saved there as a picture (tools/screenshot-window).
  void installedSetsInTheMenu() {
    qunsetenv("KESTROM_LISTS");
    QSettings("kestrom", "kestrom").remove("baseWordFolder");
    const QString empty = dir_.path() + "/installed-sets";
    QDir().mkpath(empty);
    QDir::setCurrent(empty);
    ScriptedScreen w;
    QDir::setCurrent(dir_.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString graded = "Open word families, 25 x 1000 (open-25)";
    QVERIFY(w.listset());
    QCOMPARE(w.listset()->name, std::string("open-25"));
    QCOMPARE(w.BaseWrdNum->value(), 25);
    QCOMPARE(w.Progress->toPlainText(),
             QString("Base word files: the default list set, open-25 (File > List Set chooses "
                     "another)"));
    QCOMPARE(w.BaseFolder->toolTip().section('\n', 2),
             QString::fromStdString(w.listset()->attribution));
    QCOMPARE(tickedlistsets(w), QStringList{graded});
    QVERIFY(listsetentry(w, "New General Service List and New Academic Word List (ngsl)"));
    QMenu* file = w.menuBar()->actions().first()->menu();
    w.menuBar()->setActiveAction(file->menuAction());
    QTRY_VERIFY(file->isVisible());
    file->setActiveAction(w.ListSetMenu->menuAction());
    QTRY_VERIFY(w.ListSetMenu->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(w.ListSetMenu));
    QCOMPARE(tickedlistsets(w), QStringList{graded});  // filled again as it opened
    if (qEnvironmentVariableIsSet("KESTROM_LIST_SET_SCREENSHOT")) {
      // The menus painted on the screen now, as the picture is taken from the screen.
      file->repaint();
      w.ListSetMenu->repaint();
      const QRect shot =
          w.frameGeometry().united(file->geometry()).united(w.ListSetMenu->geometry());
      QVERIFY(w.screen()
                  ->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
                  .save(qEnvironmentVariable("KESTROM_LIST_SET_SCREENSHOT")));
    }
  }

  // The folder a window starts with: the remembered one while it exists, then the start-up
  // directory, or the installed examples when only they hold lists.
  void startFolder_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("startup");
    QTest::addColumn<QString>("examples");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("remembered") << "empty"
                                << "lists"
                                << "examples"
                                << "empty";
    QTest::newRow("remembered gone") << "gone"
                                     << "lists"
                                     << "examples"
                                     << "lists";
    QTest::newRow("start-up with lists") << ""
                                         << "lists"
                                         << "examples"
                                         << "lists";
    QTest::newRow("home folder") << ""
                                 << "empty"
                                 << "examples"
                                 << "examples";
    QTest::newRow("no examples installed") << ""
                                           << "empty"
                                           << "gone"
                                           << "empty";
  }
  void startFolder() {
    QFETCH(QString, remembered);
    QFETCH(QString, startup);
    QFETCH(QString, examples);
    QFETCH(QString, chosen);
    const QString root = dir_.path() + "/start/";
    copythree(root + "lists");
    copythree(root + "examples");
    QDir().mkpath(root + "empty");
    const auto at = [&root](const QString& name) { return name.isEmpty() ? name : root + name; };
    QCOMPARE(kestrom::startbasewordfolder(at(remembered), at(startup), at(examples)), at(chosen));
  }

  void windowGrowsWithTheLists() {
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize start = w.size();
    QCOMPARE(w.minimumSize(), start);
    checkeverycontrolshown(w);
    const QSize list = w.ListFiles->size();
    const QSize memo = w.Progress->size();
    const int results = w.Results->height();
    w.resize(start * 2);
    QTRY_COMPARE(w.ListFiles->height() > list.height(), true);
    checkeverycontrolshown(w);
    QVERIFY(w.ListFiles->width() > list.width() && w.ListFiles->height() > list.height());
    QVERIFY(w.Progress->width() > memo.width() && w.Progress->height() > memo.height());
    QVERIFY(w.Progress->height() - memo.height() > start.height() / 3);
    QVERIFY(w.Results->height() >= results);
    QCOMPARE(w.Process_files->size(), QSize(125, w.Process_files->height()));
  }

  void progressFollowsNewLinesUnlessScrolledUp() {
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 200; ++i) w.addprogressline("line " + std::to_string(i));
    QScrollBar* bar = w.Progress->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(10);
    const int added = w.addprogressline("more");
    w.replaceprogressline(added, "more, and more");
    QCOMPARE(bar->value(), 10);
    bar->setValue(bar->maximum());
    w.addprogressline("last");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(w.Progress->toPlainText().endsWith("more, and more\nlast"));
  }

  // The progress box shows the start of its lines: when it opens on a long line, after a long
  // line is added or continued (also while the window is hidden), after a run over texts in a
  // folder of a long name, and when the window is resized or keys move through the box.
  void progressShowsTheStartOfItsLines() {
    const QString deep = dir_.path() + "/" + QString(120, 'd');
    const QString folder = copythree(deep + "/left");
    {
      QDir::setCurrent(deep);
      ScriptedScreen started;  // away from any lists: the default set, said in a long line
      QDir::setCurrent(dir_.path());
      started.show();
      QVERIFY(QTest::qWaitForWindowExposed(&started));
      QVERIFY(started.Progress->horizontalScrollBar()->maximum() > 0);
      QCOMPARE(started.Progress->horizontalScrollBar()->value(), 0);
    }
    ScriptedScreen w;
    w.folderanswer = deep;
    w.BaseWordFolder1Click();  // a folder without lists, which a long line says
    QSettings("kestrom", "kestrom").remove("baseWordFolder");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QScrollBar* across = w.Progress->horizontalScrollBar();
    QVERIFY(across->maximum() > 0);
    QCOMPARE(across->value(), 0);

    const int line = w.addprogressline("Reading:");
    w.replaceprogressline(line, "Reading: " + std::string(300, 'x'));
    QCOMPARE(across->value(), 0);
    w.addprogressline(std::string(300, 'y'));
    QCOMPARE(across->value(), 0);

    setupthree(w, folder);
    w.Process_filesClick();
    waitforrun(w.Worker);
    QVERIFY(w.Progress->toPlainText().contains("...Finished"));
    QCOMPARE(across->value(), 0);

    const int last = w.addprogressline("Writing:");
    w.replaceprogressline(last, "Writing: " + std::string(300, 'z'));
    w.hide();
    w.addprogressline(std::string(300, 'w'));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(across->value(), 0);
    w.resize(w.width() + 50, w.height());
    QCOMPARE(across->value(), 0);
    w.Progress->setFocus();
    QTest::keyClick(w.Progress, Qt::Key_Up);
    QTest::keyClick(w.Progress, Qt::Key_Down);
    QCOMPARE(across->value(), 0);
  }

  void shortcuts() {
    ScriptedScreen w;
    const QMap<QString, QString> keys = menushortcuts(w);
    QCOMPARE(keys["&Open"], QString("Ctrl+O"));
    QCOMPARE(keys["&Save"], QString("Ctrl+S"));
    QCOMPARE(keys["&Exit"], QString("Ctrl+Q"));
    QCOMPARE(keys["Help"], QString("F1"));
    QCOMPARE(w.Process_files->shortcut().toString(), QString("Ctrl+R"));
    // A shortcut pressed in the window does what its menu item does.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.openanswer = {"/d/by-key.txt"};
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.ListFiles->toPlainText(), QString("/d/by-key.txt"));
  }

  void helpOpensItsTopic() {
    ScriptedScreen w;
    w.Help1Click();
    auto* help = w.findChild<common::HelpWindow*>(common::kHelpTopic);
    QVERIFY(help != nullptr);
    QVERIFY(help->html().contains("Number of Baseword Files"));
    QVERIFY(help->html().contains("KESTROM_LISTS"));
    // It opens with what the program is for, the window's title.
    QVERIFY(kestrom::helppage().startsWith("<h2>" + w.windowTitle() + "</h2>"));
    for (const char* caption : {"Remove", "Clear", "Open HTML Report", "Process Files"})
      QVERIFY2(help->html().contains(caption), caption);
  }
};

QTEST_MAIN(KestromWindowTest)
#include "kestrom_window_test.moc"
