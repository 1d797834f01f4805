// The find window: a small tool window beside the board, never modal, with one
// multi-line entry and the list of what it found. Anything can go in the
// entry, a part name or a whole failure report pasted as it stands; each word
// is matched against the board (see search/Find.h) as the entry changes,
// away from the window so that even a paste of megabytes leaves it live. A
// line under the list tells the last traced net.
//
// The entry lays each line out whole, and a line of a megabyte takes it
// minutes: lines longer than kLongestShownLine are shown shortened, the whole
// text is still what is matched, and the entry takes no typing until Clear.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <memory>

#include "search/Find.h"

class QLabel;
class QMimeData;
class QPushButton;
class QTableView;

namespace kelvo {

class FindResultsModel;

// Lines up to this many characters are shown as they are.
inline constexpr qsizetype kLongestShownLine = 2000;

// The find window's entry. Whatever would paste into it (Ctrl+V, the middle
// button, a drop) comes through insertFromMimeData, which takes plain text
// only and hands it to the window.
class FindEntry : public QPlainTextEdit {
public:
  using QPlainTextEdit::QPlainTextEdit;

  void SetPaste(std::function<void(const QString &)> paste) { paste_ = std::move(paste); }

  bool canInsertFromMimeData(const QMimeData *source) const override;
  // Public: it is what Qt calls for every paste, and what a test drives.
  void insertFromMimeData(const QMimeData *source) override;

private:
  std::function<void(const QString &)> paste_;
};

class FindWindow : public QWidget {
  Q_OBJECT

public:
  explicit FindWindow(QWidget *parent = nullptr);
  ~FindWindow() override;

  // The board to match against; null while no board is loaded. The entry is
  // matched again against a new one.
  void SetIndex(std::shared_ptr<const FindIndex> index);

  // Replaces the entry's text (a paste on the board does this); lines too
  // long to show are shown shortened.
  void SetText(const QString &text);
  // The whole text, as matched (more than the entry shows when Shortened()).
  QString Text() const;
  bool Shortened() const { return !full_.isNull(); }

  // The traced net's line; an empty text hides it.
  void SetTraceLine(const QString &line);

  // What the entry found last: its rows and everything together, and the
  // look-ups of the board it was found on (null for none). A new board drops
  // both at once: their slots name items of the board that went.
  const FindResult &Result() const { return *result_; }
  const FindIndex *ResultIndex() const { return resultIndex_.get(); }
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
  void Paste(const QString &text);
  void MatchSoon();
  void StartMatch();
  void TakeResult(quint64 generation, std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result);

  FindEntry *entry_ = nullptr;
  QLabel *shortenedNote_ = nullptr;
  QTableView *list_ = nullptr;
  FindResultsModel *model_ = nullptr;
  QLabel *trace_ = nullptr;
  QPushButton *show_ = nullptr;
  QPushButton *clear_ = nullptr;

  QString full_; // the whole text while the entry shows it shortened; null otherwise
  std::shared_ptr<const FindIndex> index_;
  std::shared_ptr<const FindResult> result_;
  std::shared_ptr<const FindIndex> resultIndex_;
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
