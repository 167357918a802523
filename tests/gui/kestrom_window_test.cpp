// The kestrom main window and its dialogs, driven as a user would, under the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/encoding.h"
#include "common/gui/help_window.h"
#include "common/gui/qtext.h"
#include "encoding_menu_support.h"
#include "kestrom/gui/headword_dialog.h"
#include "kestrom/gui/main_screen.h"
#include "kestrom/gui/move_copy_dialog.h"

namespace {

using kestrom::TOption;

// The window with its file dialogs and message boxes answered by the test.
class ScriptedScreen : public kestrom::Tmain_screen {
 public:
  QStringList openanswer;
  QString saveanswer;
  std::optional<QString> stopanswer;
  std::deque<bool> answers;
  QStringList shown;                 // texts of the message boxes
  std::function<void()> onquestion;  // runs inside every message box

  bool confirm(const std::string& text, bool) override {
    shown << common::toqt(text);
    if (onquestion) onquestion();
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void inform(const std::string& text) override {
    shown << common::toqt(text);
    if (onquestion) onquestion();
  }

 protected:
  QStringList chooseinputfiles() override { return openanswer; }
  QString chooseresultsfile() override { return saveanswer; }
  std::optional<QString> choosestopfile() override { return stopanswer; }
  void showerror(const QString& text) override { shown << text; }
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
  }
  void cleanupTestCase() { QDir::setCurrent(previous_); }

  void startState() {
    ScriptedScreen w;
    QCOMPARE(w.windowTitle(), QString("Kestrom"));
    QCOMPARE(w.BaseWrdNum->text(), QString("3"));
    QCOMPARE(w.context().settings.basefilecount, 3);
    QCOMPARE(w.Process_files->geometry(), QRect(8, 288, 125, 25));
    QCOMPARE(w.ListFiles->geometry(), QRect(8, 32, 305, 241));
    for (TOption o : {TOption::kBasewrd1On, TOption::kForms, TOption::kSortByAlpha})
      QVERIFY(w.option(o));
    for (TOption o : {TOption::kSortByFreq, TOption::kBatchFiles, TOption::kMarkTexts})
      QVERIFY(!w.option(o));
    QVERIFY(!w.checkbox(TOption::kZeroBaseWords)->isEnabled());
    QVERIFY(w.checkbox(TOption::kSortByFreq)->isEnabled());  // no exclusion before a click
    QVERIFY(w.context().settings.progdir.back() == '/');
  }

