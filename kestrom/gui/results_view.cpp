// The results view of the kestrom window.
#include "kestrom/gui/results_view.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/gui/elided_label.h"
#include "common/gui/qtext.h"
#include "kestrom/core/report/exports.h"

namespace kestrom {

namespace {

constexpr int kMargin = 6;
constexpr int kLabelWidth = 110;  // at most, for the file names left of the bars
constexpr int kSwatch = 10;       // a legend entry's colour square
constexpr double kMarks[] = {95.0, 98.0};
constexpr char kTitle[] = "Running words known";
constexpr int kUnlistedShown = 20;  // the words in no list the view shows
constexpr int kChartRoom = 360;     // the chart's width beside the words in no list, at least
// The known words beyond the lists: a light sand under a darker hatch, apart from every list's
// colour and the greys of the lists from the eighth on, for every reader.
constexpr char kKnownColour[] = "#eadfc4";
constexpr char kKnownHatch[] = "#8a7650";

QColor colourof(int k) { return QColor(QString::fromStdString(listcolour(k))); }

void fillsegment(QPainter& p, const QRect& r, const QColor& colour, bool hatched) {
  p.fillRect(r, colour);
  if (hatched) p.fillRect(r, QBrush(QColor(kKnownHatch), Qt::BDiagPattern));
}

QString share(std::int64_t a, std::int64_t b) {
  return QString::number(b == 0 ? 0.0 : static_cast<double>(a) * 100.0 / static_cast<double>(b),
                         'f', 1);
}

// A share that is held against 95 % and 98 %, rounded down so that it never shows one reached
// that is not.
QString coverage(double percent) { return QString::fromStdString(percentdown(percent)); }
QString coverage(std::int64_t a, std::int64_t b) {
  return coverage(b == 0 ? 0.0 : static_cast<double>(a) * 100.0 / static_cast<double>(b));
}
QString lastof(const TCoverage& c) { return coverage(c.percent.empty() ? 0.0 : c.percent.back()); }

QString markname(int i) { return QString("%1 %").arg(kMarks[i]); }

QString listname(int k) { return k == 0 ? QString("not in the lists") : QString("List %1").arg(k); }

QIcon swatch(const QColor& colour, bool hatched) {
  QPixmap square(kSwatch, kSwatch);
  QPainter p(&square);
  fillsegment(p, square.rect(), colour, hatched);
  return QIcon(square);
}

// What counts as known beyond the lists in profile: "proper nouns", "supplementary lists", both,
// or empty when the run counted neither.
QString knownkinds(const TProfile& profile) {
  QStringList kinds;
  if (profile.namesdetected) kinds << "proper nouns";
  if (!profile.supplements.empty()) kinds << "supplementary lists";
  return kinds.join(" and ");
}

QString reachphrase(int k) {
  if (k == 0) return "not reached";
  return k == 1 ? QString("with list 1") : QString("with lists 1-%1").arg(k);
}

QString reachline(const QString& head, const TCoverage& c) {
  return QString("%1: %2 %; 95 % %3, 98 % %4")
      .arg(head, lastof(c), reachphrase(c.reach95), reachphrase(c.reach98));
}

QTableWidget* figuretable(int columns, QWidget* parent) {
  auto* table = new QTableWidget(0, columns, parent);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  // A name too long for its cell is shortened on one line, never broken over two.
  table->setWordWrap(false);
  table->setIconSize(QSize(kSwatch, kSwatch));
  table->verticalHeader()->setDefaultSectionSize(QFontMetrics(table->font()).height() + 6);
  // The page scrolls, not the table: it is as high as its rows.
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return table;
}

// Makes table as high as its header and rows, and its scroll bar when its columns are wider than
// it is.
void fitheight(QTableWidget* table) {
  int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
  for (int row = 0; row < table->rowCount(); ++row) height += table->rowHeight(row);
  int columns = 2 * table->frameWidth();
  for (int c = 0; c < table->columnCount(); ++c) columns += table->columnWidth(c);
  if (columns > table->width()) height += table->horizontalScrollBar()->sizeHint().height();
  table->setFixedHeight(height);
}

// Fills row of table with cells, the first left-aligned and the figures right-aligned.
void setrow(QTableWidget* table, int row, const QStringList& cells, bool bold) {
  for (int c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (bold) {
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
    }
    table->setItem(row, c, item);
  }
}

void setheaders(QTableWidget* table, const QStringList& names, const QStringList& tips) {
  table->setColumnCount(static_cast<int>(names.size()));
  table->setHorizontalHeaderLabels(names);
  for (int c = 0; c < names.size(); ++c)
    if (c < tips.size()) table->horizontalHeaderItem(c)->setToolTip(tips[c]);
}

}  // namespace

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

void TCoverageChart::setbars(std::vector<TCoverageBar> bars, int lists, const QString& known) {
  bars_ = std::move(bars);
  lists_ = lists;
  legend_.clear();
  for (int k = 1; k <= lists; ++k) legend_.push_back({listname(k), colourof(k), false});
  if (!known.isEmpty()) legend_.push_back({known, QColor(kKnownColour), true});
  legend_.push_back({listname(0), colourof(0), false});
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
  return std::min(widest + 2, kLabelWidth);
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
      segment(bar.tokens[static_cast<std::size_t>(k)], colourof(k), false);
    segment(bar.known, QColor(kKnownColour), true);
    segment(bar.tokens[0], colourof(0), false);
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

TResultsView::TResultsView(QWidget* parent) : QWidget(parent) {
  Caption = new common::ElidedLabel(this);
  Caption->setObjectName("Caption");
  OpenResults = new QPushButton("Open Results File", this);
  OpenHtml = new QPushButton("Open HTML Report", this);
  auto* top = new QHBoxLayout;
  top->addWidget(Caption, 1);
  top->addWidget(OpenResults);
  top->addWidget(OpenHtml);

  KnownReach = new QLabel(this);
  QFont bold = KnownReach->font();
  bold.setBold(true);
  KnownReach->setFont(bold);
  ListsReach = new QLabel(this);
  KnownNote = new QLabel(this);
  KnownNote->setForegroundRole(QPalette::PlaceholderText);
  KnownNote->setText(
      "Proper nouns and supplementary lists count as known, as in coverage research (Hirsh & "
      "Nation 1992; Nation 2006).");

  Summary = figuretable(kColumns, this);
  setheaders(Summary, {"Word list", "Tokens", "%", "Types", "%", "Families", "Known %", "Lists %"},
             {"", "", "Share of the tokens", "", "Share of the types", "",
              "Share of the running words known with lists 1 up to this one, proper nouns and "
              "supplementary lists counted as known",
              "Share of the running words lists 1 up to this one cover, by the lists alone"});
  // Each column as wide as its widest text in the window's font: the names of the rows, numbers
  // up to 6 digits, shares up to "100.0", and the header. A longer name of a supplementary list
  // is cut short in its cell, and shown whole in its tooltip.
  int widths[kColumns];
  {
    const QFontMetrics fm(font());
    const QFontMetrics header(Summary->horizontalHeader()->font());
    const char* widest[] = {"", "888888", "100.0", "888888", "100.0", "888888", "100.0", "100.0"};
    for (int c = 0; c < kColumns; ++c)
      widths[c] = std::max(fm.horizontalAdvance(widest[c]),
                           header.horizontalAdvance(Summary->horizontalHeaderItem(c)->text())) +
                  8;
    widths[kName] = std::max(widths[kName], kSwatch + 8 + fm.horizontalAdvance(listname(0)) + 8);
  }
  for (int c = 0; c < kColumns; ++c) Summary->setColumnWidth(c, widths[c]);
  Summary->horizontalHeader()->setStretchLastSection(true);

  Summary->setFixedWidth(std::accumulate(std::begin(widths), std::end(widths), 0) + 4 +
                         Summary->frameWidth() * 2);

  // The table of the texts scrolls sideways on its own when the lists are many, so that the page
  // keeps the width of the window.
  PerText = figuretable(0, this);
  PerText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  PerText->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  PerText->setTextElideMode(Qt::ElideMiddle);
  PerText->installEventFilter(this);

  // The words in no list that occur most, the first to learn or to gloss: as high as the summary,
  // scrolling.
  UnlistedCaption = new QLabel(this);
  UnlistedCaption->setWordWrap(true);
  Unlisted = figuretable(3, this);
  Unlisted->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setheaders(Unlisted, {"Word", "Tokens", "Texts"},
             {"", "Occurrences in the texts", "Number of texts it occurs in"});

  Chart = new TCoverageChart;
  auto* chartframe = new QFrame;
  chartframe->setFrameShape(QFrame::StyledPanel);
  auto* framed = new QVBoxLayout(chartframe);
  framed->setContentsMargins(1, 1, 1, 1);
  framed->addWidget(Chart);

  // The summary beside the chart, then the table of the texts; the words in no list right of the
  // chart or under the table (see arrangetables). A page of its own that scrolls, under the
  // coverage lines, which stay in sight.
  auto* content = new QWidget;
  unlisted_ = new QWidget;
  auto* unlistedcolumn = new QVBoxLayout(unlisted_);
  unlistedcolumn->setContentsMargins(0, 0, 0, 0);
  unlistedcolumn->setSpacing(2);
  unlistedcolumn->addWidget(UnlistedCaption);
  unlistedcolumn->addWidget(Unlisted);
  tables_ = new QGridLayout(content);
  tables_->setContentsMargins(0, 0, 0, 0);
  tables_->addWidget(Summary, 0, 0, Qt::AlignTop);
  tables_->addWidget(chartframe, 0, 1, Qt::AlignTop);
  tables_->addWidget(PerText, 1, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);
  tables_->addWidget(unlisted_, 2, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);
  tables_->setColumnStretch(1, 1);
  tables_->setRowStretch(3, 1);
  page_ = new QScrollArea(this);
  page_->setFrameShape(QFrame::NoFrame);
  page_->setWidgetResizable(true);
  page_->setWidget(content);
  page_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(KnownReach);
  layout->addWidget(ListsReach);
  layout->addWidget(KnownNote);
  layout->addSpacing(2);
  layout->addWidget(page_, 1);
  clear();
}

bool TResultsView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == PerText) fitheight(PerText);
    if (watched == page_->viewport()) arrangetables();
  }
  return QWidget::eventFilter(watched, event);
}

