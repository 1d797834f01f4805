#include "ui/FolderDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

#include "ui/MessageBoxes.h"

namespace kelvo {

namespace {

constexpr int kItemHeight = 16;
constexpr int kIndentPerLevel = 8;
const QString kRoot = QStringLiteral("/");

// Indents each folder item by its depth; the text stays the bare folder name.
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

bool IsUnder(const QString &path, const QString &root) {
  return root == kRoot || path == root || path.startsWith(root + QLatin1Char('/'));
}

// Kernel and container bookkeeping mounts hold no user folders worth choosing.
bool IsPseudoFileSystem(const QStorageInfo &volume) {
  static const QSet<QByteArray> kPseudoTypes = {
      "proc",        "sysfs",      "devtmpfs", "devpts",   "cgroup",    "cgroup2",  "securityfs", "debugfs",
      "tracefs",     "mqueue",     "pstore",   "bpf",      "autofs",    "configfs", "fusectl",    "hugetlbfs",
      "binfmt_misc", "rpc_pipefs", "nsfs",     "efivarfs", "selinuxfs", "rootfs"};
  if (kPseudoTypes.contains(volume.fileSystemType()))
    return true;
  const QString root = volume.rootPath();
  for (const char *system : {"/proc", "/sys", "/dev", "/run"}) {
    if (IsUnder(root, QLatin1String(system)) && !IsUnder(root, QStringLiteral("/run/media")))
      return true;
  }
  return false;
}

// Roots of the mounted file systems, "/" first, each once.
QStringList MountedRoots() {
  QStringList roots;
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady() || IsPseudoFileSystem(volume))
      continue;
    const QString root = QDir::cleanPath(volume.rootPath());
    if (root != kRoot && QFileInfo(root).isDir() && !roots.contains(root))
      roots << root;
  }
  std::sort(roots.begin(), roots.end());
  roots.prepend(kRoot);
  return roots;
}

// An absolute, clean path of an existing folder: `path` itself, or the nearest
// existing folder above it.
QString ExistingFolder(const QString &path) {
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (p != kRoot && !QFileInfo(p).isDir())
    p = QFileInfo(p).path();
  return p;
}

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

  folderList_ = new QListWidget(this);
  folderList_->setObjectName(QStringLiteral("folderList"));
  folderList_->setGeometry(16, 40, 193, 121);
  folderList_->setItemDelegate(new FolderItemDelegate(folderList_));
  folderList_->setUniformItemSizes(true);
  folderList_->setIconSize(QSize(kItemHeight, kItemHeight));
  folderList_->setSelectionMode(QAbstractItemView::SingleSelection);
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
  connect(folderList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { OpenItem(item); });
  connect(driveSelector_, &QComboBox::currentIndexChanged, this, &FolderDialog::OpenChosenDrive);

  FillDrives();
  OpenFolder(QDir::currentPath());
}

QString FolderDialog::OpenedFolder() const { return opened_; }

void FolderDialog::OpenFolder(const QString &path) {
  if (path.isEmpty())
    return;
  opened_ = ExistingFolder(path);

  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirIcon);
  auto add = [this](const QString &text, const QString &folder, int level, const QIcon &icon) {
    auto *item = new QListWidgetItem(icon, text, folderList_);
    item->setData(PathRole, folder);
    item->setData(LevelRole, level);
    item->setToolTip(PlainToolTip(folder));
    return item;
  };

  folderList_->clear();
  // The path from the root down, the opened folder last.
  QListWidgetItem *openedItem = add(kRoot, kRoot, 0, openIcon);
  const QStringList names = opened_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString folder;
  for (int i = 0; i < names.size(); ++i) {
    folder += QLatin1Char('/') + names[i];
    openedItem = add(names[i], folder, i + 1, openIcon);
  }
  // Then its subfolders. A folder that cannot be read lists nothing.
  const QString prefix = opened_ == kRoot ? QString() : opened_;
  const QStringList subfolders =
      QDir(opened_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString &name : subfolders)
    add(name, prefix + QLatin1Char('/') + name, static_cast<int>(names.size()) + 1, closedIcon);

  folderList_->setCurrentItem(openedItem);
  folderList_->scrollToItem(openedItem);
  ShowDriveOf(opened_);
}

void FolderDialog::OpenChosenDrive() {
  const QString root = driveSelector_->currentData().toString();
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
  }
  QDialog::showEvent(event);
}

bool FolderDialog::eventFilter(QObject *watched, QEvent *event) {
  // Enter in the list opens the highlighted folder; without this it would fall
  // through to the default button and close the dialog.
  if (watched == folderList_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenItem(folderList_->currentItem());
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FolderDialog::FillDrives() {
  const QSignalBlocker quiet(driveSelector_);
  driveSelector_->clear();
  for (const QString &root : MountedRoots())
    driveSelector_->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), root, root);
  if (!opened_.isEmpty())
    ShowDriveOf(opened_);
}

void FolderDialog::ShowDriveOf(const QString &folder) {
  // The file system a folder lies on is the listed root with the longest match.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < driveSelector_->count(); ++i) {
    const QString root = driveSelector_->itemData(i).toString();
    if (IsUnder(folder, root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  const QSignalBlocker quiet(driveSelector_);
  driveSelector_->setCurrentIndex(best);
}

void FolderDialog::OpenItem(QListWidgetItem *item) {
  if (item)
    OpenFolder(item->data(PathRole).toString());
}

} // namespace kelvo
