#include "ui/dialogs/FolderDialog.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Folders.h"
#include "ui/dialogs/FolderListModel.h"
#include "ui/dialogs/MessageBoxes.h"

namespace kelvo {

namespace {

constexpr int kItemHeight = 16;
constexpr int kIndentPerLevel = 8;
const QByteArray kRoot = QByteArrayLiteral("/");

// Indents each folder row by its depth; the text stays the bare folder name.
class FolderItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(shifted.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, shifted, index);
  }

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width() + Indent(index), kItemHeight};
  }

private:
  static int Indent(const QModelIndex &index) { return index.data(FolderDialog::LevelRole).toInt() * kIndentPerLevel; }
};

} // namespace

// A fixed dialog border: a title and a close box, nothing to resize with.
FolderDialog::FolderDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("folderDialog"));
  setWindowTitle(QStringLiteral("Directory"));
  setFixedSize(229, 209);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  setFont(font);
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(240, 240, 240));
  face.setColor(QPalette::Button, QColor(240, 240, 240));
  setPalette(face);
  setAutoFillBackground(true);

  // Created first so that it lies beneath the two lists it frames.
  frame_ = new QFrame(this);
  frame_->setObjectName(QStringLiteral("frame"));
  frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame_->setGeometry(8, 8, 209, 161);

  driveSelector_ = new QComboBox(this);
  driveSelector_->setObjectName(QStringLiteral("driveSelector"));
  driveSelector_->setGeometry(16, 16, 193, 20);

  model_ = new FolderListModel(style()->standardIcon(QStyle::SP_DirOpenIcon), style()->standardIcon(QStyle::SP_DirIcon),
                               this);
  folderList_ = new QListView(this);
  folderList_->setObjectName(QStringLiteral("folderList"));
  folderList_->setGeometry(16, 40, 193, 121);
  folderList_->setModel(model_);
  folderList_->setItemDelegate(new FolderItemDelegate(folderList_));
  folderList_->setUniformItemSizes(true);
  folderList_->setIconSize(QSize(kItemHeight, kItemHeight));
  folderList_->setSelectionMode(QAbstractItemView::SingleSelection);
  folderList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  folderList_->installEventFilter(this);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setGeometry(28, 176, 75, 25);
  okButton_->setDefault(true);

  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  cancelButton_->setGeometry(124, 176, 75, 25);
  // Esc rejects through QDialog itself.

  setTabOrder(okButton_, cancelButton_);
  setTabOrder(cancelButton_, folderList_);
  setTabOrder(folderList_, driveSelector_);

  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(folderList_, &QListView::doubleClicked, this, [this](const QModelIndex &index) { OpenIndex(index); });
  connect(driveSelector_, &QComboBox::currentIndexChanged, this, &FolderDialog::OpenChosenDrive);

  // Only the working folder is taken now; the disk is read when the dialog
  // is shown.
  opened_ = WorkingFolder(cwdError_);
}

FolderDialog::~FolderDialog() = default;

void FolderDialog::OpenFolder(const QByteArray &path) {
  if (path.isEmpty())
    return;
  const QByteArray wanted = CleanAbsolute(path);
  int error = 0;
  const QByteArray folder = NearestExistingFolder(wanted, error);
  if (folder.isEmpty()) {
    SayCannotOpen(QStringLiteral("the folder ") + ElidedPath(ShownPath(wanted)), error);
    // Shown for the first time on a folder it cannot open, the list would
    // stay empty: start from the root instead.
    if (model_->rowCount({}) == 0)
      OpenFolder(kRoot);
    return;
  }
  opened_ = folder;
  const int row = model_->ShowPath(folder);
  const QModelIndex current = model_->index(row);
  folderList_->setCurrentIndex(current);
  folderList_->scrollTo(current);
  ShowDriveOf(folder);
  ListInBackground(folder);
}

void FolderDialog::StartAt(const QByteArray &path) {
  if (!path.isEmpty())
    opened_ = CleanAbsolute(path);
}

