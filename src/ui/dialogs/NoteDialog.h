// The note of one item (Ctrl+N): its text, plain and on as many lines as it
// takes, and its state: open, checked or repaired. Save keeps it, Delete
// removes it (for a note already kept), Cancel leaves it as it was.
#pragma once

#include <QDialog>
#include <QString>

#include "notes/NotesStore.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace kelvo {

class NoteDialog : public QDialog {
  Q_OBJECT

public:
  // What the user chose.
  enum class Outcome { Cancel, Save, Delete };

  explicit NoteDialog(QWidget *parent = nullptr);

  // Fills the dialog for `note` of the item named `item`; `existing` when the
  // note is already kept (Delete is offered then).
  void Show(const QString &item, const Note &note, bool existing);
  Outcome Result() const { return outcome_; }
  QString Text() const;
  NoteState State() const;

private:
  QPlainTextEdit *text_ = nullptr;
  QComboBox *state_ = nullptr;
  QPushButton *delete_ = nullptr;
  Outcome outcome_ = Outcome::Cancel;
};

} // namespace kelvo
