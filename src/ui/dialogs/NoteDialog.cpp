/*
 * Edits one note: its text, a state chosen from three, and Save, Delete and Cancel buttons. Each
 * button records its choice in outcome_ before closing, so Result tells them apart even though
 * Save and Delete both accept. Show fills the fields and resets the choice, so it is called before
 * each exec; Text and State read the fields back afterwards.
 */
#include "ui/dialogs/NoteDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

NoteDialog::NoteDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("noteDialog"));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("noteText"));
  // Tab leaves the text box instead of typing a tab, so the keyboard can reach the state and the
  // buttons.
  text_->setTabChangesFocus(true);
  text_->setPlaceholderText(QStringLiteral("What was found, what was done"));
  state_ = new QComboBox(this);
  state_->setObjectName(QStringLiteral("noteState"));
  for (NoteState s : {NoteState::Open, NoteState::Checked, NoteState::Repaired})
    state_->addItem(NoteStateName(s), static_cast<int>(s));
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("saveNote"));
  save->setDefault(false);
  delete_ = buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::DestructiveRole);
  delete_->setObjectName(QStringLiteral("deleteNote"));
  QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancelNote"));
  connect(save, &QPushButton::clicked, this, [this] {
    outcome_ = Outcome::Save;
    accept();
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    // Accepting here too means exec alone cannot tell Delete from Save; callers read Result.
    outcome_ = Outcome::Delete;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    outcome_ = Outcome::Cancel;
    reject();
  });
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("State:"), state_);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(420, 260);
}

void NoteDialog::Show(const QString &item, const Note &note, bool existing) {
  // The item's name comes from the files: a window title shows it as it is.
  setWindowTitle(QStringLiteral("Note on ") + item);
  text_->setPlainText(note.text);
  // The whole text is selected, so typing at once replaces it.
  text_->selectAll();
  state_->setCurrentIndex(state_->findData(static_cast<int>(note.state)));
  // Delete is hidden for a note not yet kept.
  delete_->setVisible(existing);
  // Closing with Esc or the close box runs no button handler, so this reset makes those report
  // Cancel even after an earlier Save.
  outcome_ = Outcome::Cancel;
  text_->setFocus();
}

QString NoteDialog::Text() const { return text_->toPlainText(); }

NoteState NoteDialog::State() const { return static_cast<NoteState>(state_->currentData().toInt()); }

} // namespace kelvo
