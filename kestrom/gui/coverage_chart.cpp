// The coverage chart of the kestrom window.
#include "kestrom/gui/coverage_chart.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "kestrom/core/report/exports.h"

namespace kestrom {

namespace {

constexpr int kMargin = 6;
constexpr double kMarks[] = {95.0, 98.0};
constexpr char kTitle[] = "Running words known";

// A coverage as every report shows it, never showing 95 % or 98 % reached that is not.
QString coverage(std::int64_t a, std::int64_t b) {
  return QString::fromStdString(coveragepercent(a, b));
}

QString markname(int i) { return QString("%1 %").arg(kMarks[i]); }

}  // namespace

QColor listqcolour(int k) { return QColor(QString::fromStdString(listcolour(k))); }
// The known words beyond the lists: a light sand under a darker hatch, apart from every list's
// colour and the greys of the lists from the eighth on, for every reader.
QColor knownqcolour() { return QColor(QString::fromStdString(knowncolour())); }

QString listname(int k) { return k == 0 ? QString("not in the lists") : QString("List %1").arg(k); }

void fillsegment(QPainter& p, const QRect& r, const QColor& colour, bool hatched) {
  p.fillRect(r, colour);
  if (hatched)
    p.fillRect(r, QBrush(QColor(QString::fromStdString(knownhatch())), Qt::BDiagPattern));
}

std::int64_t TCoverageBar::total() const {
  return std::accumulate(tokens.begin(), tokens.end(), known);
}

std::vector<TCoverageBar> coveragebars(const TProfile& profile, const QStringList& texts,
                                       const QString& runlabel) {
  const auto width = static_cast<std::size_t>(profile.lists) + 1;
  std::vector<TCoverageBar> bars;
  for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
    const TFileProfile& file = profile.perfile[f];
    const QString path = texts.value(static_cast<qsizetype>(f));
    TCoverageBar bar{path.isEmpty() ? QString("F%1").arg(f + 1) : QFileInfo(path).fileName(), path,
                     std::vector<std::int64_t>(width),
                     profile.supplementtokens(f) + file.nametokens};
    bar.tokens[0] = file.othertokens - file.nametokens;
    for (std::size_t k = 1; k < width; ++k) bar.tokens[k] = file.listtokens[k];
    bars.push_back(std::move(bar));
  }
  TCoverageBar run{runlabel, QString(), std::vector<std::int64_t>(width),
                   profile.supplementtokens() + profile.nametokens};
  run.tokens[0] = profile.othertokens - profile.nametokens;
  for (std::size_t k = 1; k < width; ++k) run.tokens[k] = profile.perlist[k].tokens;
  bars.push_back(std::move(run));
  return bars;
}

TCoverageChart::TCoverageChart(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void TCoverageChart::setbars(std::vector<TCoverageBar> bars, int lists, const QString& known,
                             const QString& unlisted) {
  bars_ = std::move(bars);
  lists_ = lists;
  legend_.clear();
  for (int k = 1; k <= lists; ++k) legend_.push_back({listname(k), listqcolour(k), false});
  if (!known.isEmpty()) legend_.push_back({known, knownqcolour(), true});
  legend_.push_back({unlisted, listqcolour(0), false});
  setMinimumHeight(neededheight(width()));
  updateGeometry();
  update();
}

// The legend flows left to right, one entry per list, the known words beyond the lists and the
// words in no list, and wraps at width. Calls place(entry, x, row) for each entry; returns the
// number of rows.
int TCoverageChart::legendrows(
    int width, const std::function<void(const TLegendEntry&, int, int)>& place) const {
  const QFontMetrics fm(font());
  int x = kMargin, row = 0;
  for (const TLegendEntry& entry : legend_) {
    const int advance = kSwatch + 4 + fm.horizontalAdvance(entry.name) + 14;
    if (x > kMargin && x + advance - 14 > width - kMargin) {
      x = kMargin;
      ++row;
    }
    if (place) place(entry, x, row);
    x += advance;
  }
  return row + 1;
}

int TCoverageChart::labelwidth() const {
  const QFontMetrics fm(font());
  int widest = 0;
  for (const TCoverageBar& bar : bars_) widest = std::max(widest, fm.horizontalAdvance(bar.label));
  return std::min(widest + 2, kChartLabelWidth);
}

int TCoverageChart::TPlaces::x(double percent) const {
  // Rounded down, so that a bar short of a mark never reaches it.
  return x0 + static_cast<int>(std::floor((x1 - x0) * percent / 100.0 + 1e-9));
}

TCoverageChart::TPlaces TCoverageChart::places(int width) const {
  const QFontMetrics fm(font());
  TPlaces p;
  p.pitch = fm.height() + 8;
  p.barheight = p.pitch - 6;
  p.rightwidth = fm.horizontalAdvance("100.0 %") + kMargin;
  p.labels = labelwidth();
  p.x0 = kMargin + p.labels + kMargin;
  p.x1 = std::max(p.x0 + 20, width - kMargin - p.rightwidth);
  // The captions of the marks stand beside the title, or on a line of their own under it where
  // the caption of 95 % would run into it.
  const int captionleft = p.x(kMarks[0]) - 2 - fm.horizontalAdvance(markname(0));
  p.captionsbelowtitle = kMargin + fm.horizontalAdvance(kTitle) + 8 > captionleft;
  p.top = kMargin + fm.height() + 4 + (p.captionsbelowtitle ? fm.height() + 2 : 0);
  return p;
}

int TCoverageChart::markx(double percent) const { return places(width()).x(percent); }

QRect TCoverageChart::markcaption(int i) const {
  const TPlaces p = places(width());
  const QFontMetrics fm(font());
  const int w = fm.horizontalAdvance(markname(i));
  const int x = p.x(kMarks[i]);
  const int y = kMargin + (p.captionsbelowtitle ? fm.height() + 2 : 0);
  // 95 % left of its mark and 98 % right of its own, so that the two never meet.
  return i == 0 ? QRect(x - 2 - w, y, w, fm.height()) : QRect(x + 3, y, w, fm.height());
}

QRect TCoverageChart::titlerect() const {
  const QFontMetrics fm(font());
  return {kMargin, kMargin, fm.horizontalAdvance(kTitle), fm.height()};
}

QString TCoverageChart::tipat(const QPoint& at) const {
  const TPlaces p = places(width());
  for (std::size_t b = 0; b < bars_.size(); ++b) {
    const int y = p.top + static_cast<int>(b) * p.pitch;
    if (at.y() < y || at.y() >= y + p.barheight) continue;
    const TCoverageBar& bar = bars_[b];
    const QString name = bar.path.isEmpty() ? bar.label : bar.path;
    const std::int64_t total = bar.total();
    if (total == 0) return name + ": no words";
    return name + ": " + coverage(total - bar.tokens[0], total) + " % of the running words known";
  }
  return {};
}

bool TCoverageChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = tipat(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QWidget::event(event);
}

// The title and mark captions, the bars at one pitch, then the legend.
int TCoverageChart::neededheight(int width) const {
  if (bars_.empty()) return 0;
  const QFontMetrics fm(font());
  const TPlaces p = places(width);
  return p.top + static_cast<int>(bars_.size()) * p.pitch + 6 +
         legendrows(width, {}) * (fm.height() + 4) + kMargin;
}

QSize TCoverageChart::sizeHint() const { return {320, std::max(neededheight(320), 120)}; }

QSize TCoverageChart::minimumSizeHint() const { return {200, neededheight(200)}; }

void TCoverageChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The legend wraps with the width, so the height the chart needs follows it.
  const int needed = neededheight(width());
  if (needed != minimumHeight()) setMinimumHeight(needed);
}

