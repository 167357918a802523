// The input list of both windows.
#include "common/gui/input_list.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

namespace common {

InputList::InputList(QWidget* parent, QWidget* buttonparent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Read-only, yet with a cursor the arrow keys move and a selection for Remove.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  Remove = new QPushButton("Remove", buttonparent);
  Remove->setObjectName("RemoveFiles");
  Remove->setToolTip("Take the selected files, or the highlighted one, out of the list (Delete)");
  Clear = new QPushButton("Clear", buttonparent);
  Clear->setObjectName("ClearFiles");
  Clear->setToolTip("Empty the list");
  connect(Remove, &QPushButton::clicked, this, &InputList::removeselected);
  connect(Clear, &QPushButton::clicked, this, &InputList::clearlist);
  // follow() rechecks the buttons and the mark on both signals, since a cursor move alone changes
  // the marked line and a text change can empty the list.
  connect(this, &QPlainTextEdit::textChanged, this, &InputList::follow);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &InputList::follow);
  // No signal has fired yet, so this call gives the empty list its first state, with both buttons
  // disabled.
  follow();
}

QStringList InputList::lines() const {
  QString text = toPlainText();
  // Splitting an empty text would give one empty line instead of none.
  if (text.isEmpty()) return {};
  // A final newline ends the last line and starts no other: "a\nb\n" gives a and b.
  if (text.endsWith('\n')) text.chop(1);
  return text.split('\n');
}

void InputList::removeselected() {
  QStringList shown = lines();
  if (shown.isEmpty()) return;
  const QTextCursor cursor = textCursor();
  // Without a selection, start and end are both the cursor's position, so first and last are the
  // same block.
  const QTextBlock first = document()->findBlock(cursor.selectionStart());
  QTextBlock last = document()->findBlock(cursor.selectionEnd());
  // A selection that ends at the start of a line leaves that line alone.
  if (cursor.hasSelection() && last != first && cursor.selectionEnd() == last.position())
    last = last.previous();
  const int from = first.blockNumber();
  // A text ending in a newline has one more block than lines() returns, so the end is held to the
  // last line of shown.
  const int to = std::min(last.blockNumber(), static_cast<int>(shown.size()) - 1);
  shown.remove(from, to - from + 1);
  // Of five lines, taking out 1 and 2 (from 0) puts the cursor on 1; taking out 4 puts it on 3.
  // When no line is left this passes -1, which keeplines() ignores.
  keeplines(shown, std::min(from, static_cast<int>(shown.size()) - 1));
  emit removed();
}

void InputList::clearlist() {
  if (document()->isEmpty()) return;
  clear();
  emit removed();
}

void InputList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    removeselected();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void InputList::keeplines(const QStringList& shown, int at) {
  const int down = verticalScrollBar()->value();
  const int across = horizontalScrollBar()->value();
  // Replacing the text puts the cursor at the start and can move the view, as can setTextCursor,
  // so the scroll values are read before both and set after them.
  setPlainText(shown.join('\n'));
  if (at > 0) setTextCursor(QTextCursor(document()->findBlockByNumber(at)));
  verticalScrollBar()->setValue(down);
  horizontalScrollBar()->setValue(across);
}

void InputList::follow() {
  const bool any = !document()->isEmpty();
  Remove->setEnabled(any && isEnabled());
  Clear->setEnabled(any && isEnabled());
  // The line Remove takes stands out while there is no selection.
  QList<QTextEdit::ExtraSelection> marks;
  if (any && !textCursor().hasSelection()) {
    QTextEdit::ExtraSelection line;
    // A pale tint of the selection's colour: marked, yet unlike a selection.
    const QColor mark = palette().color(QPalette::Highlight);
    const QColor base = palette().color(QPalette::Base);
    // One part highlight to three parts base: 0 over 255 gives 765 / 4 = 191.
    line.format.setBackground(QColor((mark.red() + 3 * base.red()) / 4,
                                     (mark.green() + 3 * base.green()) / 4,
                                     (mark.blue() + 3 * base.blue()) / 4));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    marks << line;
  }
  // With a selection or an empty list, marks is empty, which takes the former mark away.
  setExtraSelections(marks);
}

}  // namespace common
