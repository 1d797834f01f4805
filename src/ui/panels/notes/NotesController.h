// The notes of the board on screen: opened from the notes database when a
// board loads (the board known by its files' contents), flagged on the board,
// told in the hover tooltip, listed in the Notes tab, written and deleted
// through the note editor (Ctrl+N) or set in one action from a found row.
// When the database cannot be used the viewer goes on without notes and says
// why, once, in plain words; the board is never held up by it: the board's
// identity and its notes are read in a worker thread, and come when read (a
// read for a board no longer shown, or overtaken by a newer one, is dropped).
// Saves and deletions are written from the window thread.
//
// The records may be on a server that every station shares: they are polled
// every two seconds, so that another station's change shows within a few
// seconds, and a server that went away is told in the status bar while what
// was read stays on show; edits are refused (the typed text kept in the
// editor) until it is back, which the poll finds by itself.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/BoardState.h"
#include "notes/NotesReading.h"
#include "notes/NotesStore.h"
#include "notes/RecordsDatabase.h"
#include "search/Find.h"
#include "ui/commands/Guard.h"
#include "view/Pointer.h"

class QTimer;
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
  // What the user chose when another station changed the note being saved.
  enum class ConflictChoice { KeepTheirs, KeepMineAsNew, Overwrite };
  using ConflictChooser = std::function<ConflictChoice(const Note &mine, const std::optional<Note> &theirs)>;

  NotesController(BoardState &state, BoardCanvas &canvas, FindController &finder, QWidget *window, CommandGuard guard);
  ~NotesController() override;

  // Where the records are (see RecordsDatabase::Open): a file, a server's
  // address or a service name; empty for the file in the user's data folder.
  // Opened anew, and the board's notes read from there.
  void SetRecordsLocation(const QString &location);
  void SetDatabasePath(const QString &path) { SetRecordsLocation(path); }
  QString RecordsLocation() const { return location_; }
  void SetEditor(Editor editor) { editor_ = std::move(editor); }
  void SetConflictChooser(ConflictChooser choose) { choose_ = std::move(choose); }
  // Says a problem with the notes, once a run; a box that holds nothing up
  // unless set otherwise.
  void SetTeller(std::function<void(const QString &)> tell) { tell_ = std::move(tell); }

  // A board came: its flags go, its identity and notes are read, and their
  // flags come when read.
  void BoardChanged();
  // The notes read again (F5), as another program may have written some;
  // they come when read.
  void Refresh();
  // A read of the notes is under way.
  bool Reading() const { return reading_ != 0; }
  // Ctrl+N: the note of `item`, or else of the picked pin or nail.
  void EditNote(const std::optional<NoteItem> &item = std::nullopt);
  // A note's state set in one action, the note made when there is none.
  void MarkState(const NoteItem &item, NoteState state);
  // Deletes a kept note.
  void Remove(const Note &note);

  // The records database, opened at its first use and shared with the unit
  // records; null when it cannot be used.
  std::shared_ptr<RecordsDatabase> Records();
  // The identity of the board shown (its files' digest); empty for none.
  // Worked out here when asked for before the read brought it.
  QString Board() const;
  // The folder the board shown was loaded from, for people.
  QString FolderShown() const;
  // One round of the poll (the timer runs it every two seconds): the server
  // gone or back, another station's change read.
  void Poll();
  // Why the records cannot be reached now (a server gone); empty when they can.
  QString Unreachable() const { return unreachable_; }

  // The board's notes, newest first.
  const std::vector<Note> &Notes() const { return notes_; }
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
  // Another station changed the records (or this one did): lists that show
  // them read them again.
  void RecordsChanged();
  // The records could not be reached (`problem` says so) or can be again
  // (empty).
  void ReachChanged(QString problem);

private:
  bool Ready();
  void Tell(const QString &message);
  void SetUnreachable(const QString &why);
  // Saves `note` as the user asked, offering the choice on a conflict; the
  // editor opens again with the typed text when it fails.
  void SaveEdited(Note note, bool existing);
  // Starts a read of the notes; what it brings replaces what a read started
  // before it brings.
  void Load();
  void Arrived(int generation, NotesRead read);
  // The notes of the board read here, when an edit needs them before the
  // read under way brings them.
  void ReadNow();
  // The notes (and their flags, the Notes tab, the picture) as they are now.
  void Show();
  // `note` as saved (or deleted) here, shown at once; the read that follows
  // brings what others wrote meanwhile.
  void Wrote(const Note &note, bool deleted);
  void ApplyFlags();
  const Note *NoteOn(const NoteItem &item) const;

  BoardState &state_;
  BoardCanvas &canvas_;
  FindController &finder_;
  QWidget *window_;
  CommandGuard guard_;
  QString location_;
  bool server_ = false; // the location is a server: a failed open is tried again
  Editor editor_;
  ConflictChooser choose_;
  std::function<void(const QString &)> tell_;
  std::shared_ptr<RecordsDatabase> db_;
  std::unique_ptr<NotesStore> store_;
  QTimer *poll_ = nullptr;
  std::optional<std::int64_t> seen_; // the change count when the notes were read
  QString unreachable_;
  bool tried_ = false; // the database was opened, or that failed
  bool told_ = false;
  QString problem_;
  mutable QString board_;           // the identity of the board shown; empty for none
  mutable bool boardKnown_ = false; // board_ is worked out
  std::vector<Note> notes_;
  bool notesKnown_ = false; // notes_ are the board's, read since it came
  int generation_ = 0;      // counts the reads started; only the last one's result is taken
  int reading_ = 0;         // the generation of the read under way; 0 for none
  NotesTab *tab_ = nullptr;
};

} // namespace kelvo
