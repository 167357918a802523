// Main window set-up.
#include "common/gui/window_setup.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include "common/gui/help_window.h"

namespace common {

QFont setsmallfont(QWidget* client) {
  QFont small = client->font();
  small.setPixelSize(10);
  client->setFont(small);
  return small;
}

void sizeandcentre(QMainWindow* window, int clientwidth, int clientheight) {
  const int menuheight = window->menuBar()->sizeHint().height();
  window->resize(clientwidth, clientheight + menuheight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
  }
}

void showhelp(QWidget* parent, const QString& title, const QString& html) {
  auto* help = new HelpWindow(title, html, parent);
  help->setObjectName(kHelpTopic);
  help->setAttribute(Qt::WA_DeleteOnClose);
  help->show();
}

}  // namespace common
