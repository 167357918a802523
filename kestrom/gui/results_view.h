// The results view of the kestrom window: the coverage of the last run, with the names and
// supplementary lists known and by the lists alone, and how many lists reach 95 % and 98 % of the
// running words; its summary table, a coverage chart with one bar per text and one for the run,
// a table of the texts, the most frequent words in no list, and the buttons that open the run's
// files.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "kestrom/core/report/profile.h"
#include "kestrom/core/report/text_rows.h"
#include "kestrom/gui/coverage_chart.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace common {
class ElidedLabel;
}  // namespace common

namespace kestrom {

// Fills table with the table of the texts, one row per row of rows, each text named after its
// path in paths (the file column's number where there is none); its columns those of columns the
// window shows.
void filltexttable(QTableWidget* table, const TTextTable& texts, const std::vector<TTextRow>& rows,
                   const QStringList& paths, const TTextColumns& columns = textcolumns());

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
  // Makes each figure column of the summary as wide as its widest figure needs, never narrower
  // than the figures of 6 digits, and the summary as wide as its columns.
  void fitsummary();

  QScrollArea* page_;
  QGridLayout* tables_;
  QWidget* unlisted_;  // the words in no list under their caption
  bool unlistedbeside_ = false;
  int summarywidths_[kColumns] = {};  // the least width of each column of Summary
};

}  // namespace kestrom
