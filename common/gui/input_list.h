// The input list of both windows, "Files to process": the texts a run reads, one path a line, in
// their order. Texts come in by File > Open, a drop, File > Open Recent or the command line;
// Remove (or the Delete key in the list) takes out the lines the selection touches, or the line of
// the cursor, which is highlighted, and Clear empties the list. Typing does not change it, so a
// run reads exactly the lines shown.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class QKeyEvent;
class QPushButton;

namespace common {

class InputList : public QPlainTextEdit {
  Q_OBJECT
 public:
  // The list and its two buttons; the buttons are buttonparent's children, for the window to lay
  // out beside the list's caption.
  InputList(QWidget* parent, QWidget* buttonparent);

  // The lines of the list, as shown.
  QStringList lines() const;
  // Removes the lines the selection touches, or the cursor's line; the cursor then stands on the
  // line after them (the last line when they were the last).
  void removeselected();
  // Empties the list.
  void clearlist();

  QPushButton* Remove;
  QPushButton* Clear;

 signals:
  // The user took lines out with Remove, Delete or Clear.
  void removed();

 protected:
  // Delete and Backspace remove; other keys move the cursor and the selection.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Keeps the buttons enabled while the list has a line, and the cursor's line highlighted.
  void follow();
  // Makes lines the list's, the cursor on line at and the view scrolled as it was.
  void keeplines(const QStringList& lines, int at);
};

}  // namespace common
