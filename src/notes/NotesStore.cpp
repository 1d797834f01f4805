#include "notes/NotesStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board/BoardFiles.h"

namespace kelvo {

namespace {

// The steps from one version of the schema to the next; step k brings a
// database of version k - 1 to version k.
const std::vector<std::vector<const char *>> &Migrations() {
  static const std::vector<std::vector<const char *>> steps = {
      // 1: the notes themselves.
      {"CREATE TABLE notes(id INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL, item_kind INTEGER NOT NULL, "
       "item_part BLOB NOT NULL, item_number INTEGER NOT NULL, item_side TEXT NOT NULL, state INTEGER NOT NULL, "
       "text TEXT NOT NULL, written INTEGER NOT NULL)",
       "CREATE INDEX notes_by_board ON notes(board, written)"},
      // 2: who wrote a note, and where each board was last seen.
      {"ALTER TABLE notes ADD COLUMN author TEXT NOT NULL DEFAULT ''",
       "CREATE TABLE boards(board TEXT PRIMARY KEY, folder BLOB NOT NULL, seen INTEGER NOT NULL)"},
  };
  return steps;
}

QString Connection() {
  static std::atomic<int> next{0};
  return QStringLiteral("kelvo-notes-%1").arg(next++);
}

QSqlDatabase Db(const QString &connection) { return QSqlDatabase::database(connection, false); }

QString Why(const QSqlError &e) {
  const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

bool Exec(QSqlDatabase &db, const QString &sql, QString &why) {
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    why = Why(q.lastError());
    return false;
  }
  return true;
}

std::optional<int> UserVersion(QSqlDatabase &db, QString &why) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
    why = Why(q.lastError());
    return std::nullopt;
  }
  return q.value(0).toInt();
}

// Brings the schema from its version to `target`, all steps in one
// transaction.
bool Migrate(QSqlDatabase &db, int target, QString &why) {
  const std::optional<int> version = UserVersion(db, why);
  if (!version)
    return false;
  if (*version > NotesStore::kSchemaVersion) {
    why = QStringLiteral("it was made by a newer version of the program (schema %1)").arg(*version);
    return false;
  }
  if (*version >= target)
    return true;
  if (!db.transaction()) {
    why = Why(db.lastError());
    return false;
  }
  for (int step = *version + 1; step <= target; ++step)
    for (const char *sql : Migrations()[static_cast<std::size_t>(step - 1)])
      if (!Exec(db, QString::fromLatin1(sql), why)) {
        db.rollback();
        return false;
      }
  // A pragma takes no bound value; the version is the program's own number.
  if (!Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(target), why) || !db.commit()) {
    if (why.isEmpty())
      why = Why(db.lastError());
    db.rollback();
    return false;
  }
  return true;
}

// Bound values that are never NULL, however empty.
QByteArray Blob(const std::string &bytes) {
  return bytes.empty() ? QByteArray("") : QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
QString Text(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

bool IsOrdinaryOrAbsent(const QString &path) {
  struct stat st {};
  const QByteArray bytes = QFile::encodeName(path);
  return ::lstat(bytes.constData(), &st) != 0 || S_ISREG(st.st_mode);
}

bool Writable(const QString &path) {
  const QByteArray bytes = QFile::encodeName(path);
  return ::access(bytes.constData(), W_OK) == 0;
}

} // namespace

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
  const QString part = QString::fromLatin1(item.part.data(), static_cast<qsizetype>(item.part.size()));
  switch (item.kind) {
  case NoteItem::Kind::Pin:
    return part + QStringLiteral(" pin %1").arg(item.number);
  case NoteItem::Kind::Nail:
    return QStringLiteral("nail %1").arg(item.number) + (item.side == "B"   ? QStringLiteral(" (bottom)")
                                                         : item.side == "T" ? QStringLiteral(" (top)")
                                                                            : QString());
  case NoteItem::Kind::Part:
    break;
  }
  return QStringLiteral("part ") + part;
}

NotesStore::NotesStore(QString path, QString connection, bool readOnly)
    : path_(std::move(path)), connection_(std::move(connection)), readOnly_(readOnly) {}

