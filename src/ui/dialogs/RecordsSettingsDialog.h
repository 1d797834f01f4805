// Where the records (design notes and unit records) are kept: on this
// computer (the SQLite file in the user's data folder, nothing to set up) or
// on a PostgreSQL server every station shares, given as its address or a
// service name. Test opens the records there and says what happened in
// plain words. There is no password field: a password goes in ~/.pgpass or
// the service file, and a location that holds one is refused.
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kelvo {

class RecordsSettingsDialog : public QDialog {
  Q_OBJECT

public:
  explicit RecordsSettingsDialog(QWidget *parent = nullptr);

  // Fills the dialog for the location in use: empty for this computer.
  void SetLocation(const QString &location);
  // The location chosen: empty for this computer.
  QString Location() const;
  // Opens the records at the location chosen; what happened, in plain words.
  QString Test();
  QString Outcome() const;

  void accept() override;

private:
  void Follow();

  QRadioButton *local_ = nullptr;
  QRadioButton *server_ = nullptr;
  QLineEdit *where_ = nullptr;
  QLabel *outcome_ = nullptr;
  QDialogButtonBox *buttons_ = nullptr;
};

} // namespace kelvo
