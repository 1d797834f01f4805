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
// database of version k - 1 to version k. The same steps on both back ends:
// {ID}, {INT64}, {BLOB} and {LONGTEXT} are each back end's words for an
// identity key, a 64-bit integer, bytes and free text (PostgreSQL's text
// cannot hold NUL, so free text is kept there as UTF-8 bytes).
const std::vector<std::vector<const char *>> &Migrations() {
  static const std::vector<std::vector<const char *>> steps = {
      // 1: the notes themselves.
      {"CREATE TABLE notes(id {ID}, board TEXT NOT NULL, item_kind INTEGER NOT NULL, "
       "item_part {BLOB} NOT NULL, item_number {INT64} NOT NULL, item_side TEXT NOT NULL, state INTEGER NOT NULL, "
       "text {LONGTEXT} NOT NULL, written {INT64} NOT NULL)",
       "CREATE INDEX notes_by_board ON notes(board, written)"},
      // 2: who wrote a note, and where each board was last seen.
      {"ALTER TABLE notes ADD COLUMN author TEXT NOT NULL DEFAULT ''",
       "CREATE TABLE boards(board TEXT PRIMARY KEY, folder {BLOB} NOT NULL, seen {INT64} NOT NULL)"},
      // 3: a version per note, so that a save over a change not seen is refused.
      {"ALTER TABLE notes ADD COLUMN version {INT64} NOT NULL DEFAULT 1"},
      // 4: units (a board design and a serial), each test's log, the rows
      // found with their states; a counter of changes for other stations.
      {"CREATE TABLE units(id {ID}, board TEXT NOT NULL, serial TEXT NOT NULL, first_seen {INT64} NOT NULL, "
       "last_seen {INT64} NOT NULL, station TEXT NOT NULL, technician TEXT NOT NULL, tests INTEGER NOT NULL, "
       "version {INT64} NOT NULL, UNIQUE(board, serial))",
       "CREATE INDEX units_by_board ON units(board, last_seen)",
       "CREATE TABLE unit_tests(unit {INT64} NOT NULL REFERENCES units(id) ON DELETE CASCADE, number INTEGER NOT NULL, "
       "taken {INT64} NOT NULL, station TEXT NOT NULL, technician TEXT NOT NULL, log {LONGTEXT} NOT NULL, "
       "PRIMARY KEY(unit, number))",
       "CREATE TABLE unit_rows(id {ID}, unit {INT64} NOT NULL REFERENCES units(id) ON DELETE CASCADE, "
       "item_kind INTEGER NOT NULL, item_name {BLOB} NOT NULL, state INTEGER NOT NULL, note {LONGTEXT} NOT NULL, "
       "technician TEXT NOT NULL, station TEXT NOT NULL, written {INT64} NOT NULL, version {INT64} NOT NULL, "
       "first_test INTEGER NOT NULL, last_test INTEGER NOT NULL, UNIQUE(unit, item_kind, item_name))",
       "CREATE TABLE changes(id INTEGER PRIMARY KEY, counter {INT64} NOT NULL)",
       "INSERT INTO changes(id, counter) VALUES(1, 0)"},
  };
  return steps;
}

QString InDialect(const char *sql, RecordsBackend backend) {
  QString text = QString::fromLatin1(sql);
  const bool pg = backend == RecordsBackend::PostgreSQL;
  text.replace(QLatin1String("{ID}"),
               pg ? QLatin1String("BIGSERIAL PRIMARY KEY") : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
  text.replace(QLatin1String("{INT64}"), pg ? QLatin1String("BIGINT") : QLatin1String("INTEGER"));
  text.replace(QLatin1String("{BLOB}"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
  text.replace(QLatin1String("{LONGTEXT}"), pg ? QLatin1String("BYTEA") : QLatin1String("TEXT"));
  return text;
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

// A server keeps its schema's version in a table of one row, read and
// written under a lock so that two stations never migrate at once.
std::optional<int> ServerVersion(QSqlDatabase &db, QString &why) {
  if (!Exec(db, QStringLiteral("LOCK TABLE kelvo_schema IN ACCESS EXCLUSIVE MODE"), why))
    return std::nullopt;
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT version FROM kelvo_schema"))) {
    why = PlainWhy(q.lastError());
    return std::nullopt;
  }
  if (q.next())
    return q.value(0).toInt();
  if (!Exec(db, QStringLiteral("INSERT INTO kelvo_schema(version) VALUES(0)"), why))
    return std::nullopt;
  return 0;
}

// Brings the schema from its version to `target`, all steps in one
// transaction.
bool Migrate(QSqlDatabase &db, RecordsBackend backend, int target, QString &why) {
  const bool pg = backend == RecordsBackend::PostgreSQL;
  if (pg) {
    // Asked first: IF NOT EXISTS would have the server print a notice.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT to_regclass('kelvo_schema') IS NOT NULL")) || !q.next()) {
      why = PlainWhy(q.lastError());
      return false;
    }
    if (!q.value(0).toBool() &&
        !Exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS kelvo_schema(version INTEGER NOT NULL)"), why))
      return false;
  }
  if (!db.transaction()) {
    why = PlainWhy(db.lastError());
    return false;
  }
  auto fail = [&] {
    db.rollback();
    return false;
  };
  const std::optional<int> version = pg ? ServerVersion(db, why) : UserVersion(db, why);
  if (!version)
    return fail();
  if (*version > RecordsDatabase::kSchemaVersion) {
    why = QStringLiteral("it was made by a newer version of the program (schema %1)").arg(*version);
    return fail();
  }
  if (*version >= target) {
    db.rollback();
    return true;
  }
  for (int step = *version + 1; step <= target; ++step)
    for (const char *sql : Migrations()[static_cast<std::size_t>(step - 1)])
      if (!Exec(db, InDialect(sql, backend), why))
        return fail();
  // A pragma takes no bound value; the version is the program's own number.
  if (pg) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE kelvo_schema SET version = ?"));
    q.addBindValue(target);
    if (!q.exec()) {
      why = PlainWhy(q.lastError());
      return fail();
    }
  } else if (!Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(target), why)) {
    return fail();
  }
  if (!db.commit()) {
    why = PlainWhy(db.lastError());
    return fail();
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
                 !Exec(db, QStringLiteral("PRAGMA synchronous = FULL"), why) ||
                 !Migrate(db, RecordsBackend::SQLite, kSchemaVersion, why)) {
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
    ok = db.open() && Migrate(db, RecordsBackend::SQLite, version, why);
    if (!ok && why.isEmpty())
      why = PlainWhy(db.lastError());
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return ok;
}

// ---- the server, and what differs between the back ends

namespace {

// What libpq and Qt's driver say when the server went away or cannot be reached.
bool ServerGone(const QString &text) {
  for (const char *sign :
       {"server closed the connection", "no connection to the server", "could not connect", "connection to server",
        "terminating connection", "Connection refused", "could not send data", "could not receive data",
        "the database system is shutting down", "the database system is starting up", "Unable to connect"})
    if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
      return true;
  return false;
}

} // namespace

std::unique_ptr<RecordsDatabase> RecordsDatabase::Open(const QString &location, QString &why, QString *note) {
  const std::optional<RecordsLocation> where = ParseRecordsLocation(location, why);
  if (!where)
    return nullptr;
  if (where->backend == RecordsBackend::PostgreSQL)
    return OpenServer(*where, why);
  return OpenFile(where->path, why, note);
}

std::unique_ptr<RecordsDatabase> RecordsDatabase::OpenServer(const RecordsLocation &location, QString &why) {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
    why = QStringLiteral("the PostgreSQL driver of Qt SQL (libqt6sql6-psql) is not installed");
    return nullptr;
  }
  std::unique_ptr<RecordsDatabase> store(
      new RecordsDatabase(RecordsBackend::PostgreSQL, location.Conninfo(), NewConnectionName(), false));
  store->server_ = location;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), store->connection_);
    db.setConnectOptions(location.Conninfo());
  }
  if (!store->Connect(why))
    return nullptr;
  QSqlDatabase db = store->Db();
  if (!Migrate(db, RecordsBackend::PostgreSQL, kSchemaVersion, why))
    return nullptr;
  return store;
}