  void openAppendsInReverseOrder() {
    ScriptedScreen w;
    w.ListFiles->setPlainText("kept.txt");
    w.openanswer = {"/d/a.txt", "/d/b.txt", "/d/c.txt"};
    w.Open1Click();
    QCOMPARE(w.ListFiles->toPlainText(), QString("kept.txt\n/d/c.txt\n/d/b.txt\n/d/a.txt"));
    w.openanswer.clear();
    w.Open1Click();  // cancelled
    QCOMPARE(w.inputlines().size(), std::size_t{4});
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

  void baseWrdNumTyping() {
    ScriptedScreen w;
    w.show();
    w.BaseWrdNum->clear();
    QCOMPARE(w.context().settings.basefilecount, 3);
    QTest::keyClicks(w.BaseWrdNum, "1");
    QCOMPARE(w.context().settings.basefilecount, 1);
    QTest::keyClicks(w.BaseWrdNum, "2");
    QCOMPARE(w.context().settings.basefilecount, 12);
    w.BaseWrdNum->selectAll();
    QTest::keyClick(w.BaseWrdNum, Qt::Key_Delete);
    QCOMPARE(w.context().settings.basefilecount, 12);
    QTest::keyClicks(w.BaseWrdNum, "4x");
    QCOMPARE(w.context().settings.basefilecount, 4);
    QCOMPARE(w.shown.last(), QString("'4x' is not a valid integer value"));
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
    stop->click();
    QVERIFY(stop->isChecked());
    QVERIFY(w.context().settings.stopwords && w.context().settings.stopwords->size() == 1);
    stop->click();
    QVERIFY(!w.context().settings.stopwords);
    w.stopanswer.reset();
    stop->click();  // dialog cancelled
    QVERIFY(!stop->isChecked());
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
    w.context().settings.progdir = examples + "/";
    w.openanswer = {text};
    w.Open1Click();
    w.saveanswer = "named.txt";
    w.answers = {true};
    w.Save1Click();
    w.Process_filesClick();
    QVERIFY2(w.Progress->toPlainText().contains("Processing file: " + text),
             qPrintable(w.Progress->toPlainText()));
    QVERIFY(QFile::exists("named_kestrom.txt"));
  }

  void wholeRunThroughTheWindow() {
    const std::string examples = KESTROM_EXAMPLES;
    ScriptedScreen w;
    w.show();
    w.context().settings.progdir = examples + "/";
    w.openanswer = {QString::fromStdString(examples + "/texts/ca01.txt"),
                    QString::fromStdString(examples + "/texts/cb01.txt")};
    w.Open1Click();
    w.saveanswer = "run.txt";
    w.answers = {true};
    w.Save1Click();
    QTest::mouseClick(w.Process_files, Qt::LeftButton);
    QVERIFY(QFile::exists("run_kestrom.txt"));
    QVERIFY(w.Progress->toPlainText().contains("...Finished"));
    QVERIFY(readall("run_kestrom.txt").find("Table of Ranges: Families") != std::string::npos);
    QVERIFY(!QFile::exists("tree.dvp"));
  }

  void moveCopyDialog() {
    ScriptedScreen w;
    w.context().settings.progdir = QDir::currentPath().toStdString() + "/";
    writeall("BASEWRD1.txt", "cat 0\r\ndog 5\r\n");
    kestrom::TFormCopyHeadwords dialog(w.context(), &w);
    QCOMPARE(dialog.windowTitle(), QString("FormCopyHeadwords"));
    QCOMPARE(dialog.FileCopyFrom->text(), QString("basewrd1"));
    QCOMPARE(dialog.FileCopyTo->text(), QString("basewrd4"));
    QVERIFY(dialog.equal_to->isChecked());
    QCOMPARE(dialog.FilterNum->text(), QString("0"));
    QVERIFY(dialog.appendtofile->isChecked() && !dialog.Copy_Words->isChecked());
    dialog.CopyOKClick();
    QCOMPARE(readall("basewrd4.txt"), std::string("CAT 0\r\n"));
    QCOMPARE(readall("BASEWRD1.txt"), std::string("dog 5\r\n\r\n"));
    QVERIFY(w.Progress->toPlainText().contains("Wrote 1 families out of 2 to file"));
  }

  void headwordDialog() {
    ScriptedScreen w;
    w.context().settings.progdir = QDir::currentPath().toStdString() + "/";
    writeall("BASEWRD1.txt", "ice cream 12\r\n\tices 1\r\n");
    kestrom::TMakeHeadWord dialog(w.context(), &w);
    QCOMPARE(dialog.windowTitle(), QString("Make Headword List"));
    QCOMPARE(dialog.FileCopyTo->text(), QString("headwords"));
    dialog.CopyOKClick();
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
    QVERIFY(!w.shown.isEmpty());
    QVERIFY(openwhileasked);
    w.Exit1Click();
    QVERIFY(!w.isVisible());
  }

  void helpOpensItsTopic() {
    ScriptedScreen w;
    w.Help1Click();
    auto* help = w.findChild<common::HelpWindow*>(common::kHelpTopic);
    QVERIFY(help != nullptr);
    QVERIFY(help->html().contains("Number of Baseword Files"));
  }
};

QTEST_MAIN(KestromWindowTest)
#include "kestrom_window_test.moc"
