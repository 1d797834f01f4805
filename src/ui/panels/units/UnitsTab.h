// The Units tab of the lists panel: the units of the board's design seen at
// any station, newest first (serial, first and last seen, failures, how many
// are done, the station and technician of the latest test). The panel's
// filter narrows them by serial as it is typed: the list is held in memory,
// so a keystroke never waits for the database. A row clicked, or Enter on
// it, chooses the unit; Ctrl+S saves its repair report.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "notes/UnitRecords.h"

class QLabel;
class QTableView;

namespace kelvo {

class UnitsModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  // The units, newest first, as the store lists them.
  void Set(std::vector<Unit> units);
  // A piece of a serial, without regard to the case of ASCII letters.
  void SetFilter(const QString &filter);
  const Unit *Row(int row) const;
  std::size_t Total() const { return units_.size(); }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  void Refilter();

  std::vector<Unit> units_;
  std::vector<QString> folded_; // each serial in lower case, for the filter
  std::vector<int> shown_;
  QString filter_;
};

class UnitsTab : public QWidget {
  Q_OBJECT

public:
  explicit UnitsTab(QWidget *parent = nullptr);

  UnitsModel *Model() const { return model_; }
  QTableView *View() const { return view_; }
  // Why the units cannot be listed now, above the list; empty hides it.
  void SetProblem(const QString &problem);
  // The serial of the unit chosen in the list; empty for none.
  QString CurrentSerial() const;

signals:
  void UnitChosen(std::string serial);
  void SaveReportRequested(QString serial);
  void RefreshRequested();

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  QLabel *problem_ = nullptr;
  QTableView *view_ = nullptr;
  UnitsModel *model_ = nullptr;
};

} // namespace kelvo
