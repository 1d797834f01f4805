#include "ui/Unit5.h"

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
  static int Indent(const QModelIndex &index) { return index.data(TOKRightDlg2::LevelRole).toInt() * kIndentPerLevel; }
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
TOKRightDlg2::TOKRightDlg2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("OKRightDlg2"));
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
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 209, 161);

  DriveComboBox1 = new QComboBox(this);
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  DriveComboBox1->setGeometry(16, 16, 193, 20);

  DirectoryListBox1 = new QListWidget(this);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DirectoryListBox1->setGeometry(16, 40, 193, 121);
  DirectoryListBox1->setItemDelegate(new FolderItemDelegate(DirectoryListBox1));
  DirectoryListBox1->setUniformItemSizes(true);
  DirectoryListBox1->setIconSize(QSize(kItemHeight, kItemHeight));
  DirectoryListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  DirectoryListBox1->installEventFilter(this);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(28, 176, 75, 25);
  OKBtn->setDefault(true);

  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(124, 176, 75, 25);
  // Esc rejects through QDialog itself.

  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, DirectoryListBox1);
  setTabOrder(DirectoryListBox1, DriveComboBox1);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { OpenItem(item); });
  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TOKRightDlg2::DriveComboBox1Change);

  FillDrives();
  OpenFolder(QDir::currentPath());
}

QString TOKRightDlg2::OpenedFolder() const { return opened_; }

void TOKRightDlg2::OpenFolder(const QString &path) {
  if (path.isEmpty())
    return;
  opened_ = ExistingFolder(path);

  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirIcon);
  auto add = [this](const QString &text, const QString &folder, int level, const QIcon &icon) {
    auto *item = new QListWidgetItem(icon, text, DirectoryListBox1);
    item->setData(PathRole, folder);
    item->setData(LevelRole, level);
    item->setToolTip(folder);
    return item;
  };

  DirectoryListBox1->clear();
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

  DirectoryListBox1->setCurrentItem(openedItem);
  DirectoryListBox1->scrollToItem(openedItem);
  ShowDriveOf(opened_);
}

void TOKRightDlg2::DriveComboBox1Change() {
  const QString root = DriveComboBox1->currentData().toString();
  if (!root.isEmpty())
    OpenFolder(root);
}

void TOKRightDlg2::showEvent(QShowEvent *event) {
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
    OKBtn->setFocus();
  }
  QDialog::showEvent(event);
}

bool TOKRightDlg2::eventFilter(QObject *watched, QEvent *event) {
  // Enter in the list opens the highlighted folder; without this it would fall
  // through to the default button and close the dialog.
  if (watched == DirectoryListBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenItem(DirectoryListBox1->currentItem());
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TOKRightDlg2::FillDrives() {
  const QSignalBlocker quiet(DriveComboBox1);
  DriveComboBox1->clear();
  for (const QString &root : MountedRoots())
    DriveComboBox1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), root, root);
  if (!opened_.isEmpty())
    ShowDriveOf(opened_);
}

void TOKRightDlg2::ShowDriveOf(const QString &folder) {
  // The file system a folder lies on is the listed root with the longest match.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < DriveComboBox1->count(); ++i) {
    const QString root = DriveComboBox1->itemData(i).toString();
    if (IsUnder(folder, root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  const QSignalBlocker quiet(DriveComboBox1);
  DriveComboBox1->setCurrentIndex(best);
}

void TOKRightDlg2::OpenItem(QListWidgetItem *item) {
  if (item)
    OpenFolder(item->data(PathRole).toString());
}

} // namespace kelvo
