// The results view of the kestrom window.
#include "kestrom/gui/results_view.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "kestrom/core/exports.h"

namespace kestrom {

namespace {

constexpr int kMargin = 6;
constexpr int kLabelWidth = 110;  // at most, for the file names left of the bars
constexpr int kSwatch = 10;       // a legend entry's colour square
constexpr double kMarks[] = {95.0, 98.0};

QColor colourof(int k) { return QColor(QString::fromStdString(listcolour(k))); }

QString share(std::int64_t a, std::int64_t b) {
  return QString::number(b == 0 ? 0.0 : static_cast<double>(a) * 100.0 / static_cast<double>(b),
                         'f', 1);
}

QString listname(int k) { return k == 0 ? QString("not in the lists") : QString("List %1").arg(k); }

QIcon swatch(int k) {
  QPixmap square(kSwatch, kSwatch);
  square.fill(colourof(k));
  return QIcon(square);
}

}  // namespace

std::int64_t TCoverageBar::total() const {
  return std::accumulate(tokens.begin(), tokens.end(), std::int64_t{0});
}

std::vector<TCoverageBar> coveragebars(const TProfile& profile, const QStringList& filenames,
                                       const QString& runlabel) {
  const auto width = static_cast<std::size_t>(profile.lists) + 1;
  std::vector<TCoverageBar> bars;
  for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
    const TFileProfile& file = profile.perfile[f];
    TCoverageBar bar{f < static_cast<std::size_t>(filenames.size())
                         ? filenames[static_cast<qsizetype>(f)]
                         : QString("F%1").arg(f + 1),
                     std::vector<std::int64_t>(width)};
    bar.tokens[0] = file.othertokens;
    for (std::size_t k = 1; k < width; ++k) bar.tokens[k] = file.listtokens[k];
    bars.push_back(std::move(bar));
  }
  TCoverageBar run{runlabel, std::vector<std::int64_t>(width)};
  run.tokens[0] = profile.othertokens;
  for (std::size_t k = 1; k < width; ++k) run.tokens[k] = profile.perlist[k].tokens;
  bars.push_back(std::move(run));
  return bars;
}

