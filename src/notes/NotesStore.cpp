/*
 * Reads and writes a board's notes through a shared RecordsDatabase, whose Usable check opens most
 * calls and whose Why turns driver errors into plain words. Notes turns rows into Note values with
 * NoteFrom. Save and Remove each run as one transaction that first checks the caller's version;
 * when no row matches, they read the stored row with Stored to tell a conflict from a deletion.
 * They then bump the shared change counter before committing. Delete drives Remove again with
 * whatever version a conflict reports, and BoardDigest hashes the board's files into the identity
 * that notes are keyed by.
 */
#include "notes/NotesStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>
#include <QVariant>
#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board/BoardFiles.h"

namespace kelvo {

namespace {

// Bound values that are never NULL, however empty.
QByteArray Blob(const std::string &bytes) {
  // A default QByteArray is null and would bind as NULL, which the NOT NULL columns item_part and
  // folder refuse.
  return bytes.empty() ? QByteArray("") : QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
QString Text(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// The order here is the index order NoteFrom reads by (0 is id, 9 is version), so the two change
// together; Notes and Stored both select it.
const char *const kColumns = "id, item_kind, item_part, item_number, item_side, state, text, written, author, version";

// `zone` is the station's own: asked of the system once a read, as asking it
// for every row looks at the zone's file each time.
Note NoteFrom(const QSqlQuery &q, const QTimeZone &zone) {
  Note n;
  n.id = q.value(0).toLongLong();
  const int kind = q.value(1).toInt();
  // The stored integers follow NoteItem::Kind (1 Nail, 2 Part); 0 and any unknown value come back
  // as Pin.
  n.item.kind = kind == 1 ? NoteItem::Kind::Nail : kind == 2 ? NoteItem::Kind::Part : NoteItem::Kind::Pin;
  n.item.part = q.value(2).toByteArray().toStdString();
  n.item.number = static_cast<std::uint32_t>(q.value(3).toLongLong());
  n.item.side = q.value(4).toString().toStdString();
  const int state = q.value(5).toInt();
  // As with the kind: 1 Checked, 2 Repaired, and anything else, 0 included, reads as Open.
  n.state = state == 1 ? NoteState::Checked : state == 2 ? NoteState::Repaired : NoteState::Open;
  n.text = RecordsDatabase::FromFreeText(q.value(6));
  // Save binds the time as milliseconds since the epoch, so it is rebuilt from that count in the
  // station's zone.
  n.written = QDateTime::fromMSecsSinceEpoch(q.value(7).toLongLong(), zone);
  n.author = q.value(8).toString();
  n.version = q.value(9).toLongLong();
  return n;
}

// The note `id` as it is stored now, inside the caller's transaction.
std::optional<Note> Stored(RecordsDatabase &records, std::int64_t id, QString &why) {
  QSqlDatabase db = records.Db();
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT %1 FROM notes WHERE id = ?").arg(QLatin1String(kColumns)));
  q.addBindValue(static_cast<qlonglong>(id));
  if (!q.exec()) {
    why = records.Why(q.lastError());
    return std::nullopt;
  }
  // No row leaves `why` untouched, while a failed query sets it; callers pass it in empty and use
  // why.isEmpty() to tell "deleted" from "could not read".
  if (!q.next())
    return std::nullopt;
  return NoteFrom(q, QTimeZone::systemTimeZone());
}

// SaveResult's status already defaults to Failed, so only the reason needs setting.
SaveResult Failure(QString why) {
  SaveResult r;
  r.why = std::move(why);
  return r;
}

} // namespace

// Open falls out of the switch, so a value outside the enum also reads as "open".
QString NoteStateName(NoteState state) {
  switch (state) {
  case NoteState::Checked:
    return QStringLiteral("checked");
  case NoteState::Repaired:
    return QStringLiteral("repaired");
  case NoteState::Open:
    break;
  }
  return QStringLiteral("open");
}

QString NoteItemText(const NoteItem &item) {
  // Latin-1 maps every byte to one character, so part names of any bytes survive display.
  const QString part = QString::fromLatin1(item.part.data(), static_cast<qsizetype>(item.part.size()));
  switch (item.kind) {
  case NoteItem::Kind::Pin:
    return part + QStringLiteral(" pin %1").arg(item.number);
  case NoteItem::Kind::Nail:
    // Only "B" and "T" add a side; a nail with an empty or other side shows just "nail 163".
    return QStringLiteral("nail %1").arg(item.number) + (item.side == "B"   ? QStringLiteral(" (bottom)")
                                                         : item.side == "T" ? QStringLiteral(" (top)")
                                                                            : QString());
  case NoteItem::Kind::Part:
    break;
  }
  return QStringLiteral("part ") + part;
}

NotesStore::NotesStore(std::shared_ptr<RecordsDatabase> db) : db_(std::move(db)) {}

NotesStore::~NotesStore() = default;

QString NotesStore::Path() const { return db_->Where(); }
bool NotesStore::ReadOnly() const { return db_->ReadOnly(); }

std::unique_ptr<NotesStore> NotesStore::Open(const QString &path, QString &why, QString *note) {
  std::shared_ptr<RecordsDatabase> db = RecordsDatabase::Open(path, why, note);
  if (!db)
    return nullptr;
  return std::make_unique<NotesStore>(std::move(db));
}

bool NotesStore::CreateAtVersion(const QString &path, int version, QString &why) {
  return RecordsDatabase::CreateFileAtVersion(path, version, why);
}

std::optional<std::vector<Note>> NotesStore::Notes(const QString &board, QString &why) {
  // For a server this probes the connection and may reconnect; SQLite always passes.
  if (!db_->Usable(why))
    return std::nullopt;
  QSqlDatabase db = db_->Db();
  QSqlQuery q(db);
  // Read once, front to back: no copy of every row kept for going back.
  q.setForwardOnly(true);
  // A statement that cannot be made says why (a table gone), rather than
  // failing later for want of its parameter.
  if (!q.prepare(QStringLiteral("SELECT %1 FROM notes WHERE board = ? ORDER BY written DESC, id DESC")
                     .arg(QLatin1String(kColumns)))) {
    why = db_->Why(q.lastError());
    return std::nullopt;
  }
  q.addBindValue(board);
  if (!q.exec()) {
    why = db_->Why(q.lastError());
    return std::nullopt;
  }
  std::vector<Note> notes;
  const QTimeZone zone = QTimeZone::systemTimeZone();
  while (q.next())
    notes.push_back(NoteFrom(q, zone));
  return notes;
}

SaveResult NotesStore::Save(const QString &board, const QString &folder, Note &note) {
  // A read-only database is refused before any transaction is begun.
  if (db_->ReadOnly())
    return Failure(QStringLiteral("%1 can only be read").arg(db_->Where()));
  if (QString why; !db_->Usable(why))
    return Failure(why);
  QSqlDatabase db = db_->Db();
  if (!db.transaction())
    return Failure(db_->Why(db.lastError()));
  // One time for the row, the boards entry and note.written, so all three agree.
  const QDateTime now = QDateTime::currentDateTime();
  const QString author = AccountName();
  // Every failure after the transaction began goes through here, so nothing half-written stays.
  auto fail = [&](const QString &why) {
    db.rollback();
    return Failure(why);
  };
  std::int64_t id = note.id;
  // The version a fresh insert writes; the update branch replaces it.
  std::int64_t version = 1;
  // The update matches only when the stored version equals the one carried. For example, carried 3
  // and stored 3 updates the row to 4 and sets `version` to 4; stored 5 matches nothing.
  if (note.id != 0) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE notes SET state = ?, text = ?, written = ?, author = ?, version = version + 1 "
                             "WHERE id = ? AND version = ?"));
    q.addBindValue(static_cast<int>(note.state));
    q.addBindValue(db_->FreeText(note.text));
    q.addBindValue(now.toMSecsSinceEpoch());
    q.addBindValue(Text(author));
    q.addBindValue(static_cast<qlonglong>(note.id));
    q.addBindValue(static_cast<qlonglong>(note.version));
    if (!q.exec())
      return fail(db_->Why(q.lastError()));
    // Zero rows means the version moved on or the row is gone; Stored decides which.
    if (q.numRowsAffected() == 0) {
      QString why;
      std::optional<Note> theirs = Stored(*db_, note.id, why);
      if (!why.isEmpty())
        return fail(why);
      // Conflict: everything is rolled back and `note` is left exactly as passed in.
      if (theirs) {
        db.rollback();
        SaveResult r;
        r.status = SaveResult::Status::Conflict;
        r.why = QStringLiteral("%1 changed this note since it was read (it is at version %2)")
                    .arg(theirs->author.isEmpty() ? QStringLiteral("another station") : theirs->author)
                    .arg(theirs->version);
        r.theirs = std::move(theirs);
        return r;
      }
      id = 0; // deleted meanwhile: kept as a new note rather than lost
    } else {
      version = note.version + 1;
    }
  }
  // Reached for new notes and for notes deleted meanwhile; RETURNING hands back the new id, and
  // next() is needed to read it.
  if (id == 0) {
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO notes(board, item_kind, item_part, item_number, item_side, state, "
                                  "text, written, author, version) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, 1) RETURNING id"));
    insert.addBindValue(board);
    insert.addBindValue(static_cast<int>(note.item.kind));
    insert.addBindValue(Blob(note.item.part));
    insert.addBindValue(static_cast<qlonglong>(note.item.number));
    insert.addBindValue(Text(QString::fromStdString(note.item.side)));
    insert.addBindValue(static_cast<int>(note.state));
    insert.addBindValue(db_->FreeText(note.text));
    insert.addBindValue(now.toMSecsSinceEpoch());
    insert.addBindValue(Text(author));
    if (!insert.exec() || !insert.next())
      return fail(db_->Why(insert.lastError()));
    id = insert.value(0).toLongLong();
  }
  // Where the board was seen, after the note: it goes with the note or not at all.
  QSqlQuery seen(db);
  seen.prepare(QStringLiteral("INSERT INTO boards(board, folder, seen) VALUES(?, ?, ?) ON CONFLICT(board) DO UPDATE "
                              "SET folder = excluded.folder, seen = excluded.seen"));
  seen.addBindValue(board);
  seen.addBindValue(Blob(folder.toUtf8().toStdString()));
  seen.addBindValue(now.toMSecsSinceEpoch());
  if (!seen.exec())
    return fail(db_->Why(seen.lastError()));
  // Counted inside the same transaction, so a poller sees the new count only together with the
  // change it stands for.
  if (QString why; !db_->CountChange(why))
    return fail(why);
  if (!db.commit())
    return fail(db_->Why(db.lastError()));
  // The note is updated only after commit, so any failure above leaves it as the caller had it.
  note.id = id;
  note.version = version;
  note.written = now;
  note.author = author;
  SaveResult r;
  r.status = SaveResult::Status::Saved;
  return r;
}

