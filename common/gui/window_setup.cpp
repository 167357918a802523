// Main window set-up.
#include "common/gui/window_setup.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include "common/gui/help_window.h"

namespace common {

// Places a main window, adds lines to a memo and opens help; the three share no state. The menu
// bar's height is added because the window's size includes it.
void sizeandcentre(QMainWindow* window, int clientwidth, int clientheight) {
  const int menuheight = window->menuBar()->sizeHint().height();
  const QSize size =
      QSize(clientwidth, clientheight + menuheight).expandedTo(window->minimumSizeHint());
  window->setMinimumSize(size);
  window->resize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The area's own x and y count, since a panel can shift it: from x 0, width 1920, an 800 wide
    // window goes to 560.
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
  }
}

void appendfollowing(QPlainTextEdit* memo, const QString& line) {
  QScrollBar* bar = memo->verticalScrollBar();
  // Read before the append, which can raise the maximum: 40 of 40 would look scrolled up at 41.
  const bool following = bar->value() >= bar->maximum();
  const int kept = bar->value();
  memo->appendPlainText(line);
  bar->setValue(following ? bar->maximum() : kept);
}

void showhelp(QWidget* parent, const QString& title, const QString& html) {
  auto* help = new HelpWindow(title, html, parent);
  help->setObjectName(kHelpTopic);
  // Without this, closing only hides the window and each call would leave one more.
  help->setAttribute(Qt::WA_DeleteOnClose);
  help->show();
}

}  // namespace common