void TCoverageChart::paintEvent(QPaintEvent*) {
  if (bars_.empty()) return;
  QPainter p(this);
  const QFontMetrics fm(font());
  const TPlaces at = places(width());

  p.setPen(palette().color(QPalette::Text));
  for (std::size_t b = 0; b < bars_.size(); ++b) {
    const TCoverageBar& bar = bars_[b];
    const int y = at.top + static_cast<int>(b) * at.pitch;
    p.drawText(QRect(kMargin, y, at.labels, at.barheight), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(bar.label, Qt::ElideMiddle, at.labels));
    const std::int64_t total = bar.total();
    if (total == 0) {
      p.drawRect(at.x0, y, at.x1 - at.x0 - 1, at.barheight - 1);
      p.drawText(QRect(at.x1 + 4, y, at.rightwidth, at.barheight), Qt::AlignLeft | Qt::AlignVCenter,
                 "no words");
      continue;
    }
    // Lists 1..n, the known words beyond them, then the words in no list. Segments end at the
    // cumulative share, so they meet without gaps.
    std::int64_t covered = 0;
    int left = at.x0;
    const auto segment = [&](std::int64_t tokens, const QColor& colour, bool hatched) {
      covered += tokens;
      const int right = at.x(static_cast<double>(covered) * 100.0 / static_cast<double>(total));
      if (right > left) fillsegment(p, QRect(left, y, right - left, at.barheight), colour, hatched);
      left = right;
    };
    for (int k = 1; k <= lists_; ++k)
      segment(bar.tokens[static_cast<std::size_t>(k)], listqcolour(k), false);
    segment(bar.known, knownqcolour(), true);
    segment(bar.tokens[0], listqcolour(0), false);
    p.drawText(QRect(at.x1 + 4, y, at.rightwidth, at.barheight), Qt::AlignLeft | Qt::AlignVCenter,
               coverage(total - bar.tokens[0], total) + " %");
  }

  // The marks: a black line in a white casing shows on every colour of the palette.
  const int bottom = at.top + static_cast<int>(bars_.size()) * at.pitch - 6;
  for (double mark : kMarks) {
    const int x = at.x(mark);
    p.fillRect(x - 1, at.top - 2, 3, bottom - at.top + 4, Qt::white);
    p.fillRect(x, at.top - 2, 1, bottom - at.top + 4, Qt::black);
  }
  p.setPen(palette().color(QPalette::Text));
  p.drawText(titlerect(), Qt::AlignLeft | Qt::AlignVCenter, kTitle);
  for (int i = 0; i < 2; ++i)
    p.drawText(markcaption(i), Qt::AlignLeft | Qt::AlignVCenter, markname(i));

  const int legendtop = bottom + 6 + 6;
  legendrows(width(), [&](const TLegendEntry& entry, int x, int row) {
    const int y = legendtop + row * (fm.height() + 4);
    fillsegment(p, QRect(x, y + (fm.height() - kSwatch) / 2, kSwatch, kSwatch), entry.colour,
                entry.hatched);
    p.drawText(x + kSwatch + 4, y + fm.ascent(), entry.name);
  });
}

}  // namespace kestrom