SaveResult NotesStore::Remove(const Note &note) {
  if (db_->ReadOnly())
    return Failure(QStringLiteral("%1 can only be read").arg(db_->Where()));
  if (QString why; !db_->Usable(why))
    return Failure(why);
  QSqlDatabase db = db_->Db();
  if (!db.transaction())
    return Failure(db_->Why(db.lastError()));
  auto fail = [&](const QString &why) {
    db.rollback();
    return Failure(why);
  };
  QSqlQuery q(db);
  q.prepare(QStringLiteral("DELETE FROM notes WHERE id = ? AND version = ?"));
  q.addBindValue(static_cast<qlonglong>(note.id));
  q.addBindValue(static_cast<qlonglong>(note.version));
  if (!q.exec())
    return fail(db_->Why(q.lastError()));
  SaveResult r;
  // No row and no stored note means it was already deleted: treated as done, with the change still
  // counted and committed.
  if (q.numRowsAffected() == 0) {
    QString why;
    r.theirs = Stored(*db_, note.id, why);
    if (!why.isEmpty())
      return fail(why);
    if (r.theirs) {
      db.rollback();
      r.status = SaveResult::Status::Conflict;
      // Set only when a stored row exists, so r.theirs is always present with Conflict.
      r.why = QStringLiteral("the note was changed by %1 since it was read").arg(r.theirs->author);
      return r;
    }
  }
  if (QString why; !db_->CountChange(why))
    return fail(why);
  if (!db.commit())
    return fail(db_->Why(db.lastError()));
  r.status = SaveResult::Status::Saved;
  return r;
}

