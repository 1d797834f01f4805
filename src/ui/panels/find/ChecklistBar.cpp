/*
 * Builds a one-line bar holding the progress text, a state choice, a note line and a save button,
 * with a problem line hidden beneath them. ShowRow loads a row into the controls under the
 * showing_ flag, so the combo's change signal that this causes is not passed on. A state change by
 * the user, Enter in the note and the save button all end in Changed, which emits RowChanged with
 * the chosen state and the current note. With no row the controls are disabled and nothing is
 * emitted.
 */
#include "ui/panels/find/ChecklistBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

ChecklistBar::ChecklistBar(QWidget *parent) : QWidget(parent) {
  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("unitProgress"));
  progress_->setTextFormat(Qt::PlainText);
  state_ = new QComboBox(this);
  state_->setObjectName(QStringLiteral("rowState"));
  // Each item's data is the state's integer value, which ShowRow looks up and Changed casts back
  // to a RowState.
  for (RowState s : {RowState::Open, RowState::Checked, RowState::Repaired, RowState::NoFaultFound})
    state_->addItem(RowStateName(s), static_cast<int>(s));
  state_->setToolTip(QStringLiteral("The chosen row's state on this unit"));
  note_ = new QLineEdit(this);
  note_->setObjectName(QStringLiteral("rowNote"));
  note_->setPlaceholderText(QStringLiteral("note on this unit's row"));
  // A note is cut off at 2000 characters as it is typed.
  note_->setMaxLength(2000);
  save_ = new QPushButton(QStringLiteral("Save note"), this);
  save_->setObjectName(QStringLiteral("rowNoteSave"));
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("unitProblem"));
  problem_->setTextFormat(Qt::PlainText);
  problem_->setWordWrap(true);
  problem_->hide();

  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(progress_);
  row->addWidget(state_);
  row->addWidget(note_, 1);
  row->addWidget(save_);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  layout->addWidget(problem_);

  // A state change emits at once and carries the note as it stands, saved or not.
  connect(state_, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  connect(note_, &QLineEdit::returnPressed, this, [this] { Changed(); });
  connect(save_, &QPushButton::clicked, this, [this] { Changed(); });
  ShowRow(nullptr);
}

void ChecklistBar::SetProgress(const QString &progress) { progress_->setText(progress); }

QString ChecklistBar::Progress() const { return progress_->text(); }

void ChecklistBar::ShowRow(const UnitRow *row) {
  // The flag is raised before the combo is set, because setting it fires currentIndexChanged.
  showing_ = true;
  state_->setEnabled(row != nullptr);
  note_->setEnabled(row != nullptr);
  save_->setEnabled(row != nullptr);
  // No row gives index 0, the Open item. A state that is not among the four items gives -1 from
  // findData, which leaves the combo with no current item.
  state_->setCurrentIndex(row ? state_->findData(static_cast<int>(row->state)) : 0);
  note_->setText(row ? row->note : QString());
  showing_ = false;
}

void ChecklistBar::SetProblem(const QString &why) {
  problem_->setText(why);
  // An empty reason hides the line.
  problem_->setVisible(!why.isEmpty());
}

QString ChecklistBar::Problem() const { return problem_->isVisible() ? problem_->text() : QString(); }

void ChecklistBar::Changed() {
  // The combo is enabled only while a row is shown, so no row means no signal.
  if (!showing_ && state_->isEnabled())
    emit RowChanged(static_cast<RowState>(state_->currentData().toInt()), note_->text());
}

} // namespace kelvo
