// The find panel: docked beside the board (it can be floated), never modal,
// with one multi-line entry and the rows of what it found. Anything can go in
// the entry, a part name or a whole failure report pasted as it stands; it is
// read against the board (see search/Find.h) as the entry changes, away from
// the window so that even a paste of megabytes leaves it live.
//
// Each row that found something has a colour of its own, shown as a swatch,
// and a tick box: its items are ringed on the board in its colour while it is
// ticked (a net named in a longer text starts unticked). A row clicked, or
// Enter, or F3 and Shift+F3 from anywhere in the window, goes to its item.
// The words that named nothing are counted in a last row that opens to list
// them. Under the rows, the traced net's pins, each a row to go to. Selected
// rows copy (Ctrl+C) as tab-separated lines under a header; a found row can
// be marked checked or repaired in one action.
//
// Closing the panel takes its marks off the board but keeps its text and
// rows; opening it again brings them back, the text all selected so that
// typing replaces it. A new board empties it.
//
// The entry lays each line out whole, and a line of a megabyte takes it
// minutes: lines longer than kLongestShownLine are shown shortened, the whole
// text is still what is matched, and the entry takes no typing until Clear.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QByteArray>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "notes/NotesStore.h"
#include "search/Find.h"

class QLabel;
class QMimeData;
class QPushButton;
class QTableView;
class QTreeView;

namespace kelvo {

// Text as the matcher reads it: one byte a character, Latin-1; a character
// beyond it stands as a byte that names nothing.
std::string FindTextBytes(const QString &text);

class FindResultsModel;
class TraceRowsModel;

// Lines up to this many characters are shown as they are.
inline constexpr qsizetype kLongestShownLine = 2000;

// The panel's entry. Whatever would paste into it (Ctrl+V, the middle
// button, a drop) comes through insertFromMimeData, which takes plain text
// only and hands it to the panel.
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

// A pin of the traced net, as its row shows it.
struct TraceRow {
  std::uint32_t pin = 0; // its slot
  std::string name;      // "U9.42"
  std::uint32_t probe = 0;
  bool top = true;
};

class FindPanel : public QDockWidget {
  Q_OBJECT

public:
  explicit FindPanel(QWidget *parent = nullptr);
  ~FindPanel() override;

  // The board to match against; null while no board is loaded. A new board
  // empties the entry, the rows and the trace.
  void SetIndex(std::shared_ptr<const FindIndex> index);

  // Replaces the entry's text (a paste on the board does this); lines too
  // long to show are shown shortened.
  void SetText(const QString &text);
  // The whole text, as matched (more than the entry shows when Shortened()).
  QString Text() const;
  bool Shortened() const { return !full_.isNull(); }
  // The entry takes the keyboard, its text all selected.
  void FocusEntry();

  // Open from the user's opening until they close it (while tabbed behind
  // another panel too).
  void SetOpen(bool open) { open_ = open; }
  bool IsOpen() const { return open_; }

  // The traced net: its line and its pins; an empty line hides both.
  void SetTrace(const QString &line, std::vector<TraceRow> rows);
  QString TraceText() const;

  // What the entry found last: its rows and everything together, and the
  // look-ups of the board it was found on (null for none). A new board drops
  // both at once: their slots name items of the board that went.
  const FindResult &Result() const { return *result_; }
  const FindIndex *ResultIndex() const { return resultIndex_.get(); }
  // True while a match of the entry is still under way.
  bool Matching() const { return running_; }

  // A row's tick box, and its colour (0 for a row that found nothing).
  bool Ticked(int row) const;
  void SetTicked(int row, bool ticked);
  Color RowColor(int row) const;
  // The row gone to last or selected; -1 for none.
  int CurrentRow() const;
  // Goes to the next (1) or previous (-1) row after the current one that
  // found something and is ticked, round the end.
  void Step(int by);
  // The selected rows, as tab-separated lines under a header line; empty
  // when none is selected.
  QString SelectedText() const;

signals:
  // The entry was matched anew, or a tick changed: what is drawn follows.
  void MarksChanged();
  // Show (Ctrl+Enter): the found items, fitted.
  void ShowRequested();
  // A row was chosen: go to its item.
  void RowChosen(int row);
  // A pin of the traced net was chosen.
  void TracedPinChosen(std::uint32_t pin);
  // Clear: the entry, the rows and the marks go.
  void Cleared();
  // The panel was closed: its marks go.
  void Closed();
  // A found row to be noted as checked or repaired.
  void MarkRequested(int row, NoteState state);

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void Paste(const QString &text);
  void MatchSoon();
  void StartMatch();
  void TakeResult(quint64 generation, std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result);
  void Choose(const QModelIndex &index);
  void UpdateMarkButtons();
  bool Markable(int row) const;

  FindEntry *entry_ = nullptr;
  QLabel *shortenedNote_ = nullptr;
  QTreeView *list_ = nullptr;
  FindResultsModel *model_ = nullptr;
  QLabel *trace_ = nullptr;
  QTableView *traceList_ = nullptr;
  TraceRowsModel *traceModel_ = nullptr;
  QPushButton *checked_ = nullptr;
  QPushButton *repaired_ = nullptr;
  QPushButton *show_ = nullptr;
  QPushButton *clear_ = nullptr;

  QString full_; // the whole text while the entry shows it shortened; null otherwise
  std::shared_ptr<const FindIndex> index_;
  std::shared_ptr<const FindResult> result_;
  std::shared_ptr<const FindIndex> resultIndex_;
  quint64 generation_ = 0; // of the text and board; a result of an older one is dropped
  bool running_ = false;
  bool stale_ = false; // the entry changed while a match ran
  bool open_ = false;
  bool tickClicked_ = false; // the press in the list ticked a box rather than chose a row
};

// The rows of the find panel: the item as written with its tick box and
// colour, its kind, what it found; then a last row that counts the words
// that named nothing and opens to list them.
class FindResultsModel : public QAbstractItemModel {
  Q_OBJECT

public:
  using QAbstractItemModel::QAbstractItemModel;

  // A new result: colours by row, ticks as the rows of the last result with
  // the same kind and spelling had them (unticked for context, else ticked).
  void Set(std::shared_ptr<const FindIndex> index, std::shared_ptr<const FindResult> result);
  bool Ticked(int row) const;
  Color RowColor(int row) const;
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
  std::shared_ptr<const FindIndex> index_;
  std::shared_ptr<const FindResult> result_;
  std::vector<Color> colors_;
  std::vector<char> ticked_;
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