void TResultsView::arrangetables() {
  // Beside the chart when the chart keeps room enough for its bars.
  const int spacing = tables_->horizontalSpacing();
  const bool beside = page_->viewport()->width() >=
                      Summary->width() + spacing + kChartRoom + spacing + unlisted_->width();
  if (beside == unlistedbeside_) return;
  unlistedbeside_ = beside;
  tables_->removeWidget(unlisted_);
  if (beside)
    tables_->addWidget(unlisted_, 0, 2, Qt::AlignTop);
  else
    tables_->addWidget(unlisted_, 2, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);
}

void TResultsView::clear() {
  Caption->setText("No results yet: the figures of a run appear here.");
  KnownReach->clear();
  ListsReach->clear();
  Summary->setRowCount(0);
  fitheight(Summary);
  PerText->setRowCount(0);
  PerText->setColumnCount(0);
  PerText->hide();
  Unlisted->setRowCount(0);
  unlisted_->hide();
  Chart->setbars({}, 0);
  OpenResults->setEnabled(false);
  OpenHtml->setEnabled(false);
}

void TResultsView::showprofile(const TProfile& profile, const QStringList& paths,
                               const QString& caption) {
  Caption->setname(caption);
  const TCoverage lists = runcoverage(profile);
  const TCoverage known = knowncoverage(profile);
  const QString kinds = knownkinds(profile);
  KnownReach->setText(kinds.isEmpty()
                          ? QString("Known: the lists only, no proper nouns or supplementary lists")
                          : reachline("Known with " + kinds, known));
  ListsReach->setText(reachline("Lists only", lists));

  // The numbered lists, the supplementary lists, the proper nouns found, the words in none of
  // them, and the Total.
  const std::int64_t tokens = profile.totaltokens;
  const std::int64_t types = profile.totaltypes;
  const int supplements = static_cast<int>(profile.supplements.size());
  const int names = profile.namesdetected ? 1 : 0;
  Summary->setRowCount(profile.alllists() + names + 2);
  const QColor knowncolour(kKnownColour);
  for (int k = 1; k <= profile.alllists(); ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    const bool numbered = k <= profile.lists;
    const auto at = static_cast<std::size_t>(k - 1);
    setrow(Summary, k - 1,
           {numbered ? listname(k) : QString::fromStdString(profile.category(k)),
            QString::number(list.tokens), share(list.tokens, tokens), QString::number(list.types),
            share(list.types, types), QString::number(list.families),
            numbered ? coverage(known.percent[at]) : QString(),
            numbered ? coverage(lists.percent[at]) : QString()},
           false);
    QTableWidgetItem* name = Summary->item(k - 1, kName);
    name->setIcon(numbered ? swatch(colourof(k), false) : swatch(knowncolour, true));
    if (!numbered) name->setToolTip("Supplementary list " + name->text() + ", counted as known");
  }
  int row = profile.alllists();
  if (names == 1) {
    setrow(Summary, row,
           {"proper nouns", QString::number(profile.nametokens), share(profile.nametokens, tokens),
            QString::number(profile.nametypes), share(profile.nametypes, types), "", "", ""},
           false);
    Summary->item(row, kName)->setIcon(swatch(knowncolour, true));
    Summary->item(row, kName)
        ->setToolTip("Words in no list, capitalised wherever they occur: counted as known");
    ++row;
  }
  const std::int64_t othertokens = profile.othertokens - profile.nametokens;
  const std::int64_t othertypes = profile.othertypes - profile.nametypes;
  setrow(Summary, row,
         {listname(0), QString::number(othertokens), share(othertokens, tokens),
          QString::number(othertypes), share(othertypes, types), "", "", ""},
         false);
  Summary->item(row, kName)->setIcon(swatch(colourof(0), false));
  setrow(Summary, row + 1,
         {"Total", QString::number(tokens), "", QString::number(types), "",
          QString::number(profile.totalfams), "", ""},
         true);

  // A row per text: its size, the share of each list, of the names, of the supplementary lists
  // and of the words in none, then its coverage with them known and the lists that reach 95 % and
  // 98 %; under them the whole run when there are several texts.
  QStringList heads{"Text", "Tokens", "Types"};
  QStringList tips{"", "", ""};
  for (int k = 1; k <= profile.lists; ++k) {
    heads << QString("List %1 %").arg(k);
    tips << QString("Share of the text's tokens in list %1").arg(k);
  }
  if (names == 1) {
    heads << "Names %";
    tips << "Share of the text's tokens that are proper nouns found";
  }
  if (supplements > 0) {
    heads << "Suppl. %";
    tips << "Share of the text's tokens in the supplementary lists";
  }
  heads << "Not in lists %"
        << "Known %"
        << "95 % list"
        << "98 % list";
  tips << "Share of the text's tokens in no list and no name"
       << "Share of the text's tokens known with all the lists, names and supplementary lists"
       << "The lists 1 up to this one make 95 % of the text known"
       << "The lists 1 up to this one make 98 % of the text known";
  setheaders(PerText, heads, tips);
  const auto textrow = [&](const QString& name, std::int64_t all, std::int64_t typecount,
                           const auto& listtokens, std::int64_t nametokens,
                           std::int64_t supplementtokens, std::int64_t others,
                           const TCoverage& reach) {
    QStringList cells{name, QString::number(all), QString::number(typecount)};
    for (int k = 1; k <= profile.lists; ++k) cells << share(listtokens(k), all);
    if (names == 1) cells << share(nametokens, all);
    if (supplements > 0) cells << share(supplementtokens, all);
    cells << share(others, all) << lastof(reach) << QString::fromStdString(reachtext(reach.reach95))
          << QString::fromStdString(reachtext(reach.reach98));
    return cells;
  };
  const int texts = static_cast<int>(profile.perfile.size());
  PerText->setRowCount(texts + (texts > 1 ? 1 : 0));
  for (int f = 0; f < texts; ++f) {
    const TFileProfile& file = profile.perfile[static_cast<std::size_t>(f)];
    // The file name, shortened in the middle where the column is narrower; the path in full in
    // its tooltip.
    const QString path = paths.value(f);
    const QString name = path.isEmpty() ? QString("F%1").arg(f + 1) : QFileInfo(path).fileName();
    setrow(PerText, f,
           textrow(
               name, file.tokens, file.types,
               [&file](int k) { return file.listtokens[static_cast<std::size_t>(k)]; },
               file.nametokens, profile.supplementtokens(static_cast<std::size_t>(f)),
               file.othertokens - file.nametokens,
               fileknowncoverage(profile, static_cast<std::size_t>(f))),
           false);
    PerText->item(f, 0)->setToolTip(path.isEmpty() ? name : path);
  }
  if (texts > 1)
    setrow(PerText, texts,
           textrow(
               "Whole run", tokens, types,
               [&profile](int k) { return profile.perlist[static_cast<std::size_t>(k)].tokens; },
               profile.nametokens, profile.supplementtokens(), othertokens, known),
           true);
  PerText->resizeColumnsToContents();
  PerText->setColumnWidth(0, std::min(PerText->columnWidth(0), kLabelWidth + 40));
  PerText->show();
  fitheight(Summary);
  fitheight(PerText);

  Chart->setbars(coveragebars(profile, paths, "Whole run"), profile.lists, kinds);
  arrangetables();
}