NotesStore::~NotesStore() {
  {
    QSqlDatabase db = Db(connection_);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<NotesStore> NotesStore::Open(const QString &path, QString &why, QString *note) {
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (!QDir().mkpath(folder)) {
    why = QStringLiteral("the folder %1 cannot be made").arg(folder);
    return nullptr;
  }
  if (!IsOrdinaryOrAbsent(path)) {
    why = QStringLiteral("%1 is not an ordinary file").arg(path);
    return nullptr;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool exists = QFileInfo::exists(path);
    // The journal's files go beside the database: writing needs the folder too.
    const bool readOnly = !Writable(folder) || (exists && !Writable(path));
    if (readOnly && !exists) {
      why = QStringLiteral("the folder %1 cannot be written").arg(folder);
      return nullptr;
    }
    const QString connection = Connection();
    std::unique_ptr<NotesStore> store(new NotesStore(path, connection, readOnly));
    bool damaged = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      if (readOnly) {
        // Read as it stands, without the journal files a reader would make.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
        db.setDatabaseName(QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(path, "/")) +
                           QStringLiteral("?immutable=1"));
      } else {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        db.setDatabaseName(path);
      }
      if (!db.open()) {
        why = Why(db.lastError());
        return nullptr;
      }
      // A file that is not a database at all is kept aside for whoever
      // wants it back, and a new database started.
      QSqlQuery check(db);
      if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString error = Why(check.lastError());
        damaged = attempt == 0 && !readOnly && error.contains(QStringLiteral("not a database"));
        if (!damaged) {
          why = error;
          return nullptr;
        }
      }
      check.clear();
      if (damaged) {
        db.close();
      } else if (!readOnly) {
        if (!Exec(db, QStringLiteral("PRAGMA journal_mode = WAL"), why) ||
            !Exec(db, QStringLiteral("PRAGMA synchronous = FULL"), why) || !Migrate(db, kSchemaVersion, why))
          return nullptr;
      } else {
        const std::optional<int> version = UserVersion(db, why);
        if (!version)
          return nullptr;
        if (*version != kSchemaVersion) {
          why = QStringLiteral("it can only be read, and its schema (%1) is not this program's").arg(*version);
          return nullptr;
        }
      }
    }
    if (!damaged)
      return store;
    store.reset();
    const QString aside =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(path, aside)) {
      why = QStringLiteral("%1 is damaged and cannot be moved aside").arg(path);
      return nullptr;
    }
    for (const char *journal : {"-wal", "-shm"})
      QFile::rename(path + QLatin1String(journal), aside + QLatin1String(journal));
    if (note)
      *note = QStringLiteral("The notes database was damaged; it was kept as %1 and a new one started.").arg(aside);
  }
  return nullptr;
}

bool NotesStore::CreateAtVersion(const QString &path, int version, QString &why) {
  const QString connection = Connection();
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    ok = db.open() && Migrate(db, version, why);
    if (!ok && why.isEmpty())
      why = Why(db.lastError());
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return ok;
}

std::optional<std::vector<Note>> NotesStore::Notes(const QString &board, QString &why) {
  QSqlDatabase db = Db(connection_);
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT id, item_kind, item_part, item_number, item_side, state, text, written, author "
                           "FROM notes WHERE board = ? ORDER BY written DESC, id DESC"));
  q.addBindValue(board);
  if (!q.exec()) {
    why = Why(q.lastError());
    return std::nullopt;
  }
  std::vector<Note> notes;
  while (q.next()) {
    Note n;
    n.id = q.value(0).toLongLong();
    const int kind = q.value(1).toInt();
    n.item.kind = kind == 1 ? NoteItem::Kind::Nail : kind == 2 ? NoteItem::Kind::Part : NoteItem::Kind::Pin;
    n.item.part = q.value(2).toByteArray().toStdString();
    n.item.number = static_cast<std::uint32_t>(q.value(3).toLongLong());
    n.item.side = q.value(4).toString().toStdString();
    const int state = q.value(5).toInt();
    n.state = state == 1 ? NoteState::Checked : state == 2 ? NoteState::Repaired : NoteState::Open;
    n.text = q.value(6).toString();
    n.written = QDateTime::fromMSecsSinceEpoch(q.value(7).toLongLong());
    n.author = q.value(8).toString();
    notes.push_back(std::move(n));
  }
  return notes;
}

