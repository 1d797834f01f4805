// Find and trace on the board: the find panel (Ctrl+F; Ctrl+V opens it with
// the clipboard's text) docked beside the board, what its rows found ringed
// over the board in each row's colour, Show fitting it into the visible board
// area, a row (of the panel, a list or the notes) going to its item, F3 and
// Shift+F3 stepping through the rows, and the net trace of Ctrl+click. The
// board's look-ups (FindIndex) are made at their first use after a load.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "board/BoardState.h"
#include "notes/NotesStore.h"
#include "notes/UnitRecords.h"
#include "paper/PrintPage.h"
#include "search/FindSession.h"
#include "ui/commands/Guard.h"
#include "view/Navigation.h"
#include "view/Pointer.h"

class QMainWindow;
class QWidget;

namespace kelvo {

class BoardCanvas;
class Commands;
class FindIndex;
class FindPanel;
class UnitChecklist;
class RecordsDatabase;
struct FindRow;
struct UnitRow;

class FindController : public QObject {
  Q_OBJECT

public:
  // The panel docks in `dockHost`, beside the board.
  FindController(BoardState &state, BoardCanvas &canvas, QMainWindow *dockHost, CommandGuard guard);

  // Find, paste a report, Show, the next and the previous found row.
  void BindCommands(Commands &commands);

  // Opens the panel, its previous text and rings back; with `focus` the
  // entry takes the keyboard, its text all selected.
  void OpenFind(bool focus = true);
  // Ctrl+V on the board: the panel opened with the clipboard's text, the
  // keyboard left on the board.
  void PasteIntoFind();
  // A tester's log handed in from outside (a followed folder, another
  // process): the panel opens with `text` as a paste would put it, the
  // keyboard stays where it was, `source` (the file's name and time) shows
  // in the panel's title, which flashes briefly, and once the text is
  // matched the first found row is gone to.
  void ShowLog(const QString &text, const QString &source);
  // Ctrl+click at a board pixel: the net of the pin there traced, or on
  // empty board the trace cleared.
  void TraceAt(QPoint at);
  // Show: what the panel marks (the ticked rows' items and the traced net),
  // its side, fitted into the visible board area.
  void ShowFound();
  // A row of the panel gone to (see GoTo); its ring keeps its row's colour.
  void GoToFoundRow(int row);
  // The next (1) or previous (-1) row of the open panel gone to.
  void StepRow(int by);
  // An item found another way (a row of the lists or the notes) gone to as
  // a found row is: side, centre, zoom, pick, a brief pulse of its ring;
  // ringed in a colour of its own while it is the chosen one.
  void GoTo(const FindRow &row);
  // The net of that name traced, as a Ctrl+click on one of its pins does.
  void TraceNet(const std::string &net);
  // The look-ups of the board in memory, made at their first use after a
  // load.
  std::shared_ptr<const FindIndex> Index();
  // A new board: the look-ups are made again; the panel's text, rows and
  // trace and every mark of them go at once.
  void BoardChanged();

  // The board area left visible beside the panels: where things are shown.
  DrawArea UncoveredArea() const;
  // The panel's rows, each as one line with its colour (not ringed when it
  // found nothing or is unticked), and the traced net's line: what a page of
  // the board lists. Empty while the panel is closed.
  std::vector<LegendEntry> FoundRows() const;
  QString TracedLine() const;
  // The panel, made at its first use; null before.
  FindPanel *Panel() const { return panel_; }
  // What is found: the text, its rows, their ticks and colours.
  const FindSession &Session() const { return session_; }

  // The unit records: the notes' connection and the board's identity, asked
  // for at first use. Without them no unit is kept.
  void SetRecords(std::function<std::shared_ptr<RecordsDatabase>()> database, std::function<QString()> board);
  // The unit of that serial on the bench: its rows, their states and its
  // last log back in the panel (the Units tab's choice).
  void OpenUnit(const std::string &serial);
  // The unit on the bench; empty for none.
  QString UnitSerial() const;
  const UnitChecklist *Checklist() const { return checklist_; }
  // Asked when another station changed a row since it was read: true to
  // write mine over theirs, false to keep theirs. A box unless set.
  void SetConflictQuestion(std::function<bool(const UnitRow &theirs)> ask) { askOverwrite_ = std::move(ask); }

signals:
  // A found row's item to be noted as checked or repaired.
  void MarkItem(const NoteItem &item, NoteState state);
  // The unit on the bench changed (empty: none).
  void UnitChanged(QString serial);

private:
  void MakePanel();
  void TakeFound();
  void ClearMarks();
  void GoToItems(const FindRow &row, Color ring);
  void Trace(const std::string &net, const std::optional<ItemRef> &clicked);
  std::optional<NoteItem> NoteItemOf(const FindRow &row) const;
  void SetUnit(const QString &serial);
  void TakeUnitTest();
  void ShowUnit();
  void ChooseRowState(int row, RowState state, const QString &note);

  BoardState &state_;
  BoardCanvas &canvas_;
  QMainWindow *dockHost_;
  CommandGuard guard_;
  FindSession session_; // declared before the panel that shows it
  FindPanel *panel_ = nullptr;
  std::shared_ptr<const FindIndex> index_;
  UnitChecklist *checklist_ = nullptr;
  std::function<bool(const UnitRow &theirs)> askOverwrite_;
  bool logPending_ = false; // a pasted log not yet added to its unit's record
};

} // namespace kelvo
