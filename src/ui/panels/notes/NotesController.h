// The notes of the board on screen: opened from the notes database when a
// board loads (the board known by its files' contents), flagged on the board,
// told in the hover tooltip, listed in the Notes tab, written and deleted
// through the note editor (Ctrl+N) or set in one action from a found row.
// When the database cannot be used the viewer goes on without notes and says
// why, once, in plain words; the board is never held up by it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/BoardState.h"
#include "notes/NotesStore.h"
#include "notes/RecordsDatabase.h"
#include "search/Find.h"
#include "ui/commands/Guard.h"
#include "view/Pointer.h"

class QWidget;

namespace kelvo {

class BoardCanvas;
class FindController;
class ListsPanel;
class NotesTab;

// Which items of the board carry a note: the slots of every pin, nail and
// box a note names, into the overlay's lists of noted items.
void MarkNotedItems(const BoardState &s, const std::vector<Note> &notes, OverlayMarks &marks);

class NotesController : public QObject {
  Q_OBJECT

public:
  // What the editor gave back for a note.
  struct Edit {
    enum class Outcome { Cancel, Save, Delete };
    Outcome outcome = Outcome::Cancel;
    QString text;
    NoteState state = NoteState::Open;
  };
  // Shows the note of the item named `item` for editing; `existing` when it
  // is kept already. Tests answer it themselves.
  using Editor = std::function<Edit(const QString &item, const Note &note, bool existing)>;

  NotesController(BoardState &state, BoardCanvas &canvas, FindController &finder, QWidget *window, CommandGuard guard);
  ~NotesController() override;

  // Where the database is; the user's data folder unless set before the
  // first board loads.
  void SetDatabasePath(const QString &path) { path_ = path; }
  void SetEditor(Editor editor) { editor_ = std::move(editor); }
  // Says a problem with the notes, once a run; a box that holds nothing up
  // unless set otherwise.
  void SetTeller(std::function<void(const QString &)> tell) { tell_ = std::move(tell); }

  // A board came: its identity, its notes, their flags.
  void BoardChanged();
  // The notes read again (F5), as another program may have written some.
  void Refresh();
  // Ctrl+N: the note of `item`, or else of the picked pin or nail.
  void EditNote(const std::optional<NoteItem> &item = std::nullopt);
  // A note's state set in one action, the note made when there is none.
  void MarkState(const NoteItem &item, NoteState state);
  // Deletes a kept note.
  void Remove(const Note &note);

  // The board's notes, newest first.
  const std::vector<Note> &Notes() const { return notes_; }
  // The records' one connection, shared by the design notes and the units'
  // records (so that where the records live applies to both); opened at its
  // first use, null when it cannot be.
  std::shared_ptr<RecordsDatabase> Database();
  // The identity (content digest) of the board shown; empty for none.
  const QString &Board() const { return board_; }
  // Why notes cannot be kept now; empty when they can.
  QString Problem() const { return problem_; }
  // The first line of each note on an item (and on its part, for a pin), for
  // its tooltip.
  QStringList LinesFor(const ItemRef &item) const;
  // The item of a picked pin or nail, as notes name it.
  NoteItem ItemOf(const ItemRef &item) const;
  // A found row of the item, to go to it.
  FindRow RowOf(const NoteItem &item) const;
  // Adds the Notes tab to the lists panel.
  void AddTab(ListsPanel &panel);
  NotesTab *Tab() const { return tab_; }

  // Writes the notes as CSV (a header, then one line per note) to `path`;
  // false, with the reason, when it cannot.
  bool ExportCsv(const QString &path, QString &why) const;

signals:
  void NotesChanged();

private:
  bool Ready();
  void Tell(const QString &message);
  void Load();
  void ApplyFlags();
  const Note *NoteOn(const NoteItem &item) const;

  BoardState &state_;
  BoardCanvas &canvas_;
  FindController &finder_;
  QWidget *window_;
  CommandGuard guard_;
  QString path_;
  Editor editor_;
  std::function<void(const QString &)> tell_;
  std::shared_ptr<RecordsDatabase> db_;
  std::unique_ptr<NotesStore> store_;
  bool tried_ = false; // the database was opened, or that failed
  bool told_ = false;
  QString problem_;
  QString board_; // the identity of the board shown; empty for none
  std::vector<Note> notes_;
  NotesTab *tab_ = nullptr;
};

} // namespace kelvo
