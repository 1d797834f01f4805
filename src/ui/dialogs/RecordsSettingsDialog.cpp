/*
 * Builds the dialog that chooses between the local records file and a shared server, and checks a
 * typed location before the dialog may close. The two radio buttons hold the choice. Location
 * reads them and the entry line, and both Test and accept go through it, then through
 * ParseRecordsLocation when the location is not empty. The constructor ends with SetLocation on an
 * empty location, so the dialog starts on this computer until a caller sets the location in use.
 */
#include "ui/dialogs/RecordsSettingsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "notes/NotesStore.h"
#include "notes/RecordsDatabase.h"
#include "platform/AppInfo.h"

namespace kelvo {

RecordsSettingsDialog::RecordsSettingsDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("recordsSettings"));
  setWindowTitle(QStringLiteral("Where the records are kept"));
  local_ = new QRadioButton(QStringLiteral("This computer"), this);
  local_->setObjectName(QStringLiteral("recordsHere"));
  server_ = new QRadioButton(QStringLiteral("A shared server"), this);
  server_->setObjectName(QStringLiteral("recordsServer"));
  where_ = new QLineEdit(this);
  where_->setObjectName(QStringLiteral("recordsLocation"));
  where_->setPlaceholderText(QStringLiteral("postgresql://server/records?sslmode=require  or  service=shop"));
  auto *help = new QLabel(
      QStringLiteral("This computer keeps notes and unit records in %1.\n"
                     "A shared server: its address (postgresql://host:port/database?sslmode=require) or a service "
                     "name from pg_service.conf (service=shop). Passwords are never typed here: put them in "
                     "~/.pgpass (mode 600) or in the service file.")
          .arg(DefaultNotesPath()),
      this);
  // Plain text, so the path is shown as it is and never read as markup.
  help->setTextFormat(Qt::PlainText);
  help->setWordWrap(true);
  outcome_ = new QLabel(this);
  outcome_->setObjectName(QStringLiteral("recordsOutcome"));
  // The outcome carries the reasons given back by parsing or opening, which can quote what was
  // typed, so it is kept as plain text too.
  outcome_->setTextFormat(Qt::PlainText);
  outcome_->setWordWrap(true);
  auto *test = new QPushButton(QStringLiteral("&Test"), this);
  test->setObjectName(QStringLiteral("recordsTest"));
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->addButton(test, QDialogButtonBox::ActionRole);
  // Test's returned text is dropped here, because the outcome label already shows it.
  connect(test, &QPushButton::clicked, this, [this] { Test(); });
  connect(buttons_, &QDialogButtonBox::accepted, this, &RecordsSettingsDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Only local_'s toggle is watched: the two radio buttons share a parent and are auto-exclusive,
  // so any change of choice toggles local_ as well.
  connect(local_, &QRadioButton::toggled, this, &RecordsSettingsDialog::Follow);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(local_);
  layout->addWidget(server_);
  layout->addWidget(where_);
  layout->addWidget(help);
  layout->addWidget(outcome_);
  layout->addWidget(buttons_);
  resize(520, 260);
  // An empty location checks this computer, and Follow then disables the entry line.
  SetLocation({});
}

void RecordsSettingsDialog::SetLocation(const QString &location) {
  (location.isEmpty() ? local_ : server_)->setChecked(true);
  where_->setText(location);
  outcome_->clear();
  Follow();
}

// The address line can be edited only while the server is chosen.
void RecordsSettingsDialog::Follow() { where_->setEnabled(server_->isChecked()); }

// Trimmed: "  service=shop " gives "service=shop", and an entry of blanks only gives empty, which
// Test and accept treat as no server given.
QString RecordsSettingsDialog::Location() const { return local_->isChecked() ? QString() : where_->text().trimmed(); }

QString RecordsSettingsDialog::Outcome() const { return outcome_->text(); }

QString RecordsSettingsDialog::Test() {
  const QString location = Location();
  QString why, text;
  // The server is chosen but nothing usable was typed, so nothing is parsed or opened.
  if (server_->isChecked() && location.isEmpty()) {
    text = QStringLiteral("Give the server's address or a service name first.");
  } else if (!location.isEmpty() && !ParseRecordsLocation(location, why)) {
    text = QStringLiteral("This cannot be used: %1.").arg(why);
  } else if (const std::unique_ptr<RecordsDatabase> db =
                 RecordsDatabase::Open(location.isEmpty() ? DefaultNotesPath() : location, why)) {
    text = db->ReadOnly()
               ? QStringLiteral("Opened %1, but it can only be read: nothing can be saved there.").arg(db->Where())
               : QStringLiteral("Opened %1: notes and unit records can be kept there.").arg(db->Where());
  } else {
    text = QStringLiteral("Could not open the records: %1.").arg(why);
  }
  outcome_->setText(text);
  return text;
}

// Unlike Test, accept never opens the records. It refuses only an empty server location or one
// that ParseRecordsLocation rejects, and it keeps the dialog open with the reason shown.
void RecordsSettingsDialog::accept() {
  QString why;
  const QString location = Location();
  if (server_->isChecked() && location.isEmpty()) {
    outcome_->setText(QStringLiteral("Give the server's address or a service name, or choose this computer."));
    return;
  }
  // A password is never remembered, not even for a moment in the settings.
  if (!location.isEmpty() && !ParseRecordsLocation(location, why)) {
    outcome_->setText(QStringLiteral("This cannot be used: %1.").arg(why));
    return;
  }
  QDialog::accept();
}

} // namespace kelvo
