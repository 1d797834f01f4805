// The rows of the folder chooser's list: the opened folder's path from the
// root down, then its subfolders. Rows are plain values, so tens of thousands
// of them cost little.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <vector>

#include "platform/Folders.h"

namespace kelvo {

class FolderListModel : public QAbstractListModel {
public:
  // Each row carries the folder it stands for (its path as bytes, a
  // QByteArray) and its depth below the root ("/" is 0).
  static constexpr int PathRole = Qt::UserRole;
  static constexpr int LevelRole = Qt::UserRole + 1;

  FolderListModel(QIcon open, QIcon closed, QObject *parent);

  int rowCount(const QModelIndex &parent) const override;
  QVariant data(const QModelIndex &index, int role) const override;

  // The path from the root down to `folder`; returns the row of `folder`.
  int ShowPath(const QByteArray &folder);
  void AddSubfolders(const QByteArray &folder, const Subfolders &listing);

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

} // namespace kelvo
