// The words main window, driven as a user would, under the offscreen platform.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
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
#include "common/gui/text_input.h"
#include "drop_support.h"
#include "encoding_menu_support.h"
#include "input_list_support.h"
#include "menu_shortcuts.h"
#include "run_support.h"
#include "words/gui/help_page.h"
#include "words/gui/main_screen.h"

namespace {

// The window with its file dialogs answered by the test.
class ScriptedDialogs : public words::TForm1 {
 public:
  // What the Open dialog would return, in that order. An empty list stands for a cancelled dialog,
  // as openAddsTheSelectionInItsOrder uses it.
  QStringList openanswer;
  QString saveanswer;

 protected:
  // Both choosers return at once, so Open1Click and Save1Click run straight through and no file
  // dialog waits for a user. Message boxes stay real in this class, so a test that uses it alone
  // has to avoid questions or have a BoxAnswerer ready.
  QStringList chooseinputfiles() override { return openanswer; }
  QString chooseresultsfile() override { return saveanswer; }
};

// ... and its message boxes too.
class ScriptedScreen : public ScriptedDialogs {
 public:
  // Replies for OK/Cancel questions, taken from the front. Once the queue is empty such a question
  // counts as cancelled, so a test that expects OK has to queue true first.
  std::deque<bool> answers;
  QStringList shown;                 // texts of the message boxes
  std::function<void()> onquestion;  // runs inside every message box

  // Notes the text before anything else, so a test sees a question whatever reply it gets. The
  // hook runs next, while the caller still waits for the reply. A box with a single button takes
  // nothing from answers: OK alone gives true, Cancel alone gives false.
  bool confirm(const std::string& text, words::TButtons buttons) override {
    shown << common::toqt(text);
    if (onquestion) onquestion();
    if (buttons != words::TButtons::kOkCancel) return buttons == words::TButtons::kOk;
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

 protected:
  // Errors go to the same list as questions, so an empty shown proves that neither came up.
  void showerror(const QString& text) override { shown << text; }
};

// Answers the next modal message box with Cancel, or OK when it has no Cancel, noting what it
// showed. Looks again whenever events are processed until a box is up.
class BoxAnswerer {
 public:
  // Has to be built before the call that opens the box: that call does not return until the box is
  // closed, and the pending look runs in the event loop the box itself keeps going.
  BoxAnswerer() { arm(); }

  bool seen = false;
  QString text;
  int buttons = 0;
  QWidget* parent = nullptr;

 private:
  void arm() {
    // guard_ is the timer's context object, so its destruction cancels the pending call, which
    // would otherwise use a dead this.
    QTimer::singleShot(0, &guard_, [this] { look(); });
  }
  // Rearms itself while no message box is up and stops after the first one it answers. A second
  // box in the same test therefore needs a second BoxAnswerer.
  void look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      arm();
      return;
    }
    // The box is read before the click, because the click closes it and lets the code that opened
    // it carry on.
    seen = true;
    text = box->text();
    buttons = static_cast<int>(box->standardButtons());
    parent = box->parentWidget();
    // Cancel goes first, so an OK/Cancel question is declined and the test's files stay as they
    // were. OK serves for boxes that only report something.
    QAbstractButton* answer = box->button(QMessageBox::Cancel);
    if (!answer) answer = box->button(QMessageBox::Ok);
    answer->click();
  }

  QObject guard_;  // drops a pending look when the answerer goes
};

