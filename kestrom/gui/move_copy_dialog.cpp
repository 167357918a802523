// Move/Copy basewords dialog.
#include "kestrom/gui/move_copy_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>

#include "common/gui/qtext.h"
#include "common/textfile.h"

namespace kestrom {

// Builds every control with the dialog as its Qt parent, so Qt deletes them with it, and sets the
// defaults that options() reads back. The screen and log are kept as references, so both must
// outlive the dialog; progdir is taken over as the dialog's own string.
TFormCopyHeadwords::TFormCopyHeadwords(Screen& screen, TProgressLog& log, std::string progdir,
                                       QWidget* parent)
    : QDialog(parent), screen_(screen), log_(log), progdir_(std::move(progdir)) {
  setWindowTitle("Move/Copy Basewords");
  FileCopyFrom = new QLineEdit("basewrd1", this);
  greater_than = new QRadioButton("greater than", this);
  equal_to = new QRadioButton("equal to", this);
  less_than = new QRadioButton("less than", this);
  // The three buttons share one parent, which makes Qt treat them as one exclusive group; ticking
  // one here means a comparison is chosen from the start.
  equal_to->setChecked(true);
  FilterNum = new QLineEdit("0", this);
  FileCopyTo = new QLineEdit("basewrd4", this);
  Copy_Words = new QCheckBox("Copy Words", this);
  headwrds_only = new QCheckBox("Headwords Only", this);
  usefamilytotal = new QCheckBox("Use Family Totals", this);
  appendtofile = new QCheckBox("Append to file", this);
  appendtofile->setChecked(true);
  auto* CopyOK = new QPushButton("OK", this);
  auto* CopyCancel = new QPushButton("Cancel", this);
  CopyOK->setDefault(true);
  FilterNum->setMaximumWidth(60);

  auto* comparison = new QVBoxLayout;
  comparison->addWidget(greater_than);
  comparison->addWidget(equal_to);
  comparison->addWidget(less_than);

  auto* sentence = new QHBoxLayout;
  sentence->addWidget(new QLabel("Copy", this));
  sentence->addWidget(FileCopyFrom);
  sentence->addWidget(new QLabel("words", this));
  sentence->addLayout(comparison);
  sentence->addWidget(FilterNum);
  sentence->addWidget(new QLabel("to file", this));
  sentence->addWidget(FileCopyTo);

  auto* flags = new QHBoxLayout;
  for (QCheckBox* box : {Copy_Words, headwrds_only, usefamilytotal, appendtofile})
    flags->addWidget(box);

  usefamilytotal->setToolTip(
      "Compare each family's total, its headword's and members' counts added, instead of each "
      "word's count");
  comparedlabel = new QLabel(this);
  comparedlabel->setWordWrap(true);
  // Reads the settings through options(), which touches the line edits, the comparison buttons and
  // the check boxes, so it may run only once these exist.
  auto showcompared = [this] { comparedlabel->setText(common::toqt(comparedcounts(options()))); };
  showcompared();
  // Moving the choice from "equal to" to "less than" toggles both buttons, so the label is set
  // twice; the last call sees the final state.
  for (QRadioButton* button : {greater_than, equal_to, less_than})
    connect(button, &QRadioButton::toggled, this, showcompared);
  connect(usefamilytotal, &QCheckBox::toggled, this, showcompared);
  connect(FilterNum, &QLineEdit::textChanged, this, showcompared);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CopyOK);
  buttons->addWidget(CopyCancel);

  auto* title = new QLabel("Move/Copy basewords to other files", this);
  QFont bigger = title->font();
  bigger.setBold(true);
  title->setFont(bigger);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(sentence);
  layout->addLayout(flags);
  layout->addWidget(comparedlabel);
  layout->addLayout(buttons);

  // OK goes to CopyOKClick rather than straight to accept(), so that a number that does not parse
  // can keep the dialog open.
  connect(CopyOK, &QPushButton::clicked, this, &TFormCopyHeadwords::CopyOKClick);
  connect(CopyCancel, &QPushButton::clicked, this, &TFormCopyHeadwords::CopyCancelClick);
}

TMoveCopyOptions TFormCopyHeadwords::options() const {
  TMoveCopyOptions o;
  o.from = common::fromqtpath(FileCopyFrom->text());
  o.to = common::fromqtpath(FileCopyTo->text());
  // "Equal to" is what remains when neither other button is ticked: with "less than" ticked, the
  // first test fails and the second gives kLessThan.
  o.test = greater_than->isChecked() ? TCountTest::kGreaterThan
           : less_than->isChecked()  ? TCountTest::kLessThan
                                     : TCountTest::kEqualTo;
  // Stays text here; CopyOKClick checks that it parses before the edit starts.
  o.number = common::fromqt(FilterNum->text());
  o.copywords = Copy_Words->isChecked();
  o.headwordsonly = headwrds_only->isChecked();
  o.familytotals = usefamilytotal->isChecked();
  o.append = appendtofile->isChecked();
  return o;
}

void TFormCopyHeadwords::CopyOKClick() {
  // One reading of the controls serves both the check and the edit.
  const TMoveCopyOptions chosen = options();
  // Only the check fills this; the edit gets the number as text, inside chosen.
  std::int32_t number;
  if (!parsecountnumber(chosen.number, number)) {
    // The dialog stays open for the number to be mended.
    screen_.inform(badnumbermessage(chosen.number));
    FilterNum->setFocus();
    FilterNum->selectAll();
    return;
  }
  try {
    // Only the folder is set; the other settings keep the defaults of TSettings.
    TSettings edit;
    edit.progdir = progdir_;
    movecopybasewords(edit, screen_, log_, chosen);
  } catch (const common::IoError& e) {
    QMessageBox::critical(this, windowTitle(), common::toqt(e.what()));
  }
  // Also reached after a reported IoError, so an accepted dialog means the edit was tried, not
  // that it succeeded.
  accept();
}

// Leaves the files as they are, since only CopyOKClick starts the edit.
void TFormCopyHeadwords::CopyCancelClick() { reject(); }

}  // namespace kestrom
