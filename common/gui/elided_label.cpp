// A label that elides its text in the middle.
#include "common/gui/elided_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace common {

// Shortens a path to a width in pixels and paints it in a label. elidedpath keeps the file name
// and its slash whole and elides the folder in the room left; if that cannot hold one character
// and an ellipsis, the whole path is elided. ElidedLabel keeps the full text and shortens it anew
// at each paint, so a resize needs no change of text.
QString elidedpath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const qsizetype slash = path.lastIndexOf('/');
  if (slash > 0) {
    const QString name = path.mid(slash);
    const int room = width - metrics.horizontalAdvance(name);
    if (room >= metrics.horizontalAdvance(path.left(1) + QChar(0x2026)))
      return metrics.elidedText(path.left(slash), Qt::ElideMiddle, room) + name;
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Ignored makes the layout disregard the width of the text, so a long path does not widen the
  // window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setname(const QString& name) {
  setText(name);
  setToolTip(name);
}

QString ElidedLabel::shown() const {
  return elidedpath(text(), fontMetrics(), contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QStringLiteral("...")),
          QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine,
                        option.palette, isEnabled(), shown(), foregroundRole());
}

}  // namespace common
