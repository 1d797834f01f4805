#include "ui/FolderDialog.h"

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

#include "ui/MessageBoxes.h"

namespace kelvo {

namespace {

constexpr int kItemHeight = 16;
constexpr int kIndentPerLevel = 8;
const QByteArray kRoot = QByteArrayLiteral("/");

// What a path or a name looks like: bytes that are not UTF-8 show as
// replacement characters.
QString Shown(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

// A path for a message: very long ones keep their two ends.
QString Elided(const QString &path) {
  constexpr qsizetype kKeep = 80;
  return path.size() <= 2 * kKeep + 1 ? path : path.left(kKeep) + QChar(0x2026) + path.right(kKeep);
}

QByteArray Join(const QByteArray &folder, const QByteArray &name) {
  return folder == kRoot ? kRoot + name : folder + '/' + name;
}

QByteArray ParentOf(const QByteArray &path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? kRoot : path.left(slash);
}

// The working folder, however long its path; "/" with the reason when the
// system cannot give it (a path past its limit, a folder deleted under us).
QByteArray WorkingFolder(int &error) {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()))
      return QByteArray(buf.data());
    if (errno != ERANGE || buf.size() > (1u << 20)) {
      error = errno;
      return kRoot;
    }
    buf.resize(buf.size() * 2);
  }
}

// An absolute path without "." or ".." steps, repeated or trailing slashes.
QByteArray CleanAbsolute(const QByteArray &path) {
  QByteArray full = path;
  if (!full.startsWith('/')) {
    int ignored = 0;
    full = WorkingFolder(ignored) + '/' + full;
  }
  std::vector<QByteArray> parts;
  for (const QByteArray &part : full.split('/')) {
    if (part.isEmpty() || part == ".")
      continue;
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  QByteArray clean;
  for (const QByteArray &part : parts)
    clean += '/' + part;
  return clean.isEmpty() ? kRoot : clean;
}

// `path` if it is a folder, else the nearest folder above it that exists.
// Empty, with the reason, when the file system refuses to say (a path too
// long, a loop of links, no permission to look).
QByteArray NearestExistingFolder(QByteArray path, int &error) {
  for (;;) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
      if (S_ISDIR(st.st_mode))
        return path;
    } else if (errno != ENOENT && errno != ENOTDIR) {
      error = errno;
      return {};
    }
    if (path == kRoot)
      return kRoot;
    path = ParentOf(path);
  }
}

// The subfolders of one folder: what a background listing hands back.
struct Subfolders {
  struct Entry {
    QByteArray name;
    QString shown;
  };
  std::vector<Entry> entries;
  int error = 0;
};

// Lists the visible subfolders of `folder` (links to folders count), sorted
// by name without regard to case. Runs away from the window.
Subfolders ListSubfolders(const QByteArray &folder) {
  Subfolders listing;
  DIR *dir = ::opendir(folder.constData());
  if (!dir) {
    listing.error = errno;
    return listing;
  }
  const int fd = ::dirfd(dir);
  while (const dirent *e = ::readdir(dir)) {
    if (e->d_name[0] == '.') // ".", ".." and hidden folders
      continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      isDir = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir) {
      QByteArray name(e->d_name);
      listing.entries.push_back({name, Shown(name)});
    }
  }
  ::closedir(dir);
  std::sort(listing.entries.begin(), listing.entries.end(), [](const Subfolders::Entry &a, const Subfolders::Entry &b) {
    const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return listing;
}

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

// The rows of the folder list: the opened folder's path from the root down,
// then its subfolders. Rows are plain values, so tens of thousands of them
// cost little.
class FolderListModel : public QAbstractListModel {
public:
  FolderListModel(QIcon open, QIcon closed, QObject *parent)
      : QAbstractListModel(parent), open_(std::move(open)), closed_(std::move(closed)) {}

  int rowCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
      return {};
    const Row &r = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
      return r.shown;
    case Qt::DecorationRole:
      return r.onPath ? open_ : closed_;
    case Qt::ToolTipRole:
      return PlainToolTip(Shown(r.path));
    case FolderDialog::PathRole:
      return r.path;
    case FolderDialog::LevelRole:
      return r.level;
    default:
      return {};
    }
  }

  // The path from the root down to `folder`; returns the row of `folder`.
  int ShowPath(const QByteArray &folder) {
    beginResetModel();
    rows_.clear();
    rows_.push_back({kRoot, QStringLiteral("/"), 0, true});
    QByteArray path;
    int level = 0;
    for (const QByteArray &name : folder.split('/')) {
      if (name.isEmpty())
        continue;
      path += '/' + name;
      rows_.push_back({path, Shown(name), ++level, true});
    }
    endResetModel();
    return static_cast<int>(rows_.size()) - 1;
  }

  void AddSubfolders(const QByteArray &folder, const Subfolders &listing) {
    if (listing.entries.empty())
      return;
    const int level = rows_.empty() ? 1 : rows_.back().level + 1;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(listing.entries.size()) - 1);
    rows_.reserve(rows_.size() + listing.entries.size());
    for (const Subfolders::Entry &e : listing.entries)
      rows_.push_back({Join(folder, e.name), e.shown, level, false});
    endInsertRows();
  }

private:
  struct Row {
    QByteArray path;
    QString shown;
    int level;
    bool onPath;
  };
  std::vector<Row> rows_;
  QIcon open_, closed_;
};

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
    SayCannotOpen(QStringLiteral("the folder ") + Elided(Shown(wanted)), error);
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
    driveSelector_->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), Shown(root), root);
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
