// The keyboard shortcut of each menu and menu item of a window, by its text.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QString>

inline QMap<QString, QString> menushortcuts(QMainWindow& window) {
  QMap<QString, QString> keys;
  for (QAction* top : window.menuBar()->actions()) {
    keys[top->text()] = top->shortcut().toString();
    if (top->menu())
      for (QAction* item : top->menu()->actions()) keys[item->text()] = item->shortcut().toString();
  }
  return keys;
}
