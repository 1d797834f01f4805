// The unit's checklist under the find panel's rows: how far the repair has
// got ("3 of 7 done"), the state and note of the row chosen, and why the
// last change could not be saved. Shown while a unit is set.
#pragma once

#include <QWidget>

#include "notes/UnitRecords.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvo {

class ChecklistBar : public QWidget {
  Q_OBJECT

public:
  explicit ChecklistBar(QWidget *parent = nullptr);

  // "3 of 7 done"; empty hides it.
  void SetProgress(const QString &progress);
  QString Progress() const;
  // The row chosen: its state and note, or none (not in the unit's record).
  void ShowRow(const UnitRow *row);
  // Why the last change was not saved; empty for none. The typed note stays.
  void SetProblem(const QString &why);
  QString Problem() const;

signals:
  // The chosen row's state or note changed by the user.
  void RowChanged(RowState state, const QString &note);

private:
  void Changed();

  QLabel *progress_ = nullptr;
  QComboBox *state_ = nullptr;
  QLineEdit *note_ = nullptr;
  QPushButton *save_ = nullptr;
  QLabel *problem_ = nullptr;
  bool showing_ = false; // set from the record, not by the user
};

} // namespace kelvo