bool NotesStore::Save(const QString &board, const QString &folder, Note &note, QString &why) {
  // A conflict comes back as false with the conflict's text in `why`.
  const SaveResult r = Save(board, folder, note);
  why = r.why;
  return r.Saved();
}

bool NotesStore::Delete(std::int64_t id, QString &why) {
  // Whatever version it is at now.
  Note stored;
  // The version stays 0, which no stored note has (inserts start at 1 and updates count up), so
  // the first Remove reports a conflict carrying the current version. The next attempt deletes at
  // that version.
  stored.id = id;
  // Three attempts in all; a note changed between each one gives up with the message below.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const SaveResult r = Remove(stored);
    if (r.status != SaveResult::Status::Conflict) {
      why = r.why;
      return r.Saved();
    }
    stored.version = r.theirs->version;
  }
  why = QStringLiteral("the note keeps being changed by another station");
  return false;
}

QString BoardDigest(const std::string &folder, QString &why) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const char *name : {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile}) {
    // As the loader reads them: ordinary files only, never waiting on one.
    const std::string path = BoardFolder(folder) + name;
    // O_NONBLOCK keeps a FIFO or device from stalling the open; S_ISREG then rejects anything that
    // is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    QByteArray bytes;
    // Files over 64 MiB (64 << 20) count as unreadable.
    bool read = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (64 << 20);
    if (read) {
      bytes.resize(static_cast<qsizetype>(st.st_size));
      qsizetype done = 0;
      // Reads until the size fstat reported; EINTR retries, while end-of-file before that size or
      // any other error marks the file unreadable.
      while (read && done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
          continue;
        read = n > 0;
        done += n > 0 ? n : 0;
      }
    }
    if (fd >= 0)
      ::close(fd);
    if (!read) {
      why = QStringLiteral("%1 cannot be read").arg(QString::fromLatin1(name));
      return {};
    }
    // The name and size go in ahead of the contents, so moving bytes from the end of one file to
    // the start of the next changes the digest.
    hash.addData(QByteArray(name));
    hash.addData(QByteArray::number(bytes.size()));
    hash.addData(bytes);
  }
  // Lower-case hex of the 32-byte SHA-256, 64 characters.
  return QString::fromLatin1(hash.result().toHex());
}

QString AccountName() {
  // The account database comes first; the USER variable is only a fallback and may be empty.
  if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString DefaultNotesPath() {
  // The folder is not created here; RecordsDatabase makes it when the file is opened.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data + QStringLiteral("/kelvo/notes.sqlite");
}

} // namespace kelvo
