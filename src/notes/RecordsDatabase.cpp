#include "notes/RecordsDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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
      // 3: a version per note, so that a save over a change not seen is refused.
      {"ALTER TABLE notes ADD COLUMN version INTEGER NOT NULL DEFAULT 1"},
  };
  return steps;
}

bool Exec(QSqlDatabase &db, const QString &sql, QString &why) {
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    why = PlainWhy(q.lastError());
    return false;
  }
  return true;
}

std::optional<int> UserVersion(QSqlDatabase &db, QString &why) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
    why = PlainWhy(q.lastError());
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
  if (*version > RecordsDatabase::kSchemaVersion) {
    why = QStringLiteral("it was made by a newer version of the program (schema %1)").arg(*version);
    return false;
  }
  if (*version >= target)
    return true;
  if (!db.transaction()) {
    why = PlainWhy(db.lastError());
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
      why = PlainWhy(db.lastError());
    db.rollback();
    return false;
  }
  return true;
}

bool IsOrdinaryOrAbsent(const QString &path) {
  struct stat st {};
  const QByteArray bytes = QFile::encodeName(path);
  return ::lstat(bytes.constData(), &st) != 0 || S_ISREG(st.st_mode);
}

bool Writable(const QString &path) {
  const QByteArray bytes = QFile::encodeName(path);
  return ::access(bytes.constData(), W_OK) == 0;
}

QString FileUri(const QString &path, const char *options) {
  return QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(path, "/")) + QLatin1String(options);
}

// The schema a read-only file has, or why it cannot be read as it is.
std::optional<int> ReadableVersion(QSqlDatabase &db, QString &why) {
  QSqlQuery check(db);
  if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !check.next()) {
    why = PlainWhy(check.lastError());
    return std::nullopt;
  }
  return UserVersion(db, why);
}

} // namespace

QString NewConnectionName() {
  static std::atomic<int> next{0};
  return QStringLiteral("kelvo-records-%1").arg(next++);
}

QString PlainWhy(const QSqlError &e) {
  const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  const QString driver = text.isEmpty() ? QStringLiteral("unknown error") : text;
  // SQLite's result codes, as its driver reports them; a failed commit
  // carries only the text.
  const int code = e.nativeErrorCode().toInt() & 0xFF;
  auto is = [&](int c, const char *message) { return code == c || driver.contains(QLatin1String(message)); };
  if (is(5, "database is locked") || is(6, "database table is locked"))
    return QStringLiteral("the database is held by another program (locked): ") + driver;
  if (is(13, "database or disk is full"))
    return QStringLiteral("the disk is full: ") + driver;
  if (is(10, "disk I/O error"))
    return QStringLiteral("the disk could not be written or read: ") + driver;
  if (is(8, "attempt to write a readonly database"))
    return QStringLiteral("the database can only be read: ") + driver;
  return driver;
}

RecordsDatabase::RecordsDatabase(RecordsBackend backend, QString where, QString connection, bool readOnly)
    : backend_(backend), where_(std::move(where)), connection_(std::move(connection)), readOnly_(readOnly) {}

RecordsDatabase::~RecordsDatabase() {
  {
    QSqlDatabase db = Db();
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<RecordsDatabase> RecordsDatabase::OpenFile(const QString &path, QString &why, QString *note) {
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
    if (readOnly)
      break;
    std::unique_ptr<RecordsDatabase> store(
        new RecordsDatabase(RecordsBackend::SQLite, path, NewConnectionName(), false));
    bool damaged = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->connection_);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
      db.setDatabaseName(path);
      if (!db.open()) {
        why = PlainWhy(db.lastError());
        return nullptr;
      }
      // A file that is not a database at all is kept aside for whoever
      // wants it back, and a new database started.
      QSqlQuery check(db);
      if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString error = PlainWhy(check.lastError());
        damaged = attempt == 0 && error.contains(QStringLiteral("not a database"));
        if (!damaged) {
          why = error;
          return nullptr;
        }
      }
      check.clear();
      if (damaged) {
        db.close();
      } else if (!Exec(db, QStringLiteral("PRAGMA journal_mode = WAL"), why) ||
                 !Exec(db, QStringLiteral("PRAGMA synchronous = FULL"), why) || !Migrate(db, kSchemaVersion, why)) {
        return nullptr;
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

  // Read only. In place first, journal included; SQLite needs the shared
  // index beside the file for that, which a folder that cannot be written
  // may not hold.
  const QString journal = path + QStringLiteral("-wal");
  const bool journalHolds = QFileInfo(journal).size() > 0;
  std::unique_ptr<RecordsDatabase> store(new RecordsDatabase(RecordsBackend::SQLite, path, NewConnectionName(), true));
  std::optional<int> version;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->connection_);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
    // Without a journal the file alone is the whole truth, and nothing
    // beside it is needed.
    db.setDatabaseName(FileUri(path, journalHolds ? "?mode=ro" : "?immutable=1"));
    QString inPlace;
    if (db.open())
      version = ReadableVersion(db, inPlace);
    else
      inPlace = PlainWhy(db.lastError());
    if (!version && !journalHolds) {
      why = QStringLiteral("it can only be read, and cannot be read: ") + inPlace;
      return nullptr;
    }
    if (!version) {
      db.close();
      // The file and its journal, copied where this account may write, and
      // read there: the journal is applied to the copy, never to the file.
      store->copy_ = std::make_unique<QTemporaryDir>();
      const QString copy = store->copy_->filePath(QStringLiteral("records.sqlite"));
      QFile source(path), log(journal);
      if (!store->copy_->isValid()) {
        why = QStringLiteral("it can only be read, and no private copy can be made to read it with its journal");
        return nullptr;
      }
      if (!source.copy(copy)) {
        why = QStringLiteral("%1 cannot be read: %2").arg(path, source.errorString());
        return nullptr;
      }
      if (!log.copy(copy + QStringLiteral("-wal"))) {
        why = QStringLiteral("its journal %1 holds saved notes but cannot be read: %2").arg(journal, log.errorString());
        return nullptr;
      }
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
      db.setDatabaseName(copy);
      QString copied;
      if (!db.open() || !(version = ReadableVersion(db, copied)) ||
          !Exec(db, QStringLiteral("PRAGMA query_only = 1"), copied)) {
        why = QStringLiteral("it can only be read, and cannot be read with its journal: ") +
              (copied.isEmpty() ? PlainWhy(db.lastError()) : copied) + QStringLiteral(" (in place: ") + inPlace +
              QLatin1Char(')');
        return nullptr;
      }
    }
  }
  if (*version == 0) {
    why = QStringLiteral("it can only be read, and holds no notes yet");
    return nullptr;
  }
  if (*version > kSchemaVersion) {
    why = QStringLiteral("it was made by a newer version of the program (schema %1)").arg(*version);
    return nullptr;
  }
  if (*version < kSchemaVersion) {
    why = QStringLiteral("it was made by an older version of the program (schema %1) and can only be read, so it "
                         "cannot be brought up to date; open it once where it can be written")
              .arg(*version);
    return nullptr;
  }
  return store;
}

bool RecordsDatabase::CreateFileAtVersion(const QString &path, int version, QString &why) {
  const QString connection = NewConnectionName();
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    ok = db.open() && Migrate(db, version, why);
    if (!ok && why.isEmpty())
      why = PlainWhy(db.lastError());
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return ok;
}

} // namespace kelvo
