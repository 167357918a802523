// The results view of the kestrom window: the coverage of the last run, with the names and
// supplementary lists known and by the lists alone, and how many lists reach 95 % and 98 % of the
// running words; its summary table, a table of the texts, a coverage chart with one bar per text
// and one for the run, and the buttons that open the run's files.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "kestrom/core/report/profile.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace kestrom {

// One bar of the coverage chart: the tokens of each numbered list (index k for list k), at index 0
// those in no list and no name, and apart the known words no numbered list holds (the words of
// the supplementary lists and the proper nouns found).
struct TCoverageBar {
  QString label;
  std::vector<std::int64_t> tokens;
  std::int64_t known = 0;
  std::int64_t total() const;  // every token, the known ones with them
};

// The bars of a profile: one per file column (labelled with filenames, in order, where given)
// and last one for the whole run, labelled runlabel.
std::vector<TCoverageBar> coveragebars(const TProfile& profile, const QStringList& filenames,
                                       const QString& runlabel);

// Horizontal stacked bars, lists 1..n from the left in listcolour(k), then the known words beyond
// the lists hatched, then the words in no list in listcolour(0); thin marks at 95 % and
// 98 %, the share known right of each bar, and a legend underneath.
class TCoverageChart : public QWidget {
  Q_OBJECT
 public:
  explicit TCoverageChart(QWidget* parent = nullptr);

  // known names the segment of the known words in the legend; empty leaves it out.
  void setbars(std::vector<TCoverageBar> bars, int lists, const QString& known = {});
  const std::vector<TCoverageBar>& bars() const { return bars_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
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

class TResultsView : public QWidget {
  Q_OBJECT
 public:
  explicit TResultsView(QWidget* parent = nullptr);

  // Shows profile; filenames label the texts, caption says which run it is.
  void showprofile(const TProfile& profile, const QStringList& filenames, const QString& caption);
  // Back to the state before any run.
  void clear();

  QLabel* Caption;
  QLabel* KnownReach;  // the coverage with names and supplementary lists known
  QLabel* ListsReach;  // the coverage by the lists alone
  QLabel* KnownNote;   // what counts as known, and why
  QTableWidget* Summary;
  QTableWidget* PerText;
  TCoverageChart* Chart;
  QPushButton* OpenResults;
  QPushButton* OpenHtml;

  // The columns of Summary: the cumulative shares of lists 1 up to a row's, first with the names
  // and supplementary lists known, then by the lists alone.
  enum Column {
    kName,
    kTokens,
    kTokenShare,
    kTypes,
    kTypeShare,
    kFamilies,
    kKnownCumulative,
    kCumulative,
    kColumns
  };

 protected:
  // Keeps the table of the texts as high as its rows and its scroll bar at every width.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QScrollArea* page_;
};

}  // namespace kestrom