void FolderDialog::ListInBackground(const QByteArray &folder) {
  const quint64 id = ++lastListing_;
  listing_ = id;
  QPointer<FolderDialog> self(this);
  QThreadPool::globalInstance()->start([self, id, folder] {
    Subfolders listing = ListSubfolders(folder);
    QMetaObject::invokeMethod(
        qApp,
        [self, id, folder, listing = std::move(listing)] {
          // A later folder may have been opened meanwhile, or the dialog gone.
          if (!self || self->listing_ != id)
            return;
          self->model_->AddSubfolders(folder, listing);
          self->listing_ = 0;
          emit self->ListingFinished();
        },
        Qt::QueuedConnection);
  });
}

void FolderDialog::SayCannotOpen(const QString &what, int error) {
  ShowErrorBox(this, QStringLiteral("Cannot open ") + what + QStringLiteral(": ") +
                         QString::fromLocal8Bit(std::strerror(error)));
}

void FolderDialog::OpenChosenDrive() {
  const QByteArray root = driveSelector_->currentData().toByteArray();
  if (!root.isEmpty())
    OpenFolder(root);
}

void FolderDialog::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) {
    // Mounts and folders may have changed since the last use; the opened
    // folder stays (or its nearest existing parent, if it has gone).
    FillDrives();
    OpenFolder(opened_);
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->geometry().center());
      move(frame.topLeft());
    }
    okButton_->setFocus();
    if (cwdError_ != 0) {
      // Started in a folder the system cannot name: say so, once, over the
      // dialog, rather than show the root as if it had been asked for.
      const int error = cwdError_;
      cwdError_ = 0;
      QTimer::singleShot(0, this, [this, error] { SayCannotOpen(QStringLiteral("the working folder"), error); });
    }
  }
  QDialog::showEvent(event);
}

bool FolderDialog::eventFilter(QObject *watched, QEvent *event) {
  // Enter in the list opens the highlighted folder; without this it would fall
  // through to the default button and close the dialog.
  if (watched == folderList_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenIndex(folderList_->currentIndex());
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

bool IsUnder(const QByteArray &path, const QByteArray &root) {
  return root == kRoot || path == root || path.startsWith(root + '/');
}

// Kernel and container bookkeeping mounts hold no user folders worth choosing.
bool IsPseudoFileSystem(const QStorageInfo &volume, const QByteArray &root) {
  static const QList<QByteArray> kPseudoTypes = {
      "proc",        "sysfs",      "devtmpfs", "devpts",   "cgroup",    "cgroup2",  "securityfs", "debugfs",
      "tracefs",     "mqueue",     "pstore",   "bpf",      "autofs",    "configfs", "fusectl",    "hugetlbfs",
      "binfmt_misc", "rpc_pipefs", "nsfs",     "efivarfs", "selinuxfs", "rootfs"};
  if (kPseudoTypes.contains(volume.fileSystemType()))
    return true;
  for (const char *system : {"/proc", "/sys", "/dev", "/run"}) {
    if (IsUnder(root, system) && !IsUnder(root, "/run/media"))
      return true;
  }
  return false;
}

// Roots of the mounted file systems, "/" first, each once.
QList<QByteArray> MountedRoots() {
  QList<QByteArray> roots;
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady())
      continue;
    const QByteArray root = CleanAbsolute(QFile::encodeName(volume.rootPath()));
    struct stat st {};
    if (root == kRoot || IsPseudoFileSystem(volume, root) || roots.contains(root) ||
        ::stat(root.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
      continue;
    roots << root;
  }
  std::sort(roots.begin(), roots.end());
  roots.prepend(kRoot);
  return roots;
}

} // namespace

void FolderDialog::FillDrives() {
  const QSignalBlocker quiet(driveSelector_);
  driveSelector_->clear();
  for (const QByteArray &root : MountedRoots())
    driveSelector_->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), ShownPath(root), root);
  ShowDriveOf(opened_);
}

void FolderDialog::ShowDriveOf(const QByteArray &folder) {
  // The file system a folder lies on is the listed root with the longest match.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < driveSelector_->count(); ++i) {
    const QByteArray root = driveSelector_->itemData(i).toByteArray();
    if (IsUnder(folder, root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  const QSignalBlocker quiet(driveSelector_);
  driveSelector_->setCurrentIndex(best);
}

void FolderDialog::OpenIndex(const QModelIndex &index) {
  if (index.isValid())
    OpenFolder(index.data(PathRole).toByteArray());
}

} // namespace kelvo
