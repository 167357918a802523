// The coverage chart of the kestrom window's results view: one bar per text and one for the run,
// the share of the running words of each list, of the known words beyond the lists and of the
// words in none.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "kestrom/core/report/profile.h"

class QPainter;

namespace kestrom {

// The widest the chart draws a text's file name, left of its bar.
inline constexpr int kChartLabelWidth = 110;
// A legend entry's colour square, and the icons of the tables beside the chart.
inline constexpr int kSwatch = 10;
// The colour of list k, of the words in no list for k = 0, and of the known words beyond the
// lists.
QColor listqcolour(int k);
QColor knownqcolour();
// The name of list k as the window shows it: "List 2", "not in the lists" for k = 0.
QString listname(int k);
// Fills r with colour, under the known words' hatch when hatched.
void fillsegment(QPainter& p, const QRect& r, const QColor& colour, bool hatched);

// One bar of the coverage chart: the tokens of each numbered list (index k for list k), at index 0
// those in no list and no name, and apart the known words no numbered list holds (the words of
// the supplementary lists and the proper nouns found).
struct TCoverageBar {
  QString label;
  QString path;  // the text's path, for the bar's tooltip; empty for the run
  std::vector<std::int64_t> tokens;
  std::int64_t known = 0;
  std::int64_t total() const;  // every token, the known ones with them
};

// The bars of a profile: one per file column (labelled with the file name of each of texts, in
// order, where given) and last one for the whole run, labelled runlabel.
std::vector<TCoverageBar> coveragebars(const TProfile& profile, const QStringList& texts,
                                       const QString& runlabel);

// Horizontal stacked bars, lists 1..n from the left in listcolour(k), then the known words beyond
// the lists hatched, then the words in no list in listcolour(0); thin marks at 95 % and
// 98 %, each captioned beside it, the share known right of each bar, and a legend underneath.
// A bar's tooltip names its text in full.
class TCoverageChart : public QWidget {
  Q_OBJECT
 public:
  explicit TCoverageChart(QWidget* parent = nullptr);

  // known names the segment of the known words in the legend; empty leaves it out. unlisted
  // names the words in no list (and no name, when names are known).
  void setbars(std::vector<TCoverageBar> bars, int lists, const QString& known = {},
               const QString& unlisted = listname(0));
  const std::vector<TCoverageBar>& bars() const { return bars_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Where the mark at percent stands, and where the caption of mark i (0 for 95 %, 1 for 98 %)
  // and the chart's title are drawn, at the chart's present width.
  int markx(double percent) const;
  QRect markcaption(int i) const;
  QRect titlerect() const;
  // The tooltip at a point: the text of the bar there, in full, and its share known.
  QString tipat(const QPoint& at) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The places of the parts at width: the bars run from x0 to x1 in rows of pitch from top.
  struct TPlaces {
    int labels = 0, x0 = 0, x1 = 0, top = 0, pitch = 0, barheight = 0, rightwidth = 0;
    bool captionsbelowtitle = false;  // too narrow for the title beside the mark captions
    int x(double percent) const;
  };
  TPlaces places(int width) const;
  struct TLegendEntry {
    QString name;
    QColor colour;
    bool hatched;
  };
  int legendrows(int width,
                 const std::function<void(const TLegendEntry&, int x, int row)>& place) const;
  int labelwidth() const;
  int neededheight(int width) const;

  std::vector<TCoverageBar> bars_;
  int lists_ = 0;
  std::vector<TLegendEntry> legend_;
};

}  // namespace kestrom