bool RecordsDatabase::Connect(QString &why) {
  lastTry_ = QDateTime::currentMSecsSinceEpoch();
  QSqlDatabase db = Db();
  db.close();
  if (!db.open()) {
    why = QStringLiteral("the records server cannot be reached: ") + PlainWhy(db.lastError());
    lost_ = true;
    return false;
  }
  lost_ = false;
  return true;
}

bool RecordsDatabase::Usable(QString &why) {
  if (backend_ == RecordsBackend::SQLite)
    return true;
  if (!lost_) {
    // One round trip: a server restarted since the last call is noticed
    // here, and reconnected to, instead of failing the operation.
    QSqlDatabase db = Db();
    QSqlQuery probe(db);
    if (db.isOpen() && probe.exec(QStringLiteral("SELECT 1")))
      return true;
    lost_ = true;
    lastTry_ = 0;
  }
  if (QDateTime::currentMSecsSinceEpoch() - lastTry_ < 1000) {
    why = QStringLiteral("the records server cannot be reached; trying again shortly");
    return false;
  }
  return Connect(why);
}

QString RecordsDatabase::Why(const QSqlError &error) {
  const QString why = PlainWhy(error);
  if (backend_ == RecordsBackend::PostgreSQL && ServerGone(why)) {
    lost_ = true;
    lastTry_ = 0;
    return QStringLiteral("the records server cannot be reached: ") + why;
  }
  return why;
}

bool RecordsDatabase::CountChange(QString &why) {
  QSqlDatabase db = Db();
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("UPDATE changes SET counter = counter + 1 WHERE id = 1"))) {
    why = Why(q.lastError());
    return false;
  }
  return true;
}

std::optional<std::int64_t> RecordsDatabase::ChangeCount(QString &why) {
  if (!Usable(why))
    return std::nullopt;
  QSqlDatabase db = Db();
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT counter FROM changes WHERE id = 1")) || !q.next()) {
    why = Why(q.lastError());
    return std::nullopt;
  }
  return q.value(0).toLongLong();
}

QVariant RecordsDatabase::FreeText(const QString &text) const {
  if (backend_ == RecordsBackend::PostgreSQL) {
    const QByteArray bytes = text.toUtf8();
    return bytes.isNull() ? QByteArray("") : bytes;
  }
  return text.isNull() ? QStringLiteral("") : text;
}

QString RecordsDatabase::FromFreeText(const QVariant &value) {
  if (value.typeId() == QMetaType::QByteArray)
    return QString::fromUtf8(value.toByteArray());
  return value.toString();
}

QString RecordsDatabase::Contains(const QString &hay) const {
  return backend_ == RecordsBackend::PostgreSQL ? QStringLiteral("strpos(%1, ?) > 0").arg(hay)
                                                : QStringLiteral("instr(%1, ?) > 0").arg(hay);
}

bool RecordsDatabase::CreateServerAtVersion(const RecordsLocation &location, int version, QString &why) {
  const QString connection = NewConnectionName();
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setConnectOptions(location.Conninfo());
    ok = db.open() && Migrate(db, RecordsBackend::PostgreSQL, version, why);
    if (!ok && why.isEmpty())
      why = PlainWhy(db.lastError());
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return ok;
}

} // namespace kelvo
