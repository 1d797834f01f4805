// The find window: a small tool window beside the board, never modal, with one
// multi-line entry and the list of what it found. Anything can go in the
// entry, a part name or a whole failure report pasted as it stands; each word
// is matched against the board (see search/Find.h) as the entry changes,
// away from the window so that even a paste of megabytes leaves it live. A
// line under the list tells the last traced net.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QWidget>
#include <memory>

#include "search/Find.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace kelvo {

class FindResultsModel;

class FindWindow : public QWidget {
  Q_OBJECT

public:
  explicit FindWindow(QWidget *parent = nullptr);
  ~FindWindow() override;

  // The board to match against; null while no board is loaded. The entry is
  // matched again against a new one.
  void SetIndex(std::shared_ptr<const FindIndex> index);

  // Replaces the entry's text (a paste on the board does this).
  void SetText(const QString &text);
  QString Text() const;

  // The traced net's line; an empty text hides it.
  void SetTraceLine(const QString &line);

  // What the entry found last: its rows and everything together.
  const FindResult &Result() const { return *result_; }
  // True while a match of the entry is still under way.
  bool Matching() const { return running_; }

signals:
  // The entry was matched anew; Result() holds what it found.
  void ResultChanged();
  // Show (Ctrl+Enter): the found items, fitted.
  void ShowRequested();
  // A row was chosen: centre on its item.
  void RowChosen(int row);
  // Clear, or the window closed: the highlights go.
  void Cleared();

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  void MatchSoon();
  void StartMatch();
  void TakeResult(quint64 generation, std::shared_ptr<const FindResult> result);

  QPlainTextEdit *entry_ = nullptr;
  QTableView *list_ = nullptr;
  FindResultsModel *model_ = nullptr;
  QLabel *trace_ = nullptr;
  QPushButton *show_ = nullptr;
  QPushButton *clear_ = nullptr;

  std::shared_ptr<const FindIndex> index_;
  std::shared_ptr<const FindResult> result_;
  quint64 generation_ = 0; // of the text and board; a result of an older one is dropped
  bool running_ = false;
  bool stale_ = false; // the entry changed while a match ran
};

// The rows of the find window: the item as written, its kind, what it found;
// then a last row that counts the words that named nothing.
class FindResultsModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void Set(std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::shared_ptr<const FindIndex> index_;
  std::shared_ptr<const FindResult> result_;
};

} // namespace kelvo
