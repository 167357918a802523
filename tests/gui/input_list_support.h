// "Files to process" in a window under test: the rows of the check that Remove, the Delete and
// Backspace keys and Clear take out of the input list the lines they should, and what a row leaves.
#pragma once

#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "common/gui/input_list.h"

namespace input_list {

// The four texts a row starts with, in the list in this order.
inline const QStringList kTexts{"a.txt", "b.txt", "c.txt", "d.txt"};

// The rows: how lines are taken out ("Delete", "Backspace", "Remove" or "Clear"), the selection
// made first from one place to another (x the column, y the line; one place is the cursor alone),
// the texts left, and the line the cursor then stands on (-1 when the list is empty).
inline void addrows() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QStringList>("left");
  QTest::addColumn<int>("cursor");
  QTest::newRow("Delete, the cursor's line")
      << "Delete" << QPoint(2, 1) << QPoint(2, 1) << QStringList{"a.txt", "c.txt", "d.txt"} << 1;
  QTest::newRow("Backspace, a selection over two lines")
      << "Backspace" << QPoint(3, 1) << QPoint(1, 2) << QStringList{"a.txt", "d.txt"} << 1;
  QTest::newRow("Remove, a selection up to a line's start")
      << "Remove" << QPoint(0, 1) << QPoint(0, 3) << QStringList{"a.txt", "d.txt"} << 1;
  QTest::newRow("Remove, the last line")
      << "Remove" << QPoint(5, 3) << QPoint(5, 3) << QStringList{"a.txt", "b.txt", "c.txt"} << 2;
  QTest::newRow("Remove, every line selected")
      << "Remove" << QPoint(0, 0) << QPoint(5, 3) << QStringList{} << -1;
  QTest::newRow("Clear") << "Clear" << QPoint(2, 1) << QPoint(2, 1) << QStringList{} << -1;
}

// The name of each text of kTexts in folder, as the list shows it.
inline QStringList paths(const QString& folder) {
  QStringList shown;
  for (const QString& text : kTexts) shown << folder + "/" + text;
  return shown;
}

// Does what the row of the running test says to list, which holds the texts of paths(folder),
// and checks what is left: the lines, the cursor and the buttons. Gives the paths left.
inline QStringList takeout(common::InputList* list, const QString& folder) {
  QFETCH(QString, how);
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(QStringList, left);
  QFETCH(int, cursor);
  QStringList kept;
  for (const QString& text : left) kept << folder + "/" + text;
  if (list->lines() != paths(folder)) {
    QTest::qFail("the list does not hold the texts opened", __FILE__, __LINE__);
    return {};
  }
  // A text's name in the list, from place to place: the folder is as long on every line.
  const int head = static_cast<int>(folder.size()) + 1;
  QTextCursor selection(list->document()->findBlockByNumber(from.y()));
  selection.setPosition(selection.position() + head + from.x());
  const QTextBlock end = list->document()->findBlockByNumber(to.y());
  selection.setPosition(end.position() + (to.x() == 0 ? 0 : head + to.x()),
                        QTextCursor::KeepAnchor);
  list->setTextCursor(selection);
  list->setFocus();
  if (how == "Remove") QTest::mouseClick(list->Remove, Qt::LeftButton);
  if (how == "Clear") QTest::mouseClick(list->Clear, Qt::LeftButton);
  if (how == "Delete") QTest::keyClick(list, Qt::Key_Delete);
  if (how == "Backspace") QTest::keyClick(list, Qt::Key_Backspace);
  [&] {
    QCOMPARE(list->lines(), kept);
    QCOMPARE(list->Remove->isEnabled(), !kept.isEmpty());
    QCOMPARE(list->Clear->isEnabled(), !kept.isEmpty());
    if (cursor >= 0) QCOMPARE(list->textCursor().blockNumber(), cursor);
    QVERIFY(!list->textCursor().hasSelection());
    // Typing changes nothing.
    QTest::keyClicks(list, "x");
    QCOMPARE(list->lines(), kept);
  }();
  return kept;
}

}  // namespace input_list
