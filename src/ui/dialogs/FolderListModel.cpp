/*
 * Keeps the folder list's rows in one flat vector. ShowPath replaces them with the chain from "/"
 * down to a folder, each row marked as on the path, and AddSubfolders then appends that folder's
 * subfolders one level deeper without resetting the list. data answers each role from the row: an
 * open or closed icon by that mark, a tooltip with the full path, and the path and level roles the
 * dialog's delegate and open handlers read.
 */
#include "ui/dialogs/FolderListModel.h"

#include "ui/dialogs/MessageBoxes.h"

namespace kelvo {

namespace {

const QByteArray kRoot = QByteArrayLiteral("/");

} // namespace

FolderListModel::FolderListModel(QIcon open, QIcon closed, QObject *parent)
    : QAbstractListModel(parent), open_(std::move(open)), closed_(std::move(closed)) {}

int FolderListModel::rowCount(const QModelIndex &parent) const {
  // The list is flat, so any valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FolderListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
    return {};
  const Row &r = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
  case Qt::DisplayRole:
    return r.shown;
  case Qt::DecorationRole:
    return r.onPath ? open_ : closed_;
  case Qt::ToolTipRole:
    return PlainToolTip(ShownPath(r.path));
  case PathRole:
    return r.path;
  case LevelRole:
    return r.level;
  default:
    return {};
  }
}

int FolderListModel::ShowPath(const QByteArray &folder) {
  beginResetModel();
  rows_.clear();
  rows_.push_back({kRoot, QStringLiteral("/"), 0, true});
  QByteArray path;
  int level = 0;
  for (const QByteArray &name : folder.split('/')) {
    if (name.isEmpty())
      continue;
    path += '/' + name;
    // For "/home/ab" this gives "/" at level 0, "/home" at 1 and "/home/ab" at 2, and returns 2;
    // empty parts from doubled or trailing slashes are skipped.
    rows_.push_back({path, ShownPath(name), ++level, true});
  }
  endResetModel();
  return static_cast<int>(rows_.size()) - 1;
}

void FolderListModel::AddSubfolders(const QByteArray &folder, const Subfolders &listing) {
  // Returning here avoids a beginInsertRows range whose last row is before its first.
  if (listing.entries.empty())
    return;
  // Subfolders go one level below the last row, which is the opened folder when called right after
  // ShowPath.
  const int level = rows_.empty() ? 1 : rows_.back().level + 1;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(listing.entries.size()) - 1);
  rows_.reserve(rows_.size() + listing.entries.size());
  for (const Subfolders::Entry &e : listing.entries)
    rows_.push_back({JoinPath(folder, e.name), e.shown, level, false});
  endInsertRows();
}

} // namespace kelvo
