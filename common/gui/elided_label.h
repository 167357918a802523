// A label for a file name that may be longer than its room: it keeps the whole name as its text
// and tooltip, and paints it shortened in the middle, so that both the start of the path and the
// file name stay in sight.
#pragma once

#include <QLabel>

class QFontMetrics;

namespace common {

// path shortened to width: its folder part elided in the middle and the file name whole while the
// name fits, else the whole elided in the middle.
QString elidedpath(const QString& path, const QFontMetrics& metrics, int width);

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // Sets the whole text, which the tooltip repeats.
  void setname(const QString& name);
  // The text as painted at the label's present width.
  QString shown() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace common
