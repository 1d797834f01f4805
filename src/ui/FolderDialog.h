// The data folder dialog "Directory": a drive selector over the mounted file
// systems and a folder list that shows the opened folder's path from the root
// down, followed by its subfolders. The folder that counts is the one the list
// has opened (double-click or Enter); a single click only highlights. The
// dialog lives for the whole run and keeps its drive and folder between uses,
// after Cancel too.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kelvo {

class FolderDialog : public QDialog {
  Q_OBJECT

public:
  // Each item of the folder list carries the folder it stands for and its
  // depth below the root ("/" is 0); the depth sets its indentation.
  static constexpr int PathRole = Qt::UserRole;
  static constexpr int LevelRole = Qt::UserRole + 1;

  explicit FolderDialog(QWidget *parent = nullptr);

  // Absolute path of the opened folder; no trailing separator except for "/".
  QString OpenedFolder() const;

  // Opens `path` in the folder list and shows its file system in the drive
  // selector. A path that is not an existing folder opens its nearest existing
  // parent folder instead.
  void OpenFolder(const QString &path);

public slots:
  // The drive selector's change handler: the list opens the chosen root.
  void OpenChosenDrive();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FillDrives();
  void ShowDriveOf(const QString &folder);
  void OpenItem(QListWidgetItem *item);

  QFrame *frame_ = nullptr;
  QComboBox *driveSelector_ = nullptr;
  QListWidget *folderList_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;

  QString opened_;
};

} // namespace kelvo