void TResultsView::showunlisted(const std::vector<TUnlistedWord>& words, std::int64_t types) {
  const int shown = std::min(static_cast<int>(words.size()), kUnlistedShown);
  UnlistedCaption->setText(
      types == 0
          ? QString("Every word is in a list.")
          : QString("Words in no list, most frequent first: %1 of %2").arg(shown).arg(types));
  unlisted_->show();
  Unlisted->setRowCount(shown);
  for (int row = 0; row < shown; ++row) {
    const TUnlistedWord& word = words[static_cast<std::size_t>(row)];
    setrow(Unlisted, row,
           {common::toqt(word.word), QString::number(word.tokens), QString::number(word.range)},
           false);
  }
  Unlisted->resizeColumnsToContents();
  Unlisted->setVisible(shown > 0);
  // As high as the summary beside it, with the caption; a few rows at least.
  int width = 2 * Unlisted->frameWidth() + Unlisted->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < Unlisted->columnCount(); ++c) width += Unlisted->columnWidth(c);
  unlisted_->setFixedWidth(width);
  const int rows = Unlisted->horizontalHeader()->sizeHint().height() + 2 * Unlisted->frameWidth() +
                   4 * Unlisted->verticalHeader()->defaultSectionSize();
  const int caption = UnlistedCaption->heightForWidth(width) + 2;
  Unlisted->setFixedHeight(std::max(rows, Summary->minimumHeight() - caption));
  arrangetables();
}

}  // namespace kestrom
