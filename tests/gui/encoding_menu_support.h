// Options > Results Encoding in a window under test: its entries, the ticked one, and the check
// that a choice from the menu is taken, stored and found again by the next window.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include "common/encoding.h"

Q_DECLARE_METATYPE(common::TResultsEncoding)

namespace encoding_menu {

inline QList<QAction*> actions(const QMainWindow& w) {
  for (QAction* top : w.menuBar()->actions()) {
    if (top->text() != "&Options") continue;
    for (QAction* item : top->menu()->actions())
      if (item->text() == "Results Encoding") return item->menu()->actions();
  }
  return {};
}

inline QStringList ticked(const QMainWindow& w) {
  QStringList captions;
  for (QAction* action : actions(w))
    if (action->isChecked()) captions << action->text();
  return captions;
}

inline QString captionof(common::TResultsEncoding e) {
  switch (e) {
    case common::TResultsEncoding::kAuto:
      return "Automatic (UTF-8 when a text or list is)";
    case common::TResultsEncoding::kUtf8:
      return "UTF-8";
    case common::TResultsEncoding::kWindows1252:
      return "Windows-1252";
  }
  return {};
}

// The rows of the check: what the settings hold before the window starts, the setting the
// window starts with, and the one then chosen from the menu.
inline void addrows() {
  using enum common::TResultsEncoding;
  QTest::addColumn<QString>("stored");
  QTest::addColumn<common::TResultsEncoding>("start");
  QTest::addColumn<common::TResultsEncoding>("chosen");
  QTest::newRow("nothing stored") << QString() << kAuto << kUtf8;
  QTest::newRow("utf-8 stored") << "utf-8" << kUtf8 << kWindows1252;
  QTest::newRow("windows-1252 stored") << "windows-1252" << kWindows1252 << kAuto;
  QTest::newRow("unknown stored") << "latin-9" << kAuto << kWindows1252;
}

// The results encoding of a window: kestrom keeps it among the window's settings, words in its run
// context.
template <class Window>
common::TResultsEncoding encodingof(Window& w) {
  if constexpr (requires { w.windowsettings(); })
    return w.windowsettings().resultsencoding;
  else
    return w.context().resultsencoding;
}

// Runs one row of addrows() on windows of type Window, whose settings are application's.
template <class Window>
void checkchoice(const char* application) {
  QFETCH(QString, stored);
  QFETCH(common::TResultsEncoding, start);
  QFETCH(common::TResultsEncoding, chosen);
  {
    QSettings settings("kestrom", application);
    if (stored.isNull())
      settings.remove("resultsEncoding");
    else
      settings.setValue("resultsEncoding", stored);
  }
  Window w;
  QCOMPARE(actions(w).size(), 3);
  QVERIFY(encodingof(w) == start);
  QCOMPARE(ticked(w), QStringList{captionof(start)});

  for (QAction* action : actions(w))
    if (action->text() == captionof(chosen)) action->trigger();
  QVERIFY(encodingof(w) == chosen);
  QCOMPARE(ticked(w), QStringList{captionof(chosen)});
  QCOMPARE(QSettings("kestrom", application).value("resultsEncoding").toString(),
           common::resultsencodingname(chosen));

  Window next;
  QVERIFY(encodingof(next) == chosen);
  QCOMPARE(ticked(next), QStringList{captionof(chosen)});
}

}  // namespace encoding_menu
