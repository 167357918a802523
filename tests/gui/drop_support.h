// Drag and drop onto a window in a test, routed as the window routes a real drag.
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPoint>
#include <QWidget>
#include <utility>

// Drags data over widget and drops it on the nearest widget that takes drops; whether the drag
// was taken and the drop accepted.
inline std::pair<bool, bool> dragdrop(QWidget* widget, QMimeData* data) {
  QWidget* target = widget;
  while (target && !target->acceptDrops()) target = target->parentWidget();
  if (!target) return {false, false};
  const QPoint at = widget->mapTo(target, widget->rect().center());
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return {false, false};
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return {true, drop.isAccepted()};
}
