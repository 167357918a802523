// The results view of the kestrom window: the coverage of the last run, with the names and
// supplementary lists known and by the lists alone, and how many lists reach 95 % and 98 % of the
// running words; its summary table, a coverage chart with one bar per text and one for the run,
// a table of the texts, the most frequent words in no list, and the buttons that open the run's
// files.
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

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace common {
class ElidedLabel;
}  // namespace common

namespace kestrom {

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

  // known names the segment of the known words in the legend; empty leaves it out.
  void setbars(std::vector<TCoverageBar> bars, int lists, const QString& known = {});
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

class TResultsView : public QWidget {
  Q_OBJECT
 public:
  explicit TResultsView(QWidget* parent = nullptr);

  // Shows profile; paths are those of its texts, whose file names label them, caption says
  // which run it is.
  void showprofile(const TProfile& profile, const QStringList& paths, const QString& caption);
  // Shows the most frequent words in no list, of types such words in all.
  void showunlisted(const std::vector<TUnlistedWord>& words, std::int64_t types);
  // Back to the state before any run.
  void clear();

  common::ElidedLabel* Caption;
  QLabel* KnownReach;  // the coverage with names and supplementary lists known
  QLabel* ListsReach;  // the coverage by the lists alone
  QLabel* KnownNote;   // what counts as known, and why
  QTableWidget* Summary;
  QTableWidget* PerText;
  QLabel* UnlistedCaption;
  QTableWidget* Unlisted;  // the most frequent words in no list: word, tokens, texts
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
  // Keeps the tables of the texts and of the words as high as their rows and scroll bars at every
  // width.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts the words in no list beside the table of the texts when the page is wide enough for
  // both, under it when not.
  void arrangetables();

  QScrollArea* page_;
  QGridLayout* tables_;
  QWidget* unlisted_;  // the words in no list under their caption
  bool unlistedbeside_ = false;
};

}  // namespace kestrom
