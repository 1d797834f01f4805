// The find panel's two lists as models of the toolkit: the rows of what the
// find session found, and the pins of the traced net.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "search/FindSession.h"

namespace kelvo {

// A name from the files or the text as a cell shows it: 8-bit characters as
// Latin-1, a word of megabytes cut short so that it stays one row.
QString ShownName(const std::string &bytes);

// A serial read from a log as the Unit field shows it: 8-bit characters as
// Latin-1, control characters as '?'.
QString ShownSerial(const std::string &bytes);

// What a reading found, in one line: "2 failures · 3 found · 1 passed · 1 not
// on this board · 1 context · 12 unread", the numbers that are not zero only;
// empty when all are.
QString SummaryLine(const FindCounts &counts);

// A pin of the traced net, as its row shows it.
struct TraceRow {
  std::uint32_t pin = 0; // its slot
  std::string name;      // "U9.42"
  std::uint32_t probe = 0;
  bool top = true;
};

// The rows of the find panel: the item as written with its tick box and
// colour, its kind, what it found; then a last row that counts the words
// that named nothing and opens to list them.
class FindResultsModel : public QAbstractItemModel {
  Q_OBJECT

public:
  // Shows `session`'s rows; ticking a box ticks the session's row.
  explicit FindResultsModel(FindSession &session, QObject *parent = nullptr)
      : QAbstractItemModel(parent), session_(session) {}

  // The session has a new result: the rows are shown anew.
  void Reset();
  // What a row's last column adds after what it found (the unit's state of
  // it: "new · open"); none for an empty function. Shown at once.
  void SetRowNote(std::function<QString(int row)> note);
  // The result row at a top-level index; -1 for the other words and theirs.
  int RowOf(const QModelIndex &index) const;
  int Rows() const; // result rows

  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
  void TicksChanged(int row);

private:
  FindSession &session_;
  std::function<QString(int row)> note_;
};

// The pins of the traced net: "U9.42", its probe, its side.
class TraceRowsModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void Set(std::vector<TraceRow> rows);
  const TraceRow *Row(int row) const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<TraceRow> rows_;
};

} // namespace kelvo
