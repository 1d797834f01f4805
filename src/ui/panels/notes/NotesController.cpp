/*
 * Keeps the notes of the loaded board in memory, following the records database. Ready opens the
 * database once per try, Load reads the notes on a pool thread and Arrived takes only the newest
 * read's result, and Poll checks every two seconds for other stations' changes or for a server
 * that is back. Show marks noted pins, nails and parts on the overlay and redraws only when those
 * marks changed. Edits go through the editor, conflict-choice and message function objects and
 * through NotesStore saves that check a version. The worker gets copies of location, folder and
 * board; its result comes back through a queued call on qApp's thread, where every member is
 * changed.
 */
#include "ui/panels/notes/NotesController.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <string_view>
#include <unordered_set>

#include "board/BoardFiles.h"
#include "platform/AppInfo.h"
#include "platform/AtomicFile.h"
#include "platform/CsvWriter.h"
#include "ui/canvas/BoardCanvas.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/NoteDialog.h"
#include "ui/panels/find/FindController.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/panels/notes/NotesTab.h"

namespace kelvo {

NotesController::NotesController(BoardState &state, BoardCanvas &canvas, FindController &finder, QWidget *window,
                                 CommandGuard guard)
    : QObject(window), state_(state), canvas_(canvas), finder_(finder), window_(window), guard_(std::move(guard)),
      location_(DefaultNotesPath()) {
  poll_ = new QTimer(this);
  // Every two seconds, each poll run inside the command guard.
  poll_->setInterval(2000);
  connect(poll_, &QTimer::timeout, this, [this] { guard_([this] { Poll(); }); });
  // A modal dialog whose outcome becomes an Edit; any result other than Save or Delete counts as
  // Cancel.
  editor_ = [this](const QString &item, const Note &note, bool existing) {
    NoteDialog dialog(window_);
    dialog.Show(item, note, existing);
    dialog.exec();
    Edit edit;
    edit.outcome = dialog.Result() == NoteDialog::Outcome::Save     ? Edit::Outcome::Save
                   : dialog.Result() == NoteDialog::Outcome::Delete ? Edit::Outcome::Delete
                                                                    : Edit::Outcome::Cancel;
    edit.text = dialog.Text();
    edit.state = dialog.State();
    return edit;
  };
  // theirs present means the note was changed elsewhere; absent means it was deleted. Any close
  // other than the two named buttons, including closing the box, keeps theirs.
  choose_ = [this](const Note &mine, const std::optional<Note> &theirs) {
    const QString text =
        theirs ? QStringLiteral("Another station changed this note while you wrote yours.\n\nTheirs (%1, %2, %3):\n%4")
                     .arg(theirs->author, theirs->written.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                          NoteStateName(theirs->state), NoteExcerpt(theirs->text, 12, 600))
               : QStringLiteral("Another station deleted this note while you wrote yours.");
    PlainMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::NoButton, window_);
    box.setDetailedText(QStringLiteral("Yours:\n") + NoteExcerpt(mine.text, 40, 4000));
    QPushButton *asNew = box.addButton(QStringLiteral("Keep mine as a new note"), QMessageBox::AcceptRole);
    QPushButton *over = box.addButton(QStringLiteral("Overwrite theirs"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Keep theirs"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == asNew  ? ConflictChoice::KeepMineAsNew
           : box.clickedButton() == over ? ConflictChoice::Overwrite
                                         : ConflictChoice::KeepTheirs;
  };
  // Non-modal and deleted on close, so several messages can stand at once.
  tell_ = [this](const QString &message) {
    // Told beside the work, not in its way.
    auto *box = new PlainMessageBox(QMessageBox::Information, ApplicationTitle(), message, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
  };
}

NotesController::~NotesController() = default;

void NotesController::SetRecordsLocation(const QString &location) {
  // An empty location falls back to the default path.
  location_ = location.isEmpty() ? DefaultNotesPath() : location;
  QString why;
  const std::optional<kelvo::RecordsLocation> where = ParseRecordsLocation(location_, why);
  // Only a location that parses as PostgreSQL is a server; a location that fails to parse is not.
  server_ = where && where->backend == RecordsBackend::PostgreSQL;
  // Anything read from the former place is not what is here.
  store_.reset();
  db_.reset();
  poll_->stop();
  seen_.reset();
  tried_ = told_ = false;
  problem_.clear();
  SetUnreachable({});
  // Reloads only when a board is there: a non-empty digest when it is known, otherwise a data
  // folder.
  if (boardKnown_ ? !board_.isEmpty() : !state_.DataDir.empty()) {
    // Shown empty first, so the former place's flags are cleared while the read runs.
    notes_.clear();
    notesKnown_ = false;
    Show();
    Load();
  }
}

bool NotesController::Ready() {
  // Opens once per try; later calls only tell the problem, if not yet told, and report whether a
  // store exists.
  if (!tried_) {
    tried_ = true;
    QString why, note;
    db_ = RecordsDatabase::Open(location_, why, &note);
    if (db_)
      store_ = std::make_unique<NotesStore>(db_);
    problem_.clear();
    if (!db_) {
      problem_ = QStringLiteral("Notes cannot be kept in %1: %2. The viewer goes on without them.").arg(location_, why);
    } else if (db_->ReadOnly()) {
      problem_ = QStringLiteral("Notes in %1 can only be read: they show, but none can be saved.").arg(location_);
    }
    if (!note.isEmpty())
      Tell(note);
    // A server is watched for other stations' changes, and one that could
    // not be reached is tried again.
    if (db_ || server_)
      poll_->start();
    if (!db_ && server_)
      SetUnreachable(why);
  }
  // told_ keeps each problem to one message; Poll sets it before retrying so a retry stays quiet.
  if (!problem_.isEmpty() && !told_) {
    told_ = true;
    Tell(problem_);
  }
  // True exactly when a store exists, read-only included.
  return store_ != nullptr;
}

QString NotesController::FolderShown() const { return QString::fromUtf8(FolderPath(state_.DataDir).c_str()); }

std::shared_ptr<RecordsDatabase> NotesController::Records() {
  // Opens the database on first use; null when it cannot be opened.
  Ready();
  return db_;
}

void NotesController::SetUnreachable(const QString &why) {
  // An empty why clears the problem; the same text twice emits nothing, so repeated failures for
  // the same reason signal once.
  const QString problem =
      why.isEmpty() ? QString()
                    : QStringLiteral("The records server cannot be reached (%1): what was read stays on show, "
                                     "nothing can be saved until it is back.")
                          .arg(why);
  if (problem == unreachable_)
    return;
  unreachable_ = problem;
  emit ReachChanged(unreachable_);
}

void NotesController::Poll() {
  if (!db_) {
    // Without a database only a server location, already tried once, is tried again.
    if (!server_ || !tried_)
      return;
    // Tried again quietly: the status bar already says the server is gone.
    tried_ = false;
    told_ = true;
    if (!Ready())
      return;
    SetUnreachable({});
    Refresh();
    emit RecordsChanged();
    return;
  }
  QString why;
  // A failed check keeps the notes on show and only sets the unreachable text.
  if (!db_->Usable(why)) {
    SetUnreachable(why.isEmpty() ? QStringLiteral("no answer") : why);
    return;
  }
  const std::optional<std::int64_t> count = db_->ChangeCount(why);
  if (!count) {
    SetUnreachable(why.isEmpty() ? QStringLiteral("no answer") : why);
    return;
  }
  // True when the previous round found the server unreachable.
  const bool back = !unreachable_.isEmpty();
  SetUnreachable({});
  // A read under way brings the change, or the next round reads it.
  if ((back || count != seen_) && !Reading()) {
    Refresh();
    emit RecordsChanged();
  }
}

void NotesController::Tell(const QString &message) {
  // Without a message function the message is dropped.
  if (tell_)
    tell_(message);
}

void NotesController::BoardChanged() {
  board_.clear();
  // The digest is worked out again, by Board() or from the next read's result.
  boardKnown_ = false;
  notes_.clear();
  notesKnown_ = false;
  // The former board's flags name slots of this one: gone before it shows.
  ApplyFlags();
  emit NotesChanged();
  Load();
}

QString NotesController::Board() const {
  if (!boardKnown_) {
    QString why;
    board_ = BoardDigest(state_.DataDir, why);
    // An empty digest is cached too, so a board that gave none is not digested again until
    // BoardChanged.
    boardKnown_ = true;
  }
  return board_;
}

void NotesController::Refresh() { Load(); }

void NotesController::Load() {
  // Each call takes a new generation, so only the newest read's result is used; reading_ of zero
  // means none is pending.
  const int generation = ++generation_;
  reading_ = 0;
  // No read without a digest, a data folder or a store: the notes are known to be none.
  if ((boardKnown_ && board_.isEmpty()) || state_.DataDir.empty() || !Ready()) {
    notes_.clear();
    notesKnown_ = true;
    Show();
    return;
  }
  reading_ = generation;
  // The worker's connection is its own (see NotesReading.h); the result comes
  // back to this thread, to a controller that may be gone by then.
  QPointer<NotesController> self(this);
  QThreadPool::globalInstance()->start(
      [self, generation, location = location_, folder = state_.DataDir, board = boardKnown_ ? board_ : QString()] {
        NotesRead read = ReadNotes(location, folder, board);
        // Queued onto qApp's thread; self turns null if the controller was destroyed meanwhile.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, read = std::move(read)]() mutable {
              if (self)
                self->Arrived(generation, std::move(read));
            },
            Qt::QueuedConnection);
      });
}

void NotesController::Arrived(int generation, NotesRead read) {
  if (generation != generation_)
    return; // a newer read is under way, or the board is gone
  reading_ = 0;
  // The digest learned by the worker is kept, so Board() need not work it out again.
  if (!boardKnown_) {
    board_ = read.board;
    boardKnown_ = true;
  }
  // A board with no digest has no notes.
  if (read.board.isEmpty()) {
    notes_.clear();
    notesKnown_ = true;
  } else if (read.unreachable) {
    // What was read stays on show while the server is away.
    SetUnreachable(read.why);
  } else if (read.notes) {
    // The change count comes with the notes, so Poll compares against what was actually read.
    seen_ = read.count;
    notes_ = std::move(*read.notes);
    notesKnown_ = true;
  } else {
    // On a failed read the former notes stay.
    Tell(QStringLiteral("The notes could not be read: ") + read.why);
  }
  Show();
}

void NotesController::ReadNow() {
  // A read done in place for edits, only while the notes are not yet known.
  if (notesKnown_ || Board().isEmpty() || !Ready())
    return;
  ++generation_; // what the read under way brings is older than this
  reading_ = 0;
  QString why;
  // seen_ is set before the notes are read, so a change between the two shows as a new count at
  // the next poll.
  if (!db_->Usable(why) || !(seen_ = db_->ChangeCount(why))) {
    SetUnreachable(why.isEmpty() ? QStringLiteral("no answer") : why);
    return;
  }
  if (std::optional<std::vector<Note>> notes = store_->Notes(board_, why)) {
    notes_ = std::move(*notes);
    notesKnown_ = true;
  } else {
    Tell(QStringLiteral("The notes could not be read: ") + why);
  }
  Show();
}

void NotesController::Show() {
  const OverlayMarks &m = state_.Marks;
  // Copies taken before ApplyFlags, to compare against afterwards.
  const std::vector<std::uint32_t> pins = m.NotedPins, nails = m.NotedNails, boxes = m.NotedBoxes;
  ApplyFlags();
  emit NotesChanged();
  // No picture drawn again for flags that stayed as they were (a board with
  // no notes, at its start).
  if (pins != m.NotedPins || nails != m.NotedNails || boxes != m.NotedBoxes)
    canvas_.View().Draw(true);
}

void NotesController::Wrote(const Note &note, bool deleted) {
  // The local list changes at once; Load then reads the database's copy over it.
  std::erase_if(notes_, [&](const Note &n) { return n.id == note.id; });
  // Newest first: what was just saved is the newest.
  if (!deleted)
    notes_.insert(notes_.begin(), note);
  Show();
  Load();
}

namespace {

// Keys that look at the notes' own bytes: a board's pins are looked up
// without a string made for each.
struct NotedKey {
  // Views into the notes' own strings; the set must not outlive the notes it was built from.
  std::string_view name;
  std::uint32_t number = 0;
  bool operator==(const NotedKey &) const = default;
};
struct NotedKeyHash {
  std::size_t operator()(const NotedKey &k) const {
    return std::hash<std::string_view>()(k.name) ^ (std::size_t{k.number} * 0x9E3779B97F4A7C15ull);
  }
};
using NotedKeys = std::unordered_set<NotedKey, NotedKeyHash>;

} // namespace

// Builds one key set per item kind, then scans each board array once, from 1 through its count
// inclusive.
void MarkNotedItems(const BoardState &s, const std::vector<Note> &notes, OverlayMarks &m) {
  NotedKeys pins, nails, parts; // nails: the side as the name
  for (const Note &n : notes) {
    switch (n.item.kind) {
    case NoteItem::Kind::Pin:
      pins.insert({n.item.part, n.item.number});
      break;
    case NoteItem::Kind::Nail:
      nails.insert({n.item.side, n.item.number});
      break;
    case NoteItem::Kind::Part:
      parts.insert({n.item.part, 0});
      break;
    }
  }
  m.NotedPins.clear();
  m.NotedNails.clear();
  m.NotedBoxes.clear();
  // A kind with no notes skips its scan entirely.
  if (!pins.empty())
    for (std::uint32_t i = 1; i <= s.PinCount; ++i)
      if (pins.count({s.Pins[i].Part.View(), s.Pins[i].PinNo}))
        m.NotedPins.push_back(i);
  if (!nails.empty())
    for (std::uint32_t i = 1; i <= s.NailCount; ++i)
      if (nails.count({s.Nails[i].Side.View(), s.Nails[i].Number}))
        m.NotedNails.push_back(i);
  if (!parts.empty())
    for (std::uint32_t i = 1; i <= s.PartCount; ++i)
      if (parts.count({s.Parts[i].Name.View(), 0}))
        m.NotedBoxes.push_back(i);
}

void NotesController::ApplyFlags() { MarkNotedItems(state_, notes_, state_.Marks); }

const Note *NotesController::NoteOn(const NoteItem &item) const {
  // The first note on the item, by list order.
  for (const Note &n : notes_)
    if (n.item == item)
      return &n;
  return nullptr;
}

NoteItem NotesController::ItemOf(const ItemRef &item) const {
  // Pins are keyed by part and number, nails by number and side; the other fields stay empty.
  if (item.isPin) {
    const Pin &p = state_.Pins[item.index];
    return {NoteItem::Kind::Pin, p.Part.Str(), p.PinNo, ""};
  }
  const Nail &n = state_.Nails[item.index];
  return {NoteItem::Kind::Nail, "", n.Number, n.Side.Str()};
}

FindRow NotesController::RowOf(const NoteItem &item) const {
  FindRow row;
  switch (item.kind) {
  case NoteItem::Kind::Pin:
    row.kind = FindKind::Pin;
    // Collects every pin matching part and number; an item the board lacks gives an empty found
    // list.
    for (std::uint32_t i = 1; i <= state_.PinCount; ++i)
      if (state_.Pins[i].Part == item.part && state_.Pins[i].PinNo == item.number)
        row.found.pins.push_back(i);
    break;
  case NoteItem::Kind::Nail:
    row.kind = FindKind::Probe;
    for (std::uint32_t i = 1; i <= state_.NailCount; ++i)
      if (state_.Nails[i].Number == item.number && state_.Nails[i].Side == item.side)
        row.found.nails.push_back(i);
    break;
  case NoteItem::Kind::Part:
    // Parts go through the finder's exact lookup, as a list row does.
    row = finder_.Index()->Exactly(FindKind::Part, item.part);
    break;
  }
  return row;
}

QStringList NotesController::LinesFor(const ItemRef &ref) const {
  // No lines when ItemSide gives nothing for the reference.
  if (!ItemSide(state_, ref))
    return {};
  QStringList lines;
  const NoteItem item = ItemOf(ref);
  if (const Note *n = NoteOn(item))
    lines << NoteStateName(n->state) + QStringLiteral(": ") + NoteExcerpt(n->text, 1, kNoteLineLength);
  // A pin also shows its part's note, prefixed by the part's item text.
  if (ref.isPin)
    if (const Note *n = NoteOn({NoteItem::Kind::Part, item.part, 0, ""}))
      lines << NoteItemText(n->item) + QStringLiteral(", ") + NoteStateName(n->state) + QStringLiteral(": ") +
                   NoteExcerpt(n->text, 1, kNoteLineLength);
  return lines;
}

void NotesController::EditNote(const std::optional<NoteItem> &given) {
  std::optional<NoteItem> item = given;
  // With no item given, the picked pin or nail is used.
  if (!item)
    if (const std::optional<ItemRef> picked = PickedItem(state_))
      item = ItemOf(*picked);
  if (!item) {
    Tell(QStringLiteral("Pick a pin or a nail (or choose a part in the lists) to write a note on it."));
    return;
  }
  // No board or no store: returns without a word here, as Ready has already told its problem.
  if (Board().isEmpty() || !Ready())
    return;
  // The note kept on the item is what is edited: read now if the read under
  // way has not brought it yet.
  ReadNow();
  const Note *kept = NoteOn(*item);
  // A new note starts default-constructed with only the item set; existing tells the editor
  // whether Delete applies.
  Note note = kept ? *kept : Note{};
  note.item = *item;
  SaveEdited(note, kept != nullptr);
}

void NotesController::SaveEdited(Note note, bool existing) {
  const QString folder = QString::fromUtf8(FolderPath(state_.DataDir).c_str());
  SaveResult r;
  bool deleting = false;
  // Repeats only after a Failed result, reopening the editor with the typed text kept in note;
  // cancel, success or a handled conflict end it.
  for (;;) {
    const Edit edit = editor_(NoteItemText(note.item), note, existing);
    // Delete on a note not yet kept is treated as Cancel.
    if (edit.outcome == Edit::Outcome::Cancel || (edit.outcome == Edit::Outcome::Delete && !existing))
      return;
    deleting = edit.outcome == Edit::Outcome::Delete;
    if (edit.outcome == Edit::Outcome::Delete) {
      r = store_->Remove(note);
    } else {
      note.text = edit.text;
      note.state = edit.state;
      r = store_->Save(board_, folder, note);
    }
    if (r.status == SaveResult::Status::Conflict && edit.outcome == Edit::Outcome::Save) {
      switch (choose_(note, r.theirs)) {
      case ConflictChoice::KeepTheirs:
        break;
      case ConflictChoice::KeepMineAsNew:
        // Id and version zero make the store save it as a new note.
        note.id = 0;
        note.version = 0;
        r = store_->Save(board_, folder, note);
        break;
      case ConflictChoice::Overwrite:
        // Deleted meanwhile: saved as a new note.
        note.version = r.theirs ? r.theirs->version : note.version;
        r = store_->Save(board_, folder, note);
        break;
      }
      // Any choice that still ends in Conflict, keeping theirs included, is told as not saved.
      if (r.status == SaveResult::Status::Conflict)
        Tell(QStringLiteral("The note was changed once more at another station; yours was not saved."));
    } else if (r.status == SaveResult::Status::Conflict) {
      Tell(QStringLiteral("The note was changed at another station since it was read: it was not deleted."));
    }
    if (r.status == SaveResult::Status::Failed) {
      // Nothing typed is lost: the editor comes back with it.
      Tell((edit.outcome == Edit::Outcome::Delete ? QStringLiteral("The note was not deleted: ")
                                                  : QStringLiteral("The note was not saved: ")) +
           r.why);
      QString why;
      // After a failure the server is checked, so the status shows whether it is gone.
      if (!db_->Usable(why))
        SetUnreachable(why.isEmpty() ? QStringLiteral("no answer") : why);
      continue;
    }
    break;
  }
  // On success the list is updated locally and reloaded; otherwise reloaded to show what is kept
  // now.
  if (r.Saved())
    Wrote(note, deleting);
  else
    Refresh();
}

void NotesController::MarkState(const NoteItem &item, NoteState state) {
  // Sets only the state and keeps the text; no editor and no conflict choice, so a conflict is
  // told and reloaded.
  if (Board().isEmpty() || !Ready())
    return;
  ReadNow();
  const Note *kept = NoteOn(item);
  Note note = kept ? *kept : Note{};
  note.item = item;
  note.state = state;
  const SaveResult r = store_->Save(board_, QString::fromUtf8(FolderPath(state_.DataDir).c_str()), note);
  if (r.status == SaveResult::Status::Conflict)
    Tell(QStringLiteral("The note was not changed: another station changed it since it was read."));
  else if (r.status == SaveResult::Status::Failed)
    Tell(QStringLiteral("The note was not saved: ") + r.why);
  if (r.Saved())
    Wrote(note, false);
  else
    Refresh();
}

void NotesController::Remove(const Note &note) {
  // Nothing without a store, or for a note never saved (id zero).
  if (!store_ || note.id == 0)
    return;
  const SaveResult r = store_->Remove(note);
  if (!r.Saved())
    Tell(QStringLiteral("The note was not deleted: ") +
         (r.status == SaveResult::Status::Conflict ? QStringLiteral("another station changed it since it was read")
                                                   : r.why));
  if (r.Saved())
    Wrote(note, true);
  else
    Refresh();
}

void NotesController::AddTab(ListsPanel &panel) {
  // The panel owns the tab; show captures the panel by reference, which lives at least as long as
  // the tab.
  tab_ = new NotesTab(&panel);
  panel.AddTab(tab_, QStringLiteral("Notes"));
  auto show = [this, &panel] {
    tab_->Model()->Set(notes_);
    tab_->SetProblem(problem_);
    panel.SetTabTitle(tab_, QStringLiteral("Notes (%1)").arg(tab_->Model()->rowCount()));
  };
  // tab_ is the context, so these connections go with the tab.
  connect(this, &NotesController::NotesChanged, tab_, show);
  // The notes tab follows the shared filter and refreshes its count.
  connect(&panel, &ListsPanel::FilterChanged, tab_, [this, show](const QString &text) {
    tab_->Model()->SetFilter(text);
    show();
  });
  connect(tab_, &NotesTab::Chosen, this, [this](const Note &note) {
    const FindRow row = RowOf(note.item);
    guard_([&] { finder_.GoTo(row); });
  });
  connect(tab_, &NotesTab::RefreshRequested, this, [this] { guard_([this] { Refresh(); }); });
  connect(tab_, &NotesTab::ExportRequested, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        window_, QStringLiteral("Export notes"), QDir::home().filePath(QStringLiteral("notes.csv")),
        QStringLiteral("CSV files (*.csv)"), nullptr, QFileDialog::DontUseNativeDialog);
    QString why;
    if (!path.isEmpty() && !ExportCsv(path, why))
      ShowErrorBox(window_, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why);
  });
  // Fills the tab at once with the notes already held.
  show();
}

bool NotesController::ExportCsv(const QString &path, QString &why) const {
  // A header line, then one line per note in list order, each field through CsvField; the file is
  // written atomically as UTF-8.
  QString csv = QStringLiteral("Item,State,Note,Written,Author\n");
  for (const Note &n : notes_)
    csv += CsvField(NoteItemText(n.item)) + QLatin1Char(',') + CsvField(NoteStateName(n.state)) + QLatin1Char(',') +
           CsvField(n.text) + QLatin1Char(',') + CsvField(n.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) +
           QLatin1Char(',') + CsvField(n.author) + QLatin1Char('\n');
  return WriteFileAtomically(QFile::encodeName(path).toStdString(), csv.toUtf8(), why);
}

} // namespace kelvo