TCoverageChart::TCoverageChart(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void TCoverageChart::setbars(std::vector<TCoverageBar> bars, int lists) {
  bars_ = std::move(bars);
  lists_ = lists;
  setMinimumHeight(neededheight(width()));
  updateGeometry();
  update();
}

// The legend flows left to right, one entry per list and one for the words in no list, and
// wraps at width. Calls place(k, x, row) for each entry; returns the number of rows.
int TCoverageChart::legendrows(int width, const std::function<void(int, int, int)>& place) const {
  const QFontMetrics fm(font());
  int x = kMargin, row = 0;
  for (int entry = 0; entry <= lists_; ++entry) {
    const int k = entry < lists_ ? entry + 1 : 0;
    const int advance = kSwatch + 4 + fm.horizontalAdvance(listname(k)) + 14;
    if (x > kMargin && x + advance - 14 > width - kMargin) {
      x = kMargin;
      ++row;
    }
    if (place) place(k, x, row);
    x += advance;
  }
  return row + 1;
}

int TCoverageChart::labelwidth() const {
  const QFontMetrics fm(font());
  int widest = 0;
  for (const TCoverageBar& bar : bars_) widest = std::max(widest, fm.horizontalAdvance(bar.label));
  return std::min(widest + 2, kLabelWidth);
}

// The title and mark captions, the bars at one pitch, then the legend.
int TCoverageChart::neededheight(int width) const {
  if (bars_.empty()) return 0;
  const QFontMetrics fm(font());
  const int pitch = fm.height() + 8;
  return kMargin + fm.height() + 4 + static_cast<int>(bars_.size()) * pitch + 6 +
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
  const int pitch = fm.height() + 8;
  const int barheight = pitch - 6;
  const int rightwidth = fm.horizontalAdvance("100.0 %") + kMargin;
  const int labels = labelwidth();
  const int x0 = kMargin + labels + kMargin;
  const int x1 = std::max(x0 + 20, width() - kMargin - rightwidth);
  const auto xof = [x0, x1](double percent) {
    return x0 + static_cast<int>(std::lround((x1 - x0) * percent / 100.0));
  };
  const int top = kMargin + fm.height() + 4;

  p.setPen(palette().color(QPalette::Text));
  for (std::size_t b = 0; b < bars_.size(); ++b) {
    const TCoverageBar& bar = bars_[b];
    const int y = top + static_cast<int>(b) * pitch;
    p.drawText(QRect(kMargin, y, labels, barheight), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(bar.label, Qt::ElideMiddle, labels));
    const std::int64_t total = bar.total();
    if (total == 0) {
      p.drawRect(x0, y, x1 - x0 - 1, barheight - 1);
      p.drawText(QRect(x1 + 4, y, rightwidth, barheight), Qt::AlignLeft | Qt::AlignVCenter,
                 "no words");
      continue;
    }
    // Segments end at the rounded cumulative share, so they meet without gaps.
    std::int64_t covered = 0;
    int left = x0;
    for (std::size_t i = 1; i <= bar.tokens.size(); ++i) {
      const std::size_t k = i % bar.tokens.size();  // lists 1..n, then no list (0)
      covered += bar.tokens[k];
      const int right = xof(static_cast<double>(covered) * 100.0 / static_cast<double>(total));
      if (right > left) p.fillRect(left, y, right - left, barheight, colourof(static_cast<int>(k)));
      left = right;
    }
    const std::int64_t listed = total - bar.tokens[0];
    p.drawText(QRect(x1 + 4, y, rightwidth, barheight), Qt::AlignLeft | Qt::AlignVCenter,
               share(listed, total) + " %");
  }

  // The marks: a black line in a white casing shows on every colour of the palette.
  const int bottom = top + static_cast<int>(bars_.size()) * pitch - 6;
  for (double mark : kMarks) {
    const int x = xof(mark);
    p.fillRect(x - 1, top - 2, 3, bottom - top + 4, Qt::white);
    p.fillRect(x, top - 2, 1, bottom - top + 4, Qt::black);
  }
  p.setPen(palette().color(QPalette::Text));
  p.drawText(kMargin, kMargin + fm.ascent(), "Running words covered by the lists");
  const QString low = QString("%1 %").arg(kMarks[0]);
  const QString high = QString("%1 %").arg(kMarks[1]);
  p.drawText(xof(kMarks[0]) - 2 - fm.horizontalAdvance(low), kMargin + fm.ascent(), low);
  p.drawText(xof(kMarks[1]) + 3, kMargin + fm.ascent(), high);

  const int legendtop = bottom + 6 + 6;
  legendrows(width(), [&](int k, int x, int row) {
    const int y = legendtop + row * (fm.height() + 4);
    p.fillRect(x, y + (fm.height() - kSwatch) / 2, kSwatch, kSwatch, colourof(k));
    p.drawText(x + kSwatch + 4, y + fm.ascent(), listname(k));
  });
}

TResultsView::TResultsView(QWidget* parent) : QWidget(parent) {
  Caption = new QLabel(this);
  OpenResults = new QPushButton("Open Results File", this);
  OpenHtml = new QPushButton("Open HTML Report", this);
  auto* top = new QHBoxLayout;
  top->addWidget(Caption, 1);
  top->addWidget(OpenResults);
  top->addWidget(OpenHtml);

  Summary = new QTableWidget(0, 7, this);
  Summary->setHorizontalHeaderLabels(
      {"Word list", "Tokens", "%", "Types", "%", "Families", "Cumul. %"});
  Summary->verticalHeader()->setVisible(false);
  Summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Summary->setSelectionMode(QAbstractItemView::NoSelection);
  Summary->setFocusPolicy(Qt::NoFocus);
  Summary->setIconSize(QSize(kSwatch, kSwatch));
  // Each column as wide as its widest text in the window's font: the names of the rows, numbers
  // up to 6 digits, shares up to "100.0", and the header.
  int widths[7];
  {
    const QFontMetrics fm(font());
    const QFontMetrics bold(Summary->horizontalHeader()->font());
    const char* widest[] = {"", "888888", "100.0", "888888", "100.0", "888888", "100.0"};
    for (int c = 0; c < 7; ++c)
      widths[c] = std::max(fm.horizontalAdvance(widest[c]),
                           bold.horizontalAdvance(Summary->horizontalHeaderItem(c)->text())) +
                  8;
    widths[kName] =
        std::max(widths[kName], kSwatch + 8 + fm.horizontalAdvance("not in the lists") + 8);
  }
  for (int c = 0; c < 7; ++c) Summary->setColumnWidth(c, widths[c]);
  Summary->horizontalHeader()->setStretchLastSection(true);
  Summary->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
  Summary->setMinimumHeight(60);
  Reach = new QLabel(this);

  Chart = new TCoverageChart;
  chartarea_ = new QScrollArea(this);
  chartarea_->setWidget(Chart);
  chartarea_->setWidgetResizable(true);
  chartarea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chartarea_->setMinimumHeight(60);

  auto* body = new QHBoxLayout;
  body->addWidget(Summary, 0);
  body->addWidget(chartarea_, 1);
  Summary->setFixedWidth(std::accumulate(std::begin(widths), std::end(widths), 0) + 4 +
                         Summary->frameWidth() * 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  layout->addWidget(Reach);
  clear();
}

void TResultsView::clear() {
  Caption->setText("No results yet: the figures of a run appear here.");
  Summary->setRowCount(0);
  Reach->clear();
  Chart->setbars({}, 0);
  OpenResults->setEnabled(false);
  OpenHtml->setEnabled(false);
}

void TResultsView::showprofile(const TProfile& profile, const QStringList& filenames,
                               const QString& caption) {
  Caption->setText(caption);
  const TCoverage coverage = runcoverage(profile);
  const std::int64_t tokens = profile.totaltokens;
  const std::int64_t types = profile.totaltypes;
  Summary->setRowCount(profile.lists + 2);
  const auto setrow = [this](int row, QStringList cells, bool bold) {
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment((c == kName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
      }
      Summary->setItem(row, c, item);
    }
  };
  for (int k = 1; k <= profile.lists; ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    setrow(k - 1,
           {listname(k), QString::number(list.tokens), share(list.tokens, tokens),
            QString::number(list.types), share(list.types, types), QString::number(list.families),
            QString::number(coverage.percent[static_cast<std::size_t>(k - 1)], 'f', 1)},
           false);
    Summary->item(k - 1, kName)->setIcon(swatch(k));
  }
  setrow(profile.lists,
         {listname(0), QString::number(profile.othertokens), share(profile.othertokens, tokens),
          QString::number(profile.othertypes), share(profile.othertypes, types), "", ""},
         false);
  Summary->item(profile.lists, kName)->setIcon(swatch(0));
  setrow(profile.lists + 1,
         {"Total", QString::number(tokens), "", QString::number(types), "",
          QString::number(profile.totalfams), ""},
         true);

  Reach->setText(QString("Lists needed for 95 % of the running words: %1; for 98 %: %2")
                     .arg(QString::fromStdString(reachtext(coverage.reach95)),
                          QString::fromStdString(reachtext(coverage.reach98))));
  Chart->setbars(coveragebars(profile, filenames, "Whole run"), profile.lists);
}

}  // namespace kestrom