// Binary mode keeps the \r\n line ends, which the tests compare literally. A file that can't be
// opened gives an empty string, not an error.
std::string readall(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read right after. An existing file is replaced. Folders are not created, which is why tests that
// write into subfolders call mkpath first.
void writeall(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Splitting an empty string would give a list with one empty entry. The check makes an empty box
// an empty list, which compares equal to qtlist of no names.
QStringList lines(const QPlainTextEdit* box) {
  return box->toPlainText().isEmpty() ? QStringList() : box->toPlainText().split('\n');
}

// Drops data on widget as the window routes a drag; whether the drop was taken.
bool drop(QWidget* widget, QMimeData* data) { return dragdrop(widget, data).second; }

// Reads the names as UTF-8, so the window's std::string lists can be compared with what its boxes
// show.
QStringList qtlist(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  return list;
}

}  // namespace

// Qt Test calls the private slots by name: initTestCase once at the start, cleanup after each test
// function and after each of its data rows, cleanupTestCase once at the end. A slot ending in
// _data supplies the rows that its namesake fetches with QFETCH. Tests share the folder and the
// settings, so each builds its own window and relies on cleanup for a fresh start.
class WordsWindowTest : public QObject {
  Q_OBJECT

 private:
  // The current folder during the tests, so bare names such as "out.txt" land here. It is removed
  // with its contents when the test object goes.
  QTemporaryDir dir_;
  QTemporaryDir settings_;
  // The folder the program was started in, restored at the end so that the process no longer
  // stands in dir_ when that is deleted.
  QString previous_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Keep the user's own settings out of reach of the windows made here.
    QVERIFY(settings_.isValid());
    // setPath does not affect QSettings objects that already exist, so this has to come before the
    // first window is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  void cleanupTestCase() { QDir::setCurrent(previous_); }
  // Removes plain files directly in the current folder and leaves subfolders alone; tests that
  // write deeper use a folder of their own. The two settings keys outlive a window, and leftovers
  // would show up in the next one: droppedTextsJoinTheList compares the recent texts exactly.
  void cleanup() {
    for (const QString& name : QDir().entryList(QDir::Files)) QFile::remove(name);
    QSettings settings("kestrom", "words");
    settings.remove("recentTexts");
    settings.remove("textFolder");
  }

  // Every control of the form by its name and caption, in its place among the others.
  void controls_data() {
    // The object name, by which controls() finds the widget. An empty leftof or above skips that
    // check, as for Label6, which has nothing to its right.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("leftof");  // the control right of it, on its line
    QTest::addColumn<QString>("above");   // the control under it
    // The control named as the right or lower one need not be the nearest: Label1 is compared with
    // Label6, while ClearFiles is compared with ProgressLabel, which in turn is left of Label6.
    QTest::newRow("Label1") << "Label1"
                            << "Files to process"
                            << "Label6"
                            << "ListFiles";
    QTest::newRow("ListFiles") << "ListFiles"
                               << ""
                               << "Memo1"
                               << "Button3";
    QTest::newRow("Memo1") << "Memo1"
                           << ""
                           << ""
                           << "CSVFormat";
    QTest::newRow("RemoveFiles") << "RemoveFiles"
                                 << "Remove"
                                 << "ClearFiles"
                                 << "ListFiles";
    QTest::newRow("ClearFiles") << "ClearFiles"
                                << "Clear"
                                << "ProgressLabel"
                                << "ListFiles";
    QTest::newRow("ProgressLabel") << "ProgressLabel"
                                   << "Progress"
                                   << "Label6"
                                   << "Memo1";
    QTest::newRow("Label6") << "Label6"
                            << "Version 1.34"
                            << ""
                            << "Memo1";
    QTest::newRow("Button3") << "Button3"
                             << "Process Files"
                             << "Label2"
                             << "TotalsLabel";
    QTest::newRow("Label2") << "Label2"
                            << "File to save results in"
                            << "CSVFormat"
                            << "Label4";
    QTest::newRow("Label4") << "Label4"
                            << ""
                            << ""
                            << "TotalsLabel";
    QTest::newRow("CSVFormat") << "CSVFormat"
                               << "Results in CSV format"
                               << "Label5"
                               << "ResultsView";
    QTest::newRow("Label5") << "Label5"
                            << "Sort"
                            << "CheckBox2"
                            << "ResultsView";
    QTest::newRow("CheckBox2") << "CheckBox2"
                               << "By Frequency"
                               << ""
                               << "CheckBox1";
    QTest::newRow("CheckBox1") << "CheckBox1"
                               << "Alphabetically"
                               << ""
                               << "ResultsView";
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, leftof);
    QFETCH(QString, above);
    words::TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Searches below the central widget, so the menu bar and the status bar are out of reach. The
    // geometries compared below are relative to the parent; that works because the controls are
    // direct children of the central widget.
    const auto find = [&w](const QString& n) { return w.centralWidget()->findChild<QWidget*>(n); };
    QWidget* control = find(name);
    QVERIFY(control != nullptr);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      QCOMPARE(button->text(), caption);
      QVERIFY(button->width() >= button->sizeHint().width());  // a caption is never cut
    }
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) QVERIFY(box->toPlainText().isEmpty());
    if (!leftof.isEmpty()) {
      // QRect::right() is the last pixel inside, x + width - 1, so controls that touch still pass:
      // one at x 10 with width 20 ends at 29, and its neighbour may start at 30. The next check
      // wants the control to reach down at least to its neighbour's top, so that it is beside it
      // and not above it.
      QVERIFY(control->geometry().right() < find(leftof)->x());
      QVERIFY(control->geometry().bottom() >= find(leftof)->y());
    }
    if (!above.isEmpty()) QVERIFY(control->geometry().bottom() < find(above)->y());
  }

  // Twice the size: every control still shown whole, the lists and the memo grown most.
  void windowGrowsWithTheLists() {
    words::TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize start = w.size();
    // The window opens at its smallest size, so the layout checked in controls() is the tightest a
    // user can get.
    QCOMPARE(w.minimumSize(), start);
    const QSize list = w.ListFiles->size();
    const QSize memo = w.Memo1->size();
    const int results = w.ResultsView->height();
    w.resize(start * 2);
    // The layout may follow the resize only when events are processed, so this waits for the new
    // height before anything else is measured.
    QTRY_COMPARE(w.ListFiles->height() > list.height(), true);
    // Direct children only, which leaves out the inner parts of the controls, such as viewports
    // and scroll bars. Those lie inside their owners and would fail the overlap check.
    const QList<QWidget*> controls =
        w.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The fourteen rows of controls_data plus TotalsLabel and ResultsView. A control added to the
    // form has to be counted here and should get a row there.
    QCOMPARE(controls.size(), 16);  // with Remove, Clear and the caption "Progress"
    for (QWidget* control : controls) {
      QVERIFY(control->isVisible());
      QVERIFY2(w.centralWidget()->rect().contains(control->geometry()),
               qPrintable(control->objectName()));
      for (QWidget* other : controls)
        QVERIFY(other == control || !other->geometry().intersects(control->geometry()));
    }
    QVERIFY(w.ListFiles->width() > list.width() && w.Memo1->width() > memo.width());
    // The added height is shared unevenly: the memo has to gain more of it than the results view,
    // which must at least not shrink.
    QVERIFY(w.Memo1->height() - memo.height() > w.ResultsView->height() - results);
    QVERIFY(w.ResultsView->height() >= results);
  }

  void memoFollowsNewLinesUnlessScrolledUp() {
    words::TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 200; ++i) w.addprogressline("line " + std::to_string(i));
    QScrollBar* bar = w.Memo1->verticalScrollBar();
    // Without this the next check would prove nothing: if the lines all fitted, value and maximum
    // would both be 0 and compare equal.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // Away from the bottom, as when a user reads earlier lines. The view has to stay at 10 when a
    // line is added, and to follow again once the bar is back at its maximum.
    bar->setValue(10);
    w.addprogressline("more");
    QCOMPARE(bar->value(), 10);
    bar->setValue(bar->maximum());
    w.addprogressline("last");
    QCOMPARE(bar->value(), bar->maximum());
  }

  void shortcuts() {
    // The scripted dialogs are needed for the key press below, since Ctrl+S opens the Save dialog.
    ScriptedDialogs w;
    const QMap<QString, QString> keys = menushortcuts(w);
    QCOMPARE(keys["&Open"], QString("Ctrl+O"));
    QCOMPARE(keys["&Save"], QString("Ctrl+S"));
    QCOMPARE(keys["&Exit"], QString("Ctrl+Q"));
    QCOMPARE(keys["Help"], QString("F1"));
    QCOMPARE(w.Button3->shortcut().toString(), QString("Ctrl+R"));
    // A shortcut pressed in the window does what its menu item does.
    w.show();
    // Waits for the window to be active and not merely exposed, because shortcuts act only in the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.saveanswer = "by-key.txt";
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    // The name already has its "_result", so the key went through the same naming as the menu
    // item.
    QCOMPARE(QString::fromStdString(w.context().resultsname), QString("by-key_result.txt"));
  }

  void startState() {
    words::TForm1 w;
    QCOMPARE(w.windowTitle(), QString("Talvik: word frequency lists of text files"));
    QVERIFY(w.CheckBox2->isChecked());
    QVERIFY(!w.CheckBox1->isChecked());
    QVERIFY(!w.CSVFormat->isChecked());
    QVERIFY(w.statustext().isEmpty());
    QVERIFY(w.context().inputfiles.empty());
    QVERIFY(w.context().resultsname.empty());
    QCOMPARE(w.context().progdir, std::filesystem::current_path().string() + "/");

    // Flattens the menu bar into one list, with two spaces before the items of a menu, so a single
    // comparison covers texts, order and nesting. It goes one level down: the entries inside Open
    // Recent and Results Encoding are not listed.
    QStringList menu;
    for (QAction* top : w.menuBar()->actions()) {
      menu << top->text();
      if (top->menu())
        for (QAction* item : top->menu()->actions()) menu << "  " + item->text();
    }
    QCOMPARE(menu, QStringList({"&File", "  &Open", "  Open &Recent", "  &Save", "  &Exit",
                                "&Options", "  Results Encoding", "Help"}));
  }

  void openAddsTheSelectionInItsOrder() {
    ScriptedScreen w;
    // Not in alphabetical order, so a sorted list would fail. The files do not exist, and adding
    // them raises no objection: whether a text can be read is found out by the run.
    w.openanswer = {"/d/a.txt", "/d/c.txt", "/d/b.txt"};
    w.Open1Click();
    QCOMPARE(lines(w.ListFiles), w.openanswer);
    QCOMPARE(qtlist(w.context().inputfiles), w.openanswer);

    const QStringList first = w.openanswer;
    // A name already in the list is kept a second time and not dropped as a duplicate.
    w.openanswer = {"/d/a.txt"};
    w.Open1Click();  // added again, after the others
    w.openanswer.clear();
    w.Open1Click();  // cancelled
    QCOMPARE(lines(w.ListFiles), first + QStringList{"/d/a.txt"});
    QCOMPARE(qtlist(w.context().inputfiles), lines(w.ListFiles));
  }

  // Remove, the Delete and Backspace keys and Clear take texts out of "Files to process", and the
  // run reads exactly the texts the list shows: the results file names them, and counts their
  // tokens (text n holds n tokens). Room is made for as many other texts.
  void inputListRemoveAndClear_data() { input_list::addrows(); }
  void inputListRemoveAndClear() {
    // A folder for each data row, since cleanup leaves subfolders in place and a results file from
    // an earlier row would bring up the overwrite question.
    const QString folder = dir_.path() + "/remove/" + QTest::currentDataTag();
    QVERIFY(QDir().mkpath(folder));
    for (int n = 1; n <= 4; ++n) {
      std::string text;
      // Text n gets n times the word "cat": the third holds "cat cat cat". The token total thus
      // depends on which texts were read and not just on how many.
      for (int k = 0; k < n; ++k) text += "cat ";
      writeall((folder + "/" + input_list::kTexts[n - 1]).toStdString(), text + "\n");
    }
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.openanswer = input_list::paths(folder);
    w.Open1Click();
    const QStringList kept = input_list::takeout(w.ListFiles, folder);
    // A failed check inside a helper returns from the helper alone, so the test has to stop itself
    // here or it would go on with a wrong list.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(qtlist(w.context().inputfiles), kept);
    w.saveanswer = folder + "/run.txt";
    w.Save1Click();
    w.Button3Click();
    waitforrun(w.Worker);
    if (kept.isEmpty()) {
      QCOMPARE(w.shown, QStringList{"No file selected, use the open option to select a file"});
    } else {
      QVERIFY2(w.shown.isEmpty(), qPrintable(w.shown.join(" | ")));
      // The expected head of the results file: a heading, then one line per text with five spaces
      // before its path and \r\n at the end. Comparing just this much leaves out the counts that
      // follow.
      std::string named = "Input files were:\r\n";
      int tokens = 0;
      for (const QString& path : kept) {
        named += "     " + path.toStdString() + "\r\n";
        // The place in kTexts, counted from 0, plus 1 is the number of tokens written to that
        // text. If texts 2 and 4 were kept, the total is 2 + 4 = 6 tokens, and the type count
        // stays 1 because "cat" is the sole word.
        tokens += static_cast<int>(input_list::kTexts.indexOf(QFileInfo(path).fileName())) + 1;
      }
      const std::string results = readall((folder + "/run_result.txt").toStdString());
      QCOMPARE(results.substr(0, named.size()), named);
      QCOMPARE(w.TotalsLabel->text(),
               QString("Most frequent words of %1 tokens, 1 types").arg(tokens));
    }
    // The texts taken out leave room for as many others: 64 at most in all.
    w.openanswer.clear();
    // Fills the list up to the limit: with 2 texts kept, i runs from 2 to 63 and adds 62 names, 64
    // in all. Had the removed texts still counted, this Open would be refused and shown would not
    // be empty.
    for (qsizetype i = kept.size(); i < 64; ++i) w.openanswer << QString("f%1.txt").arg(i);
    w.shown.clear();
    w.Open1Click();
    QVERIFY(w.shown.isEmpty());
    QCOMPARE(w.ListFiles->lines().size(), 64);
  }

  // A list emptied by other means than Remove and Clear is what the run reads all the same.
  void runReadsTheListAsShown() {
    writeall("a.txt", "one\r\n");
    ScriptedScreen w;
    w.openanswer = {"a.txt"};
    w.Open1Click();
    w.saveanswer = "out.txt";
    w.Save1Click();
    // Empties the box itself, past the buttons. The message below shows that the run takes its
    // texts from the box as it stands when Process Files is clicked, and not from what Open added.
    w.ListFiles->clear();
    w.Button3Click();
    waitforrun(w.Worker);
    QCOMPARE(w.shown, QStringList{"No file selected, use the open option to select a file"});
  }

  // Text files dropped on the window join the list in their order, as an Open of them would, and
  // are remembered in File > Open Recent; a drop that would pass 64 files is refused whole.
  void droppedTextsJoinTheList() {
    const QString folder = dir_.path() + "/dropped";
    QVERIFY(QDir().mkpath(folder + "/sub"));
    writeall((folder + "/b.txt").toStdString(), "b\n");
    writeall((folder + "/a.txt").toStdString(), "a\n");
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QMimeData files;
    // The folder between the two files is passed over, and b stays ahead of a, so the order of the
    // drop counts and not the alphabet.
    files.setUrls({QUrl::fromLocalFile(folder + "/b.txt"), QUrl::fromLocalFile(folder + "/sub"),
                   QUrl::fromLocalFile(folder + "/a.txt")});
    QCOMPARE(drop(w.ListFiles->viewport(), &files), true);
    const QStringList dropped{folder + "/b.txt", folder + "/a.txt"};
    QCOMPARE(qtlist(w.context().inputfiles), dropped);
    QCOMPARE(lines(w.ListFiles), dropped);
    QCOMPARE(w.Recent->paths(), dropped);
    QCOMPARE(w.textfolder(), folder);

    // Puts names straight into the window's list of inputs to get near the limit: 2 + 61 = 63. The
    // two texts of the next drop would make 65, so it is refused whole although one would still
    // fit, and the count stays at 63.
    for (int i = 0; i < 61; ++i) w.context().inputfiles.push_back("x.txt");
    // Dropping on the memo shows that the target need not be the file list. The result is true
    // even though the texts are refused: the window takes the drop and then reports the limit in a
    // message.
    QCOMPARE(drop(w.Memo1->viewport(), &files), true);
    QCOMPARE(w.shown.size(), 1);  // the refusal
    QCOMPARE(w.context().inputfiles.size(), std::size_t{63});
    QMimeData folders;
    folders.setUrls({QUrl::fromLocalFile(folder + "/sub")});
    // With no file among the URLs there is nothing to add, and the drop itself is turned down.
    QCOMPARE(drop(w.ListFiles->viewport(), &folders), false);
  }

  // A window program takes the texts named on its command line, as the desktop's "Open with"
  // gives them, as absolute paths in their order; -h and a wrong option print and end it.
  void windowArgumentsNameTheTexts_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("texts");
    // -1 means that the window is to open. Other values are the exit code of a program that ends
    // at once: 0 after help, 2 after a wrong option.
    QTest::addColumn<int>("exitcode");
    // Bare names are expected to be completed with this folder. Rows are built after initTestCase
    // has changed the folder, so both sides use the same one.
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QStringList{} << QStringList{} << -1;
    QTest::newRow("paths") << QStringList{"b.txt", "/t/a.txt"}
                           << QStringList{here + "/b.txt", "/t/a.txt"} << -1;
    QTest::newRow("file URL") << QStringList{"file:///t/a%20b.txt"} << QStringList{"/t/a b.txt"}
                              << -1;
    // After "--" a leading dash no longer marks an option, so "-x.txt" is a file name.
    QTest::newRow("after --") << QStringList{"--", "-x.txt"} << QStringList{here + "/-x.txt"} << -1;
    QTest::newRow("help") << QStringList{"--help"} << QStringList{} << 0;
    QTest::newRow("wrong option") << QStringList{"--bogus", "a.txt"} << QStringList{} << 2;
  }
  void windowArgumentsNameTheTexts() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, texts);
    QFETCH(int, exitcode);
    // The first entry is the program's own name, as in a real argument list, and is not taken for
    // a text.
    const common::WindowArguments parsed =
        common::windowarguments(QStringList{"words-gui"} + arguments, "The words window");
    QCOMPARE(parsed.texts, texts);
    QCOMPARE(parsed.exitcode, exitcode);
    // The usage text has to be there exactly when the program is to end, and be missing when the
    // window opens.
    QCOMPARE(parsed.message.contains("[FILE...]"), exitcode >= 0);
  }

  void openStopsAt64Names() {
    ScriptedScreen w;
    // 60 names and then 5 more would make 65, so the second Open is refused as a whole and the
    // count stays at 60. With one name fewer the total is exactly 64, which is still accepted.
    for (int i = 0; i < 60; ++i) w.openanswer << QString("f%1.txt").arg(i);
    w.Open1Click();
    w.openanswer = {"x1.txt", "x2.txt", "x3.txt", "x4.txt", "x5.txt"};
    w.Open1Click();
    QCOMPARE(w.shown.size(), 1);  // the refusal
    QCOMPARE(w.context().inputfiles.size(), std::size_t{60});
    w.openanswer.removeLast();
    w.Open1Click();
    QCOMPARE(w.context().inputfiles.size(), std::size_t{64});
    QCOMPARE(lines(w.ListFiles), qtlist(w.context().inputfiles));
  }

  void saveNaming_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("named");
    QTest::newRow("text") << "report.txt" << false << "report_result.txt";
    QTest::newRow("csv") << "report.txt" << true << "report_result.csv";
    // The infix goes in before each dot of the file name, not just the last one: "my.report.txt"
    // has two dots and gets it twice.
    QTest::newRow("every dot") << "my.report.txt" << false << "my_result.report_result.txt";
    // Without a dot there is no place for the infix, so the name just gets its extension.
    QTest::newRow("no dot") << "report" << false << "report.txt";
    // Dots in the folder part are left alone; only the file name is changed.
    QTest::newRow("dot in folder") << "my.dir/report.txt" << false << "my.dir/report_result.txt";
    // A name that already has the infix does not get a second one, but its extension still follows
    // the CSV box: .doc becomes .csv.
    QTest::newRow("named before") << "report_result.doc" << true << "report_result.csv";
    // The infix counts as present even when it stands in the folder part, so the file name gets
    // none and just its extension changes.
    QTest::newRow("infix in folder")
        << "run_result.d/report.doc" << false << "run_result.d/report.txt";
  }
  void saveNaming() {
    QFETCH(QString, chosen);
    QFETCH(bool, csv);
    QFETCH(QString, named);
    const QString folder = dir_.path() + "/";
    ScriptedScreen w;
    w.CSVFormat->setChecked(csv);
    w.saveanswer = folder + chosen;
    w.Save1Click();
    QCOMPARE(QString::fromStdString(w.context().resultsname), folder + named);
    QCOMPARE(w.Label4->text(), folder + named);
    QVERIFY(w.shown.isEmpty());
  }

  void saveOverExistingFile_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("named");
    QTest::newRow("Cancel keeps the old name") << false << "first_result.txt";
    QTest::newRow("OK takes the new one") << true << "report_result.txt";
  }
  void saveOverExistingFile() {
    QFETCH(bool, overwrite);
    QFETCH(QString, named);
    ScriptedScreen w;
    // The existing file bears the derived name, not the chosen one: the question is about the file
    // that a run would write, report_result.txt, and not about report.txt.
    writeall("report_result.txt", "old");
    // A first name that exists nowhere, so it is taken without a question. It gives the Cancel row
    // an old name to fall back on.
    w.saveanswer = "first.txt";
    w.Save1Click();
    w.saveanswer = "report.txt";
    w.answers = {overwrite};
    w.Save1Click();
    QCOMPARE(w.shown, QStringList{"File report_result.txt exists. Overwrite?"});
    QCOMPARE(QString::fromStdString(w.context().resultsname), named);
    QCOMPARE(w.Label4->text(), named);
    // Choosing a name writes nothing, even after OK; the old content stays until a run.
    QCOMPARE(readall("report_result.txt"), std::string("old"));
  }

  void csvSwitchesTheResultsName() {
    ScriptedScreen w;
    // Before a results file is chosen, ticking and unticking the box must not make up a name.
    w.CSVFormat->click();
    w.CSVFormat->click();
    QVERIFY(w.context().resultsname.empty());
    QVERIFY(w.Label4->text().isEmpty());

    w.saveanswer = "report.txt";
    w.Save1Click();
    writeall("report_result.csv", "");  // switching asks nothing, even onto an existing file
    w.CSVFormat->click();
    QCOMPARE(w.context().resultsname, std::string("report_result.csv"));
    QCOMPARE(w.Label4->text(), QString("report_result.csv"));
    w.CSVFormat->click();
    QCOMPARE(w.context().resultsname, std::string("report_result.txt"));
    QCOMPARE(w.Label4->text(), QString("report_result.txt"));
    QVERIFY(w.shown.isEmpty());
  }

  // "File to save results in" holds the whole name the run writes, however long; where it is
  // wider than its room it shows shortened in the middle, the file name whole, and the tooltip
  // gives it in full.
  void label4ShowsTheNameWritten_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("named");
    // Two folders of this length give a name of 2 + 79 + 1 + 79 + 1 + 12 = 174 characters. The
    // long-name row comes to 2 + 79 + 1 + 11 = 93 and has an accented letter in it.
    const QString a79(79, 'a');
    QTest::newRow("short") << "r.txt"
                           << "r_result.txt";
    QTest::newRow("long folder") << "d/" + a79 + "/" + a79 + "/r.txt"
                                 << "d/" + a79 + "/" + a79 + "/r_result.txt";
    QTest::newRow("long name") << "d/" + a79 + "é.txt"
                               << "d/" + a79 + "é_result.txt";
  }
  void label4ShowsTheNameWritten() {
    QFETCH(QString, chosen);
    QFETCH(QString, named);
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.saveanswer = chosen;
    w.Save1Click();
    QCOMPARE(QString::fromStdString(w.context().resultsname), named);
    QCOMPARE(w.Label4->text(), named);
    QCOMPARE(w.Label4->toolTip(), named);
    // text() returns the full name, while shown() is what the label draws in its present width.
    // The width is measured in pixels with the label's own font, since letters differ in width.
    const QString shown = w.Label4->shown();
    QVERIFY(QFontMetrics(w.Label4->font()).horizontalAdvance(shown) <= w.Label4->width());
    if (shown != named) {
      // A shortened name has the ellipsis character U+2026 in it and still begins with its folder,
      // so the cut is not at the front.
      QVERIFY2(shown.contains(QChar(0x2026)) && shown.startsWith("d/"), qPrintable(shown));
      QVERIFY2(named.size() > 80 || shown.endsWith("/r_result.txt"), qPrintable(shown));
    }
  }

  void resultsEncodingIsChosenAndRemembered_data() { encoding_menu::addrows(); }
  void resultsEncodingIsChosenAndRemembered() {
    encoding_menu::checkchoice<ScriptedScreen>("words");
  }

  void textsAreWindows1252_data() {
    QTest::addColumn<QByteArray>("inner");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters and quotes") << QByteArray("caf\xE9 \x93x\x94") << u"café “x”"_qs;
    // Bytes 128 to 159 are where Windows-1252 differs from Latin-1: Latin-1 has control characters
    // there, so a conversion by the wrong table would pass the first row and fail here.
    QTest::newRow("128-159") << QByteArray("\x80 \x92\x85\x9F") << u"€ ’…Ÿ"_qs;
    // A UTF-8 sequence in an inner text is two Windows-1252 characters, not one.
    QTest::newRow("not utf-8") << QByteArray("\xC3\xA9") << u"Ã©"_qs;
  }
  // Sends the same bytes through the three places where inner texts come out: memo, status bar and
  // message box. ScriptedDialogs keeps confirm() real, so the box is an actual QMessageBox that
  // the answerer reads and closes.
  void textsAreWindows1252() {
    QFETCH(QByteArray, inner);
    QFETCH(QString, shown);
    ScriptedDialogs w;
    w.show();
    const std::string text = inner.toStdString();
    w.addprogressline(text);
    w.setstatus(text);
    QCOMPARE(lines(w.Memo1), QStringList{shown});
    QCOMPARE(w.statustext(), shown);
    BoxAnswerer answerer;
    w.confirm(text, words::TButtons::kOk);
    QVERIFY(answerer.seen);
    QCOMPARE(answerer.text, shown);
  }

  void pathsAreShownAsTheSystemNamesThem() {
    ScriptedScreen w;
    // File names, unlike the inner texts above, are held as UTF-8. Read as Windows-1252, the ç
    // would come out as two characters, so these checks fail if a path goes through the wrong
    // conversion.
    const QString name = dir_.path() + u"/ça/naïve “q”.txt"_qs;
    w.openanswer = {name};
    w.Open1Click();
    QCOMPARE(lines(w.ListFiles), QStringList{name});
    QCOMPARE(w.context().inputfiles, std::vector<std::string>{name.toStdString()});
    w.saveanswer = u"réponse “1”.txt"_qs;
    w.Save1Click();
    QCOMPARE(w.context().resultsname, u"réponse “1”_result.txt"_qs.toStdString());
    QCOMPARE(w.Label4->text(), u"réponse “1”_result.txt"_qs);
    QCOMPARE(w.Label4->toolTip(), u"réponse “1”_result.txt"_qs);
  }

  void wholeRunThroughTheWindow() {
    const std::string texts = std::string(KESTROM_EXAMPLES) + "/texts/";
    ScriptedScreen w;
    w.show();
    w.openanswer = {QString::fromStdString(texts + "ca01.txt"),
                    QString::fromStdString(texts + "cb01.txt")};
    w.Open1Click();
    w.saveanswer = dir_.path() + "/run.txt";
    w.Save1Click();
    // By Frequency is ticked from the start, so ticking this one makes the run write both lists.
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    waitforrun(w.Worker);

    QVERIFY(w.shown.isEmpty());
    const QStringList memo = lines(w.Memo1);
    QVERIFY(memo.value(0).startsWith("Start Time "));
    QCOMPARE(memo.filter(QRegularExpression("^Number of unique words: [1-9][0-9]*$")).size(), 1);
    QVERIFY(memo.contains(" ... in alphabetical order ..."));
    QVERIFY(memo.contains(" ... in frequency order ..."));
    // Counted from the end, since the number of lines before it depends on the run. "Time Taken"
    // has to be the last line.
    QCOMPARE(memo.value(memo.size() - 3), QString("... Finished"));
    QVERIFY(memo.last().startsWith("Time Taken "));
    // Takes the type count from the memo, as the last word of its line, and expects the same
    // number in the status bar, so the two can't drift apart when the example texts change.
    const QString unique = memo.filter(QRegularExpression("^Number of unique words: ")).value(0);
    QCOMPARE(w.statustext(), QString("Finished: %1 tokens, %2 types, results in run_result.txt")
                                 .arg(w.context().totaltokens)
                                 .arg(unique.section(' ', -1)));

    const std::string results = readall(dir_.path().toStdString() + "/run_result.txt");
    QVERIFY(results.starts_with("Input files were:\r\n     " + texts + "ca01.txt\r\n     " + texts +
                                "cb01.txt\r\n"));
    QVERIFY(results.find("\r\n ... in alphabetical order ...\r\n") != std::string::npos);
    QVERIFY(results.find("\r\n ... in frequency order ...\r\n") != std::string::npos);
    // Checks the very end of the file, so a results file cut short would fail even with both
    // headings in it.
    QVERIFY(results.ends_with("100.00\r\n"));
  }

  void resultsViewShowsTheMostFrequentWords() {
    // 5 tokens here and the 25 words "wa" to "wy" from the loop make 30 tokens, and 2 + 25 = 27
    // types. That gives the shares expected below: 3 of 30 is 10.00, 2 of 30 is 6.67 and 1 of 30
    // is 3.33.
    std::string text = "the caf\xC3\xA9 the caf\xC3\xA9 the\n";
    for (char c = 'a'; c <= 'y'; ++c) text += std::string("w") + c + " ";
    writeall("a.txt", text + "\n");
    ScriptedScreen w;
    w.show();
    w.openanswer = {"a.txt"};
    w.Open1Click();
    w.saveanswer = "out.txt";
    w.Save1Click();
    w.CheckBox1->setChecked(true);
    w.CheckBox2->setChecked(false);  // the view does not depend on the frequency list
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    waitforrun(w.Worker);
    QVERIFY2(w.shown.isEmpty(), qPrintable(w.shown.join(" | ")));

    QCOMPARE(w.TotalsLabel->text(), QString("Most frequent words of 30 tokens, 27 types"));
    QCOMPARE(w.ResultsView->topLevelItemCount(), 20);
    // The four columns of a row as text: rank, word, count and percentage.
    auto row = [&w](int i) {
      QTreeWidgetItem* item = w.ResultsView->topLevelItem(i);
      return QStringList{item->text(0), item->text(1), item->text(2), item->text(3)};
    };
    QCOMPARE(row(0), QStringList({"1", "THE", "3", "10.00"}));
    QCOMPARE(row(1), QStringList({"2", u"CAFÉ"_qs, "2", "6.67"}));
    // Words with equal counts come in alphabetical order. After THE and CAFÉ, ranks 3 to 20 hold
    // 18 of the 25 single words, WA to WR, R being the 18th letter.
    QCOMPARE(row(19), QStringList({"20", "WR", "1", "3.33"}));
    QVERIFY(w.ResultsView->geometry().bottom() < w.centralWidget()->height());

    // A run that stops at a check (neither list ticked) leaves the view empty.
    w.CheckBox1->setChecked(false);
    // CheckBox2 is off since before the first run, so now neither list is ticked. The view still
    // held 20 rows, which the stopped run has to clear along with the totals.
    w.Button3Click();
    waitforrun(w.Worker);
    QCOMPARE(w.ResultsView->topLevelItemCount(), 0);
    QCOMPARE(w.TotalsLabel->text(), QString("Most frequent words"));
  }

  // A run over the bundled example texts: the view lists the 20 most frequent words, their
  // counts falling. With WORDS_SCREENSHOT set, the window is saved there as a picture
  // (tools/screenshot-window).
  void examplesRunFillsTheView() {
    const std::string examples = KESTROM_EXAMPLES;
    ScriptedScreen w;
    w.show();
    for (const char* text : {"ca01.txt", "cb01.txt", "cf01.txt", "cn01.txt"})
      w.openanswer << QString::fromStdString(examples + "/texts/" + text);
    w.Open1Click();
    w.saveanswer = dir_.path() + "/examples.txt";
    w.answers = {true};
    w.Save1Click();
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    waitforrun(w.Worker);
    QVERIFY(w.shown.isEmpty());
    QCOMPARE(w.ResultsView->topLevelItemCount(), 20);
    // Compares neighbouring rows and allows equal counts, since different words may well occur
    // equally often.
    for (int i = 1; i < 20; ++i)
      QVERIFY(w.ResultsView->topLevelItem(i)->text(2).toInt() <=
              w.ResultsView->topLevelItem(i - 1)->text(2).toInt());
    if (qEnvironmentVariableIsSet("WORDS_SCREENSHOT")) {
      QVERIFY(w.grab().save(qEnvironmentVariable("WORDS_SCREENSHOT")));
    }
  }

  // A run over two long texts, with counts of seven digits, after a third text was taken out of
  // the list with the Delete key: the results file names the two, and the view shows their
  // counts whole. With WORDS_LARGE_SCREENSHOT set, the window is saved there as a picture
  // (tools/screenshot-window).
  void largeRunAfterARemovalFillsTheView() {
    const std::string examples = std::string(KESTROM_EXAMPLES) + "/texts/";
    // The four example texts joined. The files below hold 120 and 100 copies, 220 in all, so the
    // million tokens checked later need about 4546 tokens in one copy.
    const std::string all = readall(examples + "ca01.txt") + readall(examples + "cb01.txt") +
                            readall(examples + "cf01.txt") + readall(examples + "cn01.txt");
    const QString folder = dir_.path() + "/large";
    QVERIFY(QDir().mkpath(folder));
    std::string harbour, ledger;
    for (int i = 0; i < 120; ++i) harbour += all;
    for (int i = 0; i < 100; ++i) ledger += all;
    const QStringList texts{folder + "/harbour-log.txt", folder + "/draft.txt",
                            folder + "/mill-ledger.txt"};
    writeall(texts[0].toStdString(), harbour);
    writeall(texts[1].toStdString(), "A draft.\n");
    writeall(texts[2].toStdString(), ledger);
    ScriptedScreen w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.openanswer = texts;
    w.Open1Click();
    // Blocks are counted from 0, so block 1 is the second line, draft.txt. Delete takes out the
    // whole text the cursor stands in, not one character.
    w.ListFiles->setTextCursor(QTextCursor(w.ListFiles->document()->findBlockByNumber(1)));
    w.ListFiles->setFocus();
    QTest::keyClick(w.ListFiles, Qt::Key_Delete);
    QCOMPARE(lines(w.ListFiles), (QStringList{texts[0], texts[2]}));
    w.saveanswer = folder + "/large.txt";
    w.Save1Click();
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    // Twice the default time, as this run reads far more text than the others.
    waitforrun(w.Worker, 120000);
    QVERIFY2(w.shown.isEmpty(), qPrintable(w.shown.join(" | ")));
    const std::string results = readall((folder + "/large_result.txt").toStdString());
    QVERIFY(results.starts_with("Input files were:\r\n     " + texts[0].toStdString() +
                                "\r\n     " + texts[2].toStdString() + "\r\n"));
    QVERIFY(w.context().totaltokens >= 1000000);
    // The first row has the highest count and so the widest number. If that fits its column, the
    // counts below it fit too.
    QTreeWidgetItem* first = w.ResultsView->topLevelItem(0);
    QVERIFY(first->text(2).size() >= 6);
    QVERIFY(QFontMetrics(w.ResultsView->font()).horizontalAdvance(first->text(2)) <
            w.ResultsView->columnWidth(2));
    if (qEnvironmentVariableIsSet("WORDS_LARGE_SCREENSHOT")) {
      // Lets pending events, repainting among them, be handled before the picture is taken.
      QTest::qWait(50);
      QVERIFY(w.grab().save(qEnvironmentVariable("WORDS_LARGE_SCREENSHOT")));
    }
  }

  void runErrorsAreShownInAMessageBox() {
    ScriptedScreen w;
    writeall("a.txt", "one\r\n");
    w.openanswer = {"a.txt"};
    w.Open1Click();
    // Save accepts a folder that does not exist; the failure comes when the run tries to write
    // there.
    w.saveanswer = "no/such/dir/out.txt";
    w.Save1Click();
    w.Button3Click();
    waitforrun(w.Worker);
    w.Button3Click();  // the failed run left the window ready for the next
    waitforrun(w.Worker);
    const QString error = "no/such/dir/out_result.txt: No such file or directory";
    // The same message twice, once per run: had the first failure left the button or the worker
    // busy, the second click would not have got as far as the error.
    QCOMPARE(w.shown, QStringList({error, error}));
  }

  void questionsAreModalMessageBoxes_data() {
    // A file written beforehand so that the overwrite question comes up; empty means none. An
    // empty input likewise means that nothing is opened.
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("run");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    const int ok = QMessageBox::Ok, cancel = QMessageBox::Cancel;
    // Here the input is missing too, yet the first box asks for the results file, so that check
    // comes before the one for texts.
    QTest::newRow("no results file")
        << "" << false << "" << true
        << "No Save file selected, use the save option to select a file" << cancel;
    QTest::newRow("no input file")
        << "" << true << "" << true << "No file selected, use the open option to select a file"
        << cancel;
    // A run that can't read a single text has no choice to offer, so the box has just OK.
    QTest::newRow("missing input")
        << "" << true << "gone.txt" << true
        << "None of the input files could be read, can't continue!" << ok;
    // This question comes up while saving, so no run is started. The answerer clicks Cancel, as
    // the box has one.
    QTest::newRow("overwrite") << "out_result.txt" << true << "" << false
                               << "File out_result.txt exists. Overwrite?" << (ok | cancel);
  }
  void questionsAreModalMessageBoxes() {
    QFETCH(QString, existing);
    QFETCH(bool, save);
    QFETCH(QString, input);
    QFETCH(bool, run);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    ScriptedDialogs w;
    w.show();
    if (!existing.isEmpty()) writeall(existing.toStdString(), "old");
    if (!input.isEmpty()) {
      w.openanswer = {input};
      w.Open1Click();
    }
    // Made after Open and before Save or the run, the two places where a box may come up. Its
    // pending look is handled as soon as that box processes events.
    BoxAnswerer answerer;
    if (save) {
      w.saveanswer = "out.txt";
      w.Save1Click();
    }
    if (run) {
      w.Button3Click();
      waitforrun(w.Worker);
    }
    QVERIFY(answerer.seen);
    QCOMPARE(answerer.text, text);
    QCOMPARE(answerer.buttons, buttons);
    // The window has to be the box's parent, which keeps the box in front of it.
    QCOMPARE(answerer.parent, &w);
    // Only the missing-input row names a text. The memo has to name the file that was not found,
    // since the box speaks of the input files in general.
    if (!input.isEmpty()) QCOMPARE(lines(w.Memo1).last(), "Couldn't find " + input + "!");
  }

  // A long count goes on a worker thread with the boxes frozen and the progress bar moving;
  // Cancel stops it at its next chunk and the earlier results file is as it was.
  void longCountMovesItsBarAndCancels() {
    std::string text;
    // 80000 lines of 6 words and 24 bytes: 480000 tokens in 1920000 bytes, enough for many chunks.
    for (int i = 0; i < 80000; ++i) text += "the cat sat on the mat\r\n";
    writeall("long.txt", text);
    ScriptedScreen w;
    w.openanswer = {"long.txt"};
    w.Open1Click();
    w.saveanswer = "counted.txt";
    w.Save1Click();
    const std::string results = w.context().resultsname;
    // Written after Save has settled the name, so no overwrite question comes up. The cancelled
    // run has to leave this content alone.
    writeall(results, "earlier results");
    // Slows the count by 30 ms at each chunk, so that the bar can be seen between its ends and
    // Cancel arrives while there is still work to do.
    w.Worker->chunkhook = [](int, std::int64_t) { QThread::msleep(30); };
    w.show();
    QSet<int> values;
    // Samples the bar every 5 ms, well below the 30 ms of a chunk, and the set keeps the distinct
    // values. The timer is declared after w and values and so is destroyed before them, which
    // keeps the lambda's references valid even if a failed check returns early.
    QTimer timer;
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, [&] { values << w.Worker->bar()->value(); });
    timer.start();
    w.Button3Click();
    // The same button starts and cancels a run, and it has to change before Button3Click returns,
    // as no events are processed in between.
    QCOMPARE(w.Button3->text(), QString("Cancel"));
    QVERIFY(!w.CheckBox1->isEnabled() && !w.CSVFormat->isEnabled() && !w.ListFiles->isEnabled());
    // Three different values, because a bar that just jumped from its start to its end would show
    // two.
    QTRY_VERIFY_WITH_TIMEOUT(values.size() >= 3, 20000);
    // If the run had already ended, the click below would start a new one instead of cancelling.
    QVERIFY(w.Worker->running());
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    waitforrun(w.Worker);
    timer.stop();
    QCOMPARE(readall(results), std::string("earlier results"));
    QCOMPARE(lines(w.Memo1).last(), QString("Cancelled: the results file is not written"));
    QVERIFY(w.shown.isEmpty());
    QCOMPARE(w.Button3->text(), QString("Process Files"));
    QVERIFY(w.CheckBox1->isEnabled() && w.CSVFormat->isEnabled() && w.ListFiles->isEnabled());
  }

  void windowStaysOpenDuringARun() {
    ScriptedScreen w;
    w.show();
    bool openwhileasked = false;
    // Tries to close the window while a question of the run waits for its reply. The flag starts
    // as false, so the test also fails if no question comes up at all.
    w.onquestion = [&w, &openwhileasked] {
      w.close();
      openwhileasked = w.isVisible();
    };
    w.Button3Click();  // asks for a results file
    waitforrun(w.Worker);
    QVERIFY(openwhileasked);
    // Once the run is over, leaving works again, so the refusal above lasts no longer than the
    // run.
    w.Exit1Click();
    QVERIFY(!w.isVisible());
  }

  void helpOpensItsTopic() {
    ScriptedScreen w;
    w.Help1Click();
    // The help window is a child of the main window and is found by its object name, so this fails
    // if Help1Click opened nothing.
    auto* help = w.findChild<common::HelpWindow*>(common::kHelpTopic);
    QVERIFY(help != nullptr);
    // The help text has to mention each of these captions as the window spells it, so renaming a
    // control means changing the help page too.
    for (const char* caption :
         {"Files to process", "Process Files", "File to save results in", "Results in CSV format",
          "By Frequency", "Alphabetically", "Open", "Save", "Exit", "Remove", "Clear", "Progress"})
      QVERIFY2(help->html().contains(caption), caption);
    // It opens with what the program is for, the window's title.
    QVERIFY(words::helppage().startsWith("<h2>" + w.windowTitle() + "</h2>"));
  }
};

QTEST_MAIN(WordsWindowTest)
#include "words_window_test.moc"
