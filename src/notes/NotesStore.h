// Notes and a repair log that stay with a board: what a technician found or
// did at a pin, a nail or a part, kept in one SQLite database in the user's
// data folder, never in the board's folder (often a read-only share).
//
// A board is known by a digest of its five files' contents, so a copy of the
// board keeps its notes and another revision does not inherit them; the
// folder it was last seen in is kept for display only. Every save is one
// transaction in a write-ahead journal, waits a while for another running
// program that holds the database, and is on disk when it returns; every
// query binds its values. Texts are kept exactly as typed.
//
// Several stations (or two windows) may write one note: each note carries a
// version, and a save over a version the caller has not seen is refused with
// the other station's text, never written over it.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notes/RecordsDatabase.h"

namespace kelvo {

enum class NoteState : int { Open = 0, Checked = 1, Repaired = 2 };

// "open", "checked", "repaired".
QString NoteStateName(NoteState state);

// What a note is about, in terms that outlive a load: a pin by its part and
// number, a nail by its number and side, a part by its name.
struct NoteItem {
  enum class Kind : int { Pin = 0, Nail = 1, Part = 2 };
  Kind kind = Kind::Pin;
  std::string part;         // a pin's part, a part's name: bytes as the files hold them
  std::uint32_t number = 0; // a pin's or a nail's number
  std::string side;         // "T" or "B" for a nail; empty otherwise
  bool operator==(const NoteItem &) const = default;
};

// "U4 pin 16", "nail 163 (top)", "part U4"; names as Latin-1.
QString NoteItemText(const NoteItem &item);

struct Note {
  std::int64_t id = 0; // 0 until it is saved
  NoteItem item;
  NoteState state = NoteState::Open;
  QString text;
  QDateTime written; // when it was last saved
  QString author;    // the user name of the account that saved it
  // The version the caller last saw: 0 for a new note, counted up by every
  // save. A save is accepted only over the version stored now.
  std::int64_t version = 0;
};

// What became of a save or a deletion.
struct SaveResult {
  enum class Status {
    Saved,    // done; the note's id, version, time and author are updated
    Conflict, // another station changed (or deleted) the note since it was read: nothing written
    Failed,   // nothing written; `why` in plain words (locked, disk full, can only be read, ...)
  };
  Status status = Status::Failed;
  QString why;
  // With Conflict: the note as the other station left it (its text, state,
  // author, time and version); none when it was deleted meanwhile.
  std::optional<Note> theirs;
  bool Saved() const { return status == Status::Saved; }
};

class NotesStore {
public:
  static constexpr int kSchemaVersion = RecordsDatabase::kSchemaVersion;

  // Opens the database at `path`, creating it (and its folder) or bringing
  // its schema up to date. A file that is not a database is moved aside
  // (never overwritten) and a new one started; `note` then says where it
  // went. Null, with `why` in plain words, when notes cannot be kept there:
  // a folder that cannot be made or read, a schema newer than this program's,
  // a database locked past the wait. A file the program may only read opens
  // for reading: notes show but cannot be saved (ReadOnly()).
  static std::unique_ptr<NotesStore> Open(const QString &path, QString &why, QString *note = nullptr);
  // The notes in a database that is already open (shared with the unit records).
  explicit NotesStore(std::shared_ptr<RecordsDatabase> db);
  ~NotesStore();
  NotesStore(const NotesStore &) = delete;
  NotesStore &operator=(const NotesStore &) = delete;

  QString Path() const;
  bool ReadOnly() const;

  // The notes of a board, newest first; nothing, with `why`, on failure.
  std::optional<std::vector<Note>> Notes(const QString &board, QString &why);
  // Saves `note` for `board` (a new one when its id is 0: the id is then
  // set), with the time and the account's user name, and the folder the
  // board was seen in, in one transaction: all of it or nothing. A note
  // with an id is saved only over the version it carries; otherwise
  // Conflict with the other station's note, and `note` as it was. The
  // choices a user then has:
  //  - see theirs: SaveResult::theirs;
  //  - keep mine as a new note: note.id = 0, note.version = 0, Save again;
  //  - overwrite: note.version = theirs->version, Save again (refused once
  //    more if a third change came in between).
  // A note deleted by another station meanwhile is saved as a new one.
  SaveResult Save(const QString &board, const QString &folder, Note &note);
  // Deletes `note` if it is still at the version it carries: Conflict when
  // another station changed it since.
  SaveResult Remove(const Note &note);

  // The former shapes: false with `why` (a conflict included) on refusal;
  // Delete does not look at versions.
  bool Save(const QString &board, const QString &folder, Note &note, QString &why);
  bool Delete(std::int64_t id, QString &why);

  // A database brought up to `version` of the schema and no further: how an
  // older program left it. For tests of the migrations.
  static bool CreateAtVersion(const QString &path, int version, QString &why);

private:
  std::shared_ptr<RecordsDatabase> db_;
};

// The identity of the board in `folder`: a SHA-256 digest of its five files'
// names, sizes and contents, in hex. Empty, with `why`, when a file cannot be
// read.
QString BoardDigest(const std::string &folder, QString &why);

// The user name of the account the program runs as.
QString AccountName();

// Where the notes are kept: notes.sqlite in the user's data folder.
QString DefaultNotesPath();

} // namespace kelvo
