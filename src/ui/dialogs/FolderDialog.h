// The data folder dialog "Directory": a drive selector over the mounted file
// systems and a folder list that shows the opened folder's path from the root
// down, followed by its subfolders. The folder that counts is the one the list
// has opened (double-click or Enter); a single click only highlights. The
// dialog lives for the whole run and keeps its drive and folder between uses,
// after Cancel too.
//
// Paths are kept as the bytes the file system gave, so a folder whose name is
// not valid UTF-8 can be listed, opened and loaded from; only what is shown is
// decoded (with replacement characters). Nothing is listed until the dialog is
// shown, and the subfolders are listed in the background: a folder of tens of
// thousands of subfolders never holds up the window.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QListView;
class QModelIndex;
class QPushButton;

namespace kelvo {

class FolderListModel;

class FolderDialog : public QDialog {
  Q_OBJECT

public:
  // Each row of the folder list carries the folder it stands for (its path as
  // bytes, a QByteArray) and its depth below the root ("/" is 0); the depth
  // sets its indentation.
  static constexpr int PathRole = Qt::UserRole;      // FolderListModel's
  static constexpr int LevelRole = Qt::UserRole + 1; // FolderListModel's

  explicit FolderDialog(QWidget *parent = nullptr);
  ~FolderDialog() override;

  // Absolute path of the opened folder, as bytes; no trailing separator
  // except for "/". At creation: the working folder.
  QByteArray OpenedFolder() const { return opened_; }

  // Opens `path` in the folder list and shows its file system in the drive
  // selector. A path that does not exist opens its nearest existing parent;
  // one that cannot be opened at all (too long, say) is reported in a box and
  // the list stays where it was.
  void OpenFolder(const QByteArray &path);

  // The folder to open when the dialog is next shown, read no sooner.
  void StartAt(const QByteArray &path);

  // True while the subfolders of the opened folder are still being listed.
  bool Listing() const { return listing_ != 0; }

public slots:
  // The drive selector's change handler: the list opens the chosen root.
  void OpenChosenDrive();

signals:
  // The subfolders of the opened folder are in the list.
  void ListingFinished();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FillDrives();
  void ShowDriveOf(const QByteArray &folder);
  void OpenIndex(const QModelIndex &index);
  void ListInBackground(const QByteArray &folder);
  void SayCannotOpen(const QString &what, int error);

  QFrame *frame_ = nullptr;
  QComboBox *driveSelector_ = nullptr;
  QListView *folderList_ = nullptr;
  FolderListModel *model_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;

  QByteArray opened_;
  int cwdError_ = 0;    // why the working folder could not be had, if it could not
  quint64 listing_ = 0; // the listing under way; 0 when none
  quint64 lastListing_ = 0;
};

} // namespace kelvo
