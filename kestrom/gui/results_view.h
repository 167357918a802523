// The results view of the kestrom window: the summary table of the last run with its cumulative
// coverage, how many lists reach 95 % and 98 % of the running words, a coverage chart with one
// bar per input file and one for the run, and the buttons that open the run's files.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "kestrom/core/profile.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace kestrom {

// One bar of the coverage chart: the tokens of each list (index k for list k) and, at index 0,
// those in no list.
struct TCoverageBar {
  QString label;
  std::vector<std::int64_t> tokens;
  std::int64_t total() const;
};

// The bars of a profile: one per file column (labelled with filenames, in order, where given)
// and last one for the whole run, labelled runlabel.
std::vector<TCoverageBar> coveragebars(const TProfile& profile, const QStringList& filenames,
                                       const QString& runlabel);

// Horizontal stacked bars, lists 1..n from the left in listcolour(k), words in no list last in
// listcolour(0); thin marks at 95 % and 98 %, the share the lists cover right of each bar, and a
// legend underneath.
class TCoverageChart : public QWidget {
  Q_OBJECT
 public:
  explicit TCoverageChart(QWidget* parent = nullptr);

  void setbars(std::vector<TCoverageBar> bars, int lists);
  const std::vector<TCoverageBar>& bars() const { return bars_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int legendrows(int width, const std::function<void(int k, int x, int row)>& place) const;
  int labelwidth() const;
  int neededheight(int width) const;

  std::vector<TCoverageBar> bars_;
  int lists_ = 0;
};

class TResultsView : public QWidget {
  Q_OBJECT
 public:
  explicit TResultsView(QWidget* parent = nullptr);

  // Shows profile; filenames label the file bars, caption says which run it is.
  void showprofile(const TProfile& profile, const QStringList& filenames, const QString& caption);
  // Back to the state before any run.
  void clear();

  QLabel* Caption;
  QTableWidget* Summary;
  QLabel* Reach;
  TCoverageChart* Chart;
  QPushButton* OpenResults;
  QPushButton* OpenHtml;

  // The columns of Summary.
  enum Column { kName, kTokens, kTokenShare, kTypes, kTypeShare, kFamilies, kCumulative };

 private:
  QScrollArea* chartarea_;
};

}  // namespace kestrom
