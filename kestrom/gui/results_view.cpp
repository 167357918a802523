// The results view of the kestrom window.
#include "kestrom/gui/results_view.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "common/gui/elided_label.h"
#include "common/gui/qtext.h"
#include "kestrom/core/report/exports.h"

namespace kestrom {

namespace {

constexpr int kUnlistedShown = 20;  // the words in no list the view shows
constexpr int kChartRoom = 360;     // the chart's width beside the words in no list, at least

// Shares and coverage as every report shows them (report/profile.h).
QString share(std::int64_t a, std::int64_t b) { return QString::fromStdString(shownpercent(a, b)); }
QString coverage(const TCoverage& c, std::size_t k) {
  return QString::fromStdString(coveragepercent(c, k));
}
QString lastof(const TCoverage& c) { return QString::fromStdString(coveragepercent(c)); }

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

// The width column c of table needs to show each of its cells whole, as the table's delegate
// draws them (the Total in bold), with the grid line beside them.
int contentwidth(const QTableWidget* table, int c) {
  int cells = 0;
  for (int row = 0; row < table->rowCount(); ++row)
    cells = std::max(cells, table->sizeHintForIndex(table->model()->index(row, c)).width());
  return cells + (table->showGrid() ? 1 : 0);
}

void setheaders(QTableWidget* table, const QStringList& names, const QStringList& tips) {
  table->setColumnCount(static_cast<int>(names.size()));
  table->setHorizontalHeaderLabels(names);
  for (int c = 0; c < names.size(); ++c)
    if (c < tips.size()) table->horizontalHeaderItem(c)->setToolTip(tips[c]);
}

}  // namespace

void filltexttable(QTableWidget* table, const TTextTable& texts, const std::vector<TTextRow>& rows,
                   const QStringList& paths, const TTextColumns& columns) {
  using TForm = TTextWindow::TForm;
  std::vector<const TTextColumn*> cols;
  for (const TTextColumn* column : windowcolumns(columns))
    if (shown(column->window.when, texts)) cols.push_back(column);
  // A column of the lists has one per list, the lists reaching 95 % and 98 % two.
  QStringList heads, tips;
  auto head = [&heads, &tips](const TTextWindow& window, const std::string& what) {
    heads << QString::fromStdString(headingfor(window.heading, what));
    tips << QString::fromStdString(headingfor(window.tip, what));
  };
  for (const TTextColumn* column : cols) {
    const TTextWindow& window = column->window;
    if (window.form == TForm::kShare && column->figure.kind == TFigure::TKind::kListCounts) {
      for (int k = 1; k <= texts.lists; ++k) head(window, std::to_string(k));
    } else if (window.form == TForm::kShare &&
               column->figure.kind == TFigure::TKind::kSupplements) {
      for (const std::string& name : texts.supplements) head(window, name);
    } else if (column->figure.kind == TFigure::TKind::kUnlisted) {
      std::string label = unlistedlabel(texts.names);
      label[0] = static_cast<char>(label[0] - 'a' + 'A');
      head(window, label);
    } else if (window.form == TForm::kReach) {
      head(window, "95");
      head(window, "98");
    } else {
      head(window, "");
    }
  }
  setheaders(table, heads, tips);
  table->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TTextRow& row = rows[r];
    // The file name, shortened in the middle where the column is narrower; the path in full in
    // its tooltip.
    const QString path = paths.value(static_cast<qsizetype>(row.file));
    const QString name = row.run          ? QString("Whole run")
                         : path.isEmpty() ? QString("F%1").arg(row.file + 1)
                                          : QFileInfo(path).fileName();
    QStringList cells;
    for (const TTextColumn* column : cols) {
      const TFigure& figure = column->figure;
      switch (column->window.form) {
        case TForm::kName:
          cells << name;
          break;
        case TForm::kCount:
          cells << QString::number(figure.count(row));
          break;
        case TForm::kShare:
          if (figure.counts)
            for (std::int64_t tokens : figure.counts(row)) cells << share(tokens, row.tokens);
          else
            cells << share(figure.count(row), row.tokens);
          break;
        case TForm::kShareSum: {
          const std::vector<std::int64_t>& counts = figure.counts(row);
          cells << share(std::accumulate(counts.begin(), counts.end(), std::int64_t{0}),
                         row.tokens);
          break;
        }
        case TForm::kPercent:
          cells << lastof(figure.coverage(row));
          break;
        case TForm::kReach:
          cells << QString::fromStdString(reachtext(figure.coverage(row).reach95))
                << QString::fromStdString(reachtext(figure.coverage(row).reach98));
          break;
        case TForm::kNone:
          break;
      }
    }
    setrow(table, static_cast<int>(r), cells, row.run);
    if (!row.run) table->item(static_cast<int>(r), 0)->setToolTip(path.isEmpty() ? name : path);
  }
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
  // Each column at least as wide as its widest text in the window's font: the names of the rows,
  // numbers up to 6 digits, shares up to "100.0", and the header; wider for longer figures (see
  // fitsummary). A longer name of a supplementary list is cut short in its cell, and shown whole
  // in its tooltip.
  {
    const QFontMetrics fm(font());
    const QFontMetrics header(Summary->horizontalHeader()->font());
    const char* widest[] = {"", "888888", "100.0", "888888", "100.0", "888888", "100.0", "100.0"};
    for (int c = 0; c < kColumns; ++c)
      summarywidths_[c] =
          std::max(fm.horizontalAdvance(widest[c]),
                   header.horizontalAdvance(Summary->horizontalHeaderItem(c)->text())) +
          8;
    summarywidths_[kName] = std::max(
        {summarywidths_[kName], kSwatch + 8 + fm.horizontalAdvance(listname(0)) + 8,
         kSwatch + 8 + fm.horizontalAdvance(QString::fromStdString(unlistedlabel(true))) + 8});
  }
  Summary->horizontalHeader()->setStretchLastSection(true);
  fitsummary();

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

void TResultsView::fitsummary() {
  int width = 0;
  for (int c = 0; c < kColumns; ++c) {
    const int column =
        c == kName ? summarywidths_[c] : std::max(summarywidths_[c], contentwidth(Summary, c));
    Summary->setColumnWidth(c, column);
    width += column;
  }
  Summary->setFixedWidth(width + 4 + Summary->frameWidth() * 2);
}

void TResultsView::clear() {
  Caption->setText("No results yet: the figures of a run appear here.");
  KnownReach->clear();
  ListsReach->clear();
  Summary->setRowCount(0);
  fitsummary();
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
  const int names = profile.namesdetected ? 1 : 0;
  Summary->setRowCount(profile.alllists() + names + 2);
  const QColor knowncolour = knownqcolour();
  for (int k = 1; k <= profile.alllists(); ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    const bool numbered = k <= profile.lists;
    const auto at = static_cast<std::size_t>(k - 1);
    setrow(Summary, k - 1,
           {numbered ? listname(k) : QString::fromStdString(profile.category(k)),
            QString::number(list.tokens), share(list.tokens, tokens), QString::number(list.types),
            share(list.types, types), QString::number(list.families),
            numbered ? coverage(known, at) : QString(), numbered ? coverage(lists, at) : QString()},
           false);
    QTableWidgetItem* name = Summary->item(k - 1, kName);
    name->setIcon(numbered ? swatch(listqcolour(k), false) : swatch(knowncolour, true));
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
         {QString::fromStdString(unlistedlabel(profile.namesdetected)),
          QString::number(othertokens), share(othertokens, tokens), QString::number(othertypes),
          share(othertypes, types), "", "", ""},
         false);
  Summary->item(row, kName)->setIcon(swatch(listqcolour(0), false));
  setrow(Summary, row + 1,
         {"Total", QString::number(tokens), "", QString::number(types), "",
          QString::number(profile.totalfams), "", ""},
         true);

  // A row per text: its size, the share of each list, of the names, of the supplementary lists
  // and of the words in none, then its coverage with them known and the lists that reach 95 % and
  // 98 %; under them the whole run when there are several texts.
  std::vector<TTextRow> rows = textrows(profile, {});
  if (rows.size() > 1) rows.push_back(runtextrow(profile));
  filltexttable(PerText, texttable(profile), rows, paths);
  PerText->resizeColumnsToContents();
  PerText->setColumnWidth(0, std::min(PerText->columnWidth(0), kChartLabelWidth + 40));
  PerText->show();
  fitsummary();
  fitheight(Summary);
  fitheight(PerText);

  Chart->setbars(coveragebars(profile, paths, "Whole run"), profile.lists, kinds,
                 QString::fromStdString(unlistedlabel(profile.namesdetected)));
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
