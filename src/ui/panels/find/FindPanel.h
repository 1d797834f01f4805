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
#include "notes/UnitRecords.h"
#include "platform/EightBitText.h"
#include "search/Find.h"
#include "search/FindSession.h"
#include "ui/panels/find/FindRowsModel.h"

class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QTableView;
class QTreeView;

namespace kelvo {

class ChecklistBar;
class EntryTint;
struct UnitRow;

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

class FindPanel : public QDockWidget {
  Q_OBJECT

public:
  // Shows `session`, which outlives the panel; the panel keeps none of its
  // state.
  explicit FindPanel(FindSession &session, QWidget *parent = nullptr);
  ~FindPanel() override;

  // The board to match against; null while no board is loaded. A new board
  // empties the entry, the rows and the trace.
  void SetIndex(std::shared_ptr<const FindIndex> index);
  const FindSession &Session() const { return session_; }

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

  // The words of the entry tinted by their rows; what a tooltip says there.
  const EntryTint &Tint() const { return *tint_; }
  // The summary under the entry: "2 failures · 3 found · 1 passed".
  QString Summary() const;

  // The unit on the bench: the serial read from the log, unless the user
  // typed another into the Unit field (kept until the next paste).
  QString Unit() const;
  void SetUnit(const QString &serial);

  // The unit's checklist: `rowOf` gives a found row's row of the unit's
  // record (null for none), `progress` says how far it has got. While set,
  // the rows say their state, F3 steps to open rows only, and the state
  // choice stands where the buttons that note the design are; none (an
  // empty function) takes it away.
  void SetUnitRows(std::function<const UnitRow *(int row)> rowOf, const QString &progress);
  ChecklistBar &Checklist() const { return *checklist_; }

  // What the session found last, as the rows show it.
  const FindResult &Result() const { return session_.Result(); }
  // True while a match of the entry is still under way.
  bool Matching() const { return session_.Matching(); }

  // A row's tick box, as a click on it sets it; its colour.
  bool Ticked(int row) const { return session_.Ticked(row); }
  void SetTicked(int row, bool ticked);
  Color RowColor(int row) const { return session_.RowColor(row); }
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
  // The Unit field changed: by the user's typing, or by a log that names a
  // serial.
  void UnitChanged(const QString &serial);
  // A new reading of the entry was taken (the rows are of it).
  void Read();
  // Text was pasted into the entry: a log, maybe of the unit.
  void Pasted();
  // The unit's row of a found row given a state and a note.
  void RowStateChosen(int row, RowState state, const QString &note);

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void Paste(const QString &text);
  void MatchSoon();
  void StartMatch();
  void Choose(const QModelIndex &index);
  void UpdateMarkButtons();
  void TakeReading();

  FindSession &session_;

  FindEntry *entry_ = nullptr;
  QLabel *shortenedNote_ = nullptr;
  QLabel *summary_ = nullptr;
  QLineEdit *unit_ = nullptr;
  EntryTint *tint_ = nullptr;
  ChecklistBar *checklist_ = nullptr;
  std::function<const UnitRow *(int row)> unitRow_;
  QTreeView *list_ = nullptr;
  FindResultsModel *model_ = nullptr;
  QLabel *trace_ = nullptr;
  QTableView *traceList_ = nullptr;
  TraceRowsModel *traceModel_ = nullptr;
  QLabel *markLabel_ = nullptr;
  QPushButton *checked_ = nullptr;
  QPushButton *repaired_ = nullptr;
  QPushButton *show_ = nullptr;
  QPushButton *clear_ = nullptr;

  QString full_; // the whole text while the entry shows it shortened; null otherwise
  bool open_ = false;
  bool tickClicked_ = false; // the press in the list ticked a box rather than chose a row
  bool unitTyped_ = false;   // the Unit field holds what the user typed, not the log's serial
};

} // namespace kelvo