bool NotesStore::Save(const QString &board, const QString &folder, Note &note, QString &why) {
  if (readOnly_) {
    why = QStringLiteral("%1 can only be read").arg(path_);
    return false;
  }
  QSqlDatabase db = Db(connection_);
  if (!db.transaction()) {
    why = Why(db.lastError());
    return false;
  }
  const QDateTime now = QDateTime::currentDateTime();
  const QString author = AccountName();
  auto fail = [&](const QSqlQuery &q) {
    why = Why(q.lastError());
    db.rollback();
    return false;
  };
  QSqlQuery seen(db);
  seen.prepare(QStringLiteral("INSERT OR REPLACE INTO boards(board, folder, seen) VALUES(?, ?, ?)"));
  seen.addBindValue(board);
  seen.addBindValue(Blob(folder.toUtf8().toStdString()));
  seen.addBindValue(now.toMSecsSinceEpoch());
  if (!seen.exec())
    return fail(seen);
  QSqlQuery q(db);
  if (note.id != 0) {
    q.prepare(QStringLiteral("UPDATE notes SET state = ?, text = ?, written = ?, author = ? WHERE id = ?"));
    q.addBindValue(static_cast<int>(note.state));
    q.addBindValue(Text(note.text));
    q.addBindValue(now.toMSecsSinceEpoch());
    q.addBindValue(Text(author));
    q.addBindValue(static_cast<qlonglong>(note.id));
    if (!q.exec())
      return fail(q);
  }
  // A new note, or one that another program deleted meanwhile: it is kept
  // as a new one rather than lost.
  if (note.id == 0 || q.numRowsAffected() == 0) {
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO notes(board, item_kind, item_part, item_number, item_side, state, "
                                  "text, written, author) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(board);
    insert.addBindValue(static_cast<int>(note.item.kind));
    insert.addBindValue(Blob(note.item.part));
    insert.addBindValue(static_cast<qlonglong>(note.item.number));
    insert.addBindValue(Text(QString::fromStdString(note.item.side)));
    insert.addBindValue(static_cast<int>(note.state));
    insert.addBindValue(Text(note.text));
    insert.addBindValue(now.toMSecsSinceEpoch());
    insert.addBindValue(Text(author));
    if (!insert.exec())
      return fail(insert);
    const qlonglong id = insert.lastInsertId().toLongLong();
    if (!db.commit()) {
      why = Why(db.lastError());
      db.rollback();
      return false;
    }
    note.id = id;
  } else if (!db.commit()) {
    why = Why(db.lastError());
    db.rollback();
    return false;
  }
  note.written = now;
  note.author = author;
  return true;
}

bool NotesStore::Delete(std::int64_t id, QString &why) {
  if (readOnly_) {
    why = QStringLiteral("%1 can only be read").arg(path_);
    return false;
  }
  QSqlDatabase db = Db(connection_);
  QSqlQuery q(db);
  q.prepare(QStringLiteral("DELETE FROM notes WHERE id = ?"));
  q.addBindValue(static_cast<qlonglong>(id));
  if (!q.exec()) {
    why = Why(q.lastError());
    return false;
  }
  return true;
}

QString BoardDigest(const std::string &folder, QString &why) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const char *name : {kInfoFile, kNailsFile, kPinsFile, kPartsFile, kOutlineFile}) {
    // As the loader reads them: ordinary files only, never waiting on one.
    const std::string path = BoardFolder(folder) + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    QByteArray bytes;
    bool read = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (64 << 20);
    if (read) {
      bytes.resize(static_cast<qsizetype>(st.st_size));
      qsizetype done = 0;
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
    hash.addData(QByteArray(name));
    hash.addData(QByteArray::number(bytes.size()));
    hash.addData(bytes);
  }
  return QString::fromLatin1(hash.result().toHex());
}

QString AccountName() {
  if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString DefaultNotesPath() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data + QStringLiteral("/kelvo/notes.sqlite");
}

} // namespace kelvo
