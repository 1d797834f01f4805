// The lists panel (Ctrl+L): the board's parts, nets and probes in tabs
// beside the board, each tab's title with how many rows it shows. One filter
// narrows the lists as it is typed (a piece of a name, or a pattern with "*"
// and "?"), with completion of names; columns sort in the natural order of
// names. A row clicked, or Enter on it, goes to its item as a found row does;
// a net's row double-clicked traces the net. Selected rows copy (Ctrl+C) as
// tab-separated lines under a header. The rows are a model over the board's
// own lists: nothing is copied into widgets.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QDockWidget>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/BoardLists.h"

class QLineEdit;
class QStringListModel;
class QTabWidget;
class QTableView;

namespace kelvo {

// The rows of one list, filtered and sorted.
class BoardListModel : public QAbstractTableModel {
public:
  BoardListModel(ListKind kind, QObject *parent);

  void SetLists(std::shared_ptr<const BoardLists> lists);
  // Bytes of the filter as typed (8-bit characters, as names are stored).
  void SetFilter(const std::string &filter);
  ListKind Kind() const { return kind_; }
  // The list row shown at `row`; null past the end.
  const ListRow *Row(int row) const;
  std::size_t Total() const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

private:
  void Refilter();

  ListKind kind_;
  std::shared_ptr<const BoardLists> lists_;
  std::vector<std::uint32_t> order_; // all rows, sorted
  std::vector<std::uint32_t> shown_; // those the filter lets through, in that order
  std::string filter_;
  int sortColumn_ = 0;
  bool descending_ = false;
};

class ListsPanel : public QDockWidget {
  Q_OBJECT

public:
  explicit ListsPanel(QWidget *parent = nullptr);

  // The board's lists; null while no board is loaded.
  void SetLists(std::shared_ptr<const BoardLists> lists);
  void SetFilter(const QString &text);
  // The filter takes the keyboard, its text selected: typing replaces it.
  void FocusFilter();
  BoardListModel *Model(ListKind kind) const { return models_[static_cast<std::size_t>(kind)]; }
  QTableView *View(ListKind kind) const { return views_[static_cast<std::size_t>(kind)]; }
  // The selected rows of the tab shown, as tab-separated lines under a
  // header line; empty when none is selected.
  QString SelectedText() const;
  // Another tab after the three lists (the notes), and its title.
  void AddTab(QWidget *tab, const QString &title);
  void SetTabTitle(QWidget *tab, const QString &title);
  // The part of the row chosen in the Parts tab while it shows; empty when
  // there is none.
  std::string CurrentPart() const;

signals:
  // A row chosen: go to its item.
  void Chosen(ListKind kind, QByteArray name);
  // A net's row double-clicked: trace it.
  void TraceRequested(QByteArray net);
  // The filter as typed, for other tabs to follow.
  void FilterChanged(QString text);

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  void UpdateTitles();
  void Choose(ListKind kind, const QModelIndex &index);

  QLineEdit *filter_ = nullptr;
  QTabWidget *tabs_ = nullptr;
  std::array<BoardListModel *, 3> models_{};
  std::array<QTableView *, 3> views_{};
  QStringListModel *names_ = nullptr; // for completion
};

} // namespace kelvo
