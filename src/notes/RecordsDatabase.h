// The database that holds the records (design notes, unit records): a SQLite
// file on this station, or a PostgreSQL server every station shares, opened
// and brought up to this program's schema by the same versioned migrations;
// the stores on top of it only read and write rows, with bound values.
//
// A server may go away: an operation then fails saying so, and the next one
// reconnects by itself. Passwords are never taken from the location (libpq
// reads ~/.pgpass or the service file), so none is ever stored.
//
// A file the account may only read is still read with its write-ahead
// journal: a note saved just before the program died lives only there. When
// the journal cannot be used in place (a folder that cannot be written holds
// no shared-memory index), the file and its journal are read from a private
// copy, so nothing saved is hidden and nothing beside the file is changed.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTemporaryDir;

namespace kelvo {

enum class RecordsBackend { SQLite, PostgreSQL };

// Where the records are, as the user gives it: a file path; a libpq URI
// (postgresql://host:port/db?sslmode=require&...); a service name
// ("service=shop"); or libpq's key=value words ("host=srv dbname=rec").
struct RecordsLocation {
  RecordsBackend backend = RecordsBackend::SQLite;
  QString path;                            // SQLite
  std::vector<std::pair<QString, QString>> // PostgreSQL: libpq's keywords and values, in order
      words;
  // "host=srv dbname=rec sslmode=require": what the driver is given (never
  // a password), also for messages.
  QString Conninfo() const;
};
// Null, with `why`, for a location that names a password (it belongs in
// ~/.pgpass or the service file), or a URI that cannot be read.
std::optional<RecordsLocation> ParseRecordsLocation(const QString &text, QString &why);

class RecordsDatabase {
public:
  static constexpr int kSchemaVersion = 4;

  // Opens the records at `location` (see RecordsLocation): a file as
  // OpenFile does, a server by its driver. Null with `why` when they cannot
  // be reached or brought up to date.
  static std::unique_ptr<RecordsDatabase> Open(const QString &location, QString &why, QString *note = nullptr);
  static std::unique_ptr<RecordsDatabase> OpenServer(const RecordsLocation &location, QString &why);

  // Opens (creating it and its folder when missing) the SQLite file at
  // `path` and brings its schema up to date. A file that is not a database
  // is moved aside and a new one started; `note` then says where it went.
  // Null, with `why` in plain words, when records cannot be kept there.
  static std::unique_ptr<RecordsDatabase> OpenFile(const QString &path, QString &why, QString *note = nullptr);
  ~RecordsDatabase();
  RecordsDatabase(const RecordsDatabase &) = delete;
  RecordsDatabase &operator=(const RecordsDatabase &) = delete;

  QSqlDatabase Db() const { return QSqlDatabase::database(connection_, false); }
  // Whether the database can be used now: a server that went away is
  // reconnected (at most once a second); false, with `why` saying the
  // server cannot be reached, until it is back. Every store operation asks
  // this first.
  bool Usable(QString &why);
  // A counter every write of the records counts up in its own transaction:
  // another station's change shows as a new value (poll it every second or
  // two). Null, with `why`, when it cannot be read.
  std::optional<std::int64_t> ChangeCount(QString &why);
  // Bound text for columns that hold free text (notes, logs): kept exactly,
  // a NUL character included, on either back end.
  QVariant FreeText(const QString &text) const;
  static QString FromFreeText(const QVariant &value);
  // SQL that is true when the column `hay` holds the bound value as a part.
  QString Contains(const QString &hay) const;
  // A statement's error in plain words; when a server went away, says so and
  // marks the connection for the next Usable() to renew.
  QString Why(const QSqlError &error);
  // Counts a change in the caller's transaction (see ChangeCount()).
  bool CountChange(QString &why);
  RecordsBackend Backend() const { return backend_; }
  // True when nothing can be saved: shown, never written.
  bool ReadOnly() const { return readOnly_; }
  // Where the records are, for messages: the file's path.
  QString Where() const { return where_; }

  // A SQLite file (or a server's database) brought up to `version` of the
  // schema and no further: how an older program left it. For tests of the
  // migrations.
  static bool CreateFileAtVersion(const QString &path, int version, QString &why);
  static bool CreateServerAtVersion(const RecordsLocation &location, int version, QString &why);

private:
  RecordsDatabase(RecordsBackend backend, QString where, QString connection, bool readOnly);
  bool Connect(QString &why);

  std::optional<RecordsLocation> server_;
  bool lost_ = false;
  std::int64_t lastTry_ = 0; // ms since the epoch of the last reconnection tried

  RecordsBackend backend_;
  QString where_;
  QString connection_;
  bool readOnly_;
  std::unique_ptr<QTemporaryDir> copy_; // the private copy a read-only file with a journal is read from
};

// A database error in plain words: what it means for the user first ("the
// disk is full", "held by another program (locked)"), the driver's text after.
QString PlainWhy(const QSqlError &error);

// A fresh connection name for Qt SQL.
QString NewConnectionName();

} // namespace kelvo
